/*
 * Reads GNU Unifont .hex text into a table of glyphs keyed by code point, and copies glyphs into
 * 8x16 or 16x16 cells. It also maps a charset's bytes to code points through a Decoder, which is a
 * Win32 code page on Windows and an iconv converter elsewhere. Malformed input lines are counted,
 * never fatal.
 */
#include "glyphs/font_builder.h"

#include <cstring>
#include <string>

#ifdef _WIN32
#include "platform/win32/win32_charset_decoder.h"
#else
#include "platform/posix/iconv_converter.h"
#endif

namespace {

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

#ifdef _WIN32
// A charset's code page, looked up once.
struct Decoder {
    // The code page is looked up once here, so decode does no name lookup.
    explicit Decoder(const char* charset) : codePage(codePageOfCharsetName(charset)) {}

    // The one character `bytes` decode to; nothing when they decode to none or to more.
    std::optional<char32_t> decode(std::span<const unsigned char> bytes) const {
        return onlyCodePointIn(codePage, bytes);
    }

    UINT codePage;
};
#else
// A converter to code points; kept for many short conversions, so building the GB2312 table opens
// it once instead of 8,836 times.
struct Decoder {
    // Little-endian UTF-32 explicitly: plain "UTF-32" would prepend a BOM.
    explicit Decoder(const char* charset) : toUtf32("UTF-32LE", charset) {}

    // The one character `bytes` decode to; nothing when they decode to none or to more.
    std::optional<char32_t> decode(std::span<const unsigned char> bytes) {
        // A conversion that fails leaves utf32 empty, and decode then yields nothing.
        const auto utf32 = toUtf32.convertWhole({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        return utf32 ? onlyCodePoint(*utf32) : std::nullopt;
    }

    IconvConverter toUtf32;
};
#endif

}  // namespace

std::optional<HexGlyph> parseHexLine(std::string_view line) {
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);

    // Trailing whitespace is already gone, so the bits length below counts only digits. Leading
    // whitespace is not stripped, and hexDigit rejects it.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view code = line.substr(0, colon);
    const std::string_view bits = line.substr(colon + 1);

    // Six hex digits can reach 0xFFFFFF, which still fits in uint32; values above 0x10FFFF are
    // rejected after the loop.
    if (code.size() < 4 || code.size() > 6) return std::nullopt;
    std::uint32_t cp = 0;
    for (char c : code) {
        const auto d = hexDigit(c);
        if (!d) return std::nullopt;
        cp = cp * 16 + *d;
    }
    if (cp > 0x10FFFF) return std::nullopt;

    HexGlyph glyph;
    glyph.codepoint = static_cast<char32_t>(cp);
    // 32 digits are 16 bytes, one per row of an 8-wide glyph; 64 digits are 32 bytes, two per row
    // of a 16-wide glyph.
    if (bits.size() == 32) {
        glyph.width = 8;
    } else if (bits.size() == 64) {
        glyph.width = 16;
    } else {
        return std::nullopt;
    }
    // bits.size() is 32 or 64, so bits[i + 1] is always in range. For width 8, bytes 16 to 31 stay
    // zero.
    for (std::size_t i = 0; i < bits.size(); i += 2) {
        const auto hi = hexDigit(bits[i]);
        const auto lo = hexDigit(bits[i + 1]);
        if (!hi || !lo) return std::nullopt;
        glyph.bits[i / 2] = static_cast<std::uint8_t>(*hi << 4 | *lo);
    }
    return glyph;
}

HexFont readHexFont(std::istream& in) {
    HexFont font;
    std::string line;
    std::size_t lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before the blank test, so line numbers match the file's own, blank lines
        // included.
        ++lineNo;
        if (line.find_first_not_of(" \t\r\n\f\v") == std::string::npos) continue;
        if (auto glyph = parseHexLine(line)) {
            // try_emplace leaves an existing entry alone, so a later duplicate code point is
            // dropped.
            font.glyphs.try_emplace(glyph->codepoint, *glyph);
        } else {
            if (font.malformedLines == 0) font.firstMalformedLine = lineNo;
            ++font.malformedLines;
        }
    }
    return font;
}

Cell16x16 toCell16x16(const HexGlyph& glyph) {
    Cell16x16 cell{};
    if (glyph.width == 16) {
        // Unifont's 16-wide rows are already two bytes each, top to bottom, matching the cell's
        // layout.
        std::memcpy(cell.data(), glyph.bits.data(), cell.size());
    } else {
        for (std::size_t r = 0; r < 16; ++r) {
            // The 8-bit row is shifted left by 4 into 16 bits. For example, 0x81 becomes 0x0810
            // and is stored as bytes 0x08 and 0x10, leaving four blank columns on each side.
            const std::uint16_t row = static_cast<std::uint16_t>(glyph.bits[r] << 4);
            cell[2 * r] = static_cast<std::uint8_t>(row >> 8);
            cell[2 * r + 1] = static_cast<std::uint8_t>(row & 0xFF);
        }
    }
    return cell;
}

std::optional<Cell8x16> toCell8x16(const HexGlyph& glyph) {
    if (glyph.width != 8) return std::nullopt;
    Cell8x16 cell{};
    std::memcpy(cell.data(), glyph.bits.data(), cell.size());
    return cell;
}

std::optional<char32_t> decodeOne(const char* charset, std::span<const unsigned char> bytes) {
    // A new Decoder is built per call; singleByteCodePoints instead reuses one across all 256
    // bytes.
    Decoder decoder(charset);
    return decoder.decode(bytes);
}

std::array<std::optional<char32_t>, kAsc16GlyphCount> singleByteCodePoints(const char* charset) {
    std::array<std::optional<char32_t>, kAsc16GlyphCount> table{};
    Decoder decoder(charset);
    for (unsigned b = 0; b < kAsc16GlyphCount; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        // Each byte value is decoded alone as a one-byte span; the entry is nullopt where that
        // gives no character or more than one.
        table[b] = decoder.decode({&byte, 1});
    }
    return table;
}

std::array<std::optional<char32_t>, kAsc16GlyphCount> cp437CodePoints() { return singleByteCodePoints("CP437"); }
