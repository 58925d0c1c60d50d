#include "font_builder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/iconv_converter.h"

namespace karunel::fontgen {
namespace {

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A converter to code points; kept for many short conversions, so building the GB2312 table opens
// it once instead of 8,836 times.
struct Decoder {
    // Little-endian UTF-32 explicitly: plain "UTF-32" would prepend a BOM.
    explicit Decoder(const char* charset) : toUtf32("UTF-32LE", charset) {}

    // The one character `bytes` decode to; nothing when they decode to none or to more.
    std::optional<char32_t> decode(std::span<const unsigned char> bytes) {
        const auto utf32 = toUtf32.convertWhole({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        return utf32 ? onlyCodePoint(*utf32) : std::nullopt;
    }

    IconvConverter toUtf32;
};

}  // namespace

std::optional<HexGlyph> parseHexLine(std::string_view line) {
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);

    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view code = line.substr(0, colon);
    const std::string_view bits = line.substr(colon + 1);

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
    if (bits.size() == 32) {
        glyph.width = 8;
    } else if (bits.size() == 64) {
        glyph.width = 16;
    } else {
        return std::nullopt;
    }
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
        ++lineNo;
        if (line.find_first_not_of(" \t\r\n\f\v") == std::string::npos) continue;
        if (auto glyph = parseHexLine(line)) {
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
        std::memcpy(cell.data(), glyph.bits.data(), cell.size());
    } else {
        for (std::size_t r = 0; r < 16; ++r) {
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
    Decoder decoder(charset);
    return decoder.decode(bytes);
}

std::array<std::optional<char32_t>, kAsc16GlyphCount> singleByteCodePoints(const char* charset) {
    std::array<std::optional<char32_t>, kAsc16GlyphCount> table{};
    Decoder decoder(charset);
    for (unsigned b = 0; b < kAsc16GlyphCount; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        table[b] = decoder.decode({&byte, 1});
    }
    return table;
}

std::array<std::optional<char32_t>, kAsc16GlyphCount> cp437CodePoints() { return singleByteCodePoints("CP437"); }

std::vector<std::optional<char32_t>> gb2312CodePoints() {
    std::vector<std::optional<char32_t>> table(kChs16GlyphCount);
    // glibc's "GB2312" is the EUC-CN form, which is exactly the row/cell byte
    // pair with both bytes in 0xA1..0xFE.
    Decoder decoder("GB2312");
    for (unsigned row = kChs16FirstRow; row <= kGb2312LastByte; ++row) {
        for (unsigned cell = kGb2312FirstByte; cell <= kGb2312LastByte; ++cell) {
            const unsigned char pair[2] = {static_cast<unsigned char>(row), static_cast<unsigned char>(cell)};
            table[chs16Offset(row, cell) / kChs16GlyphBytes] = decoder.decode(pair);
        }
    }
    return table;
}

// Byte values are mapped purely through glibc's CP437, which turns 0x00-0x1F
// and 0x7F into the C0 controls and DEL rather than the IBM PC's smiley-face
// and arrow pictures. Those pictures would need a mapping table of our own,
// and we take every mapping from a maintained converter instead. Unifont draws
// the controls as 16-wide boxed hex codes, which cannot fit an 8-dot cell, so
// those 33 positions come out blank, which is also how a text-mode viewer
// would show an unprintable control.
std::vector<std::uint8_t> buildAsc16(const GlyphTable& glyphs) {
    std::vector<std::uint8_t> font(kAsc16FileBytes, 0);
    const auto codePoints = cp437CodePoints();
    for (std::size_t b = 0; b < kAsc16GlyphCount; ++b) {
        if (!codePoints[b]) continue;
        const auto it = glyphs.find(*codePoints[b]);
        if (it == glyphs.end()) continue;
        if (const auto cell = toCell8x16(it->second))
            std::memcpy(font.data() + b * kAsc16GlyphBytes, cell->data(), cell->size());
    }
    return font;
}

std::vector<std::uint8_t> buildChs16(const GlyphTable& glyphs) {
    std::vector<std::uint8_t> font(kChs16FileBytes, 0);
    const auto codePoints = gb2312CodePoints();
    for (std::size_t i = 0; i < kChs16GlyphCount; ++i) {
        if (!codePoints[i]) continue;
        const auto it = glyphs.find(*codePoints[i]);
        if (it == glyphs.end()) continue;
        const Cell16x16 cell = toCell16x16(it->second);
        std::memcpy(font.data() + i * kChs16GlyphBytes, cell.data(), cell.size());
    }
    return font;
}

std::optional<StagedFile> stageFile(const std::filesystem::path& named, std::span<const std::uint8_t> data,
                                    std::string& error) {
    const auto fail = [&](const std::string& what, int err) -> std::optional<StagedFile> {
        error = what + ": " + std::strerror(err);
        return std::nullopt;
    };

    // A name that links to a font elsewhere means that font: the rename must replace the file
    // the link points to, not the link.
    std::filesystem::path target = named;
    std::error_code ec;
    if (std::filesystem::is_symlink(named, ec)) {
        const auto resolved = std::filesystem::canonical(named, ec);
        if (!ec) target = resolved;
    }
    // A file being replaced keeps its permissions; a new one gets those of ordinary shared data.
    struct stat old {};
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;

    // The temporary must sit in the target's directory: rename() is only
    // atomic within one file system.
    std::filesystem::path tempPath = target;
    tempPath.replace_filename("." + target.filename().string() + ".XXXXXX");
    std::string tempName = tempPath.string();

    const int fd = mkstemp(tempName.data());
    if (fd < 0) return fail("cannot create a temporary file for " + target.string(), errno);

    const auto abandon = [&](const std::string& what) {
        const int err = errno;
        close(fd);
        unlink(tempName.c_str());
        return fail(what, err);
    };

    // mkstemp makes the file private.
    if (fchmod(fd, mode) != 0) return abandon("cannot set permissions on " + tempName);

    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + tempName);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Without this a crash soon after the rename could leave a short file
    // under the final name.
    if (fsync(fd) != 0) return abandon("cannot flush " + tempName);
    if (close(fd) != 0) {
        const int err = errno;
        unlink(tempName.c_str());
        return fail("cannot close " + tempName, err);
    }
    return StagedFile{target, tempName};
}

bool commitStagedFile(const StagedFile& staged, std::string& error) {
    if (std::rename(staged.temporary.c_str(), staged.target.c_str()) != 0) {
        const int err = errno;
        unlink(staged.temporary.c_str());
        error = "cannot rename " + staged.temporary + " to " + staged.target.string() + ": " + std::strerror(err);
        return false;
    }
    // The rename itself lives in the directory; flushing it makes the new
    // name survive a power loss. Some file systems refuse to flush a
    // directory, and the file is whole under either name, so that is no failure.
    const std::filesystem::path parent = staged.target.parent_path();
    const int dir = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void discardStagedFile(const StagedFile& staged) { unlink(staged.temporary.c_str()); }

bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> data, std::string& error) {
    const auto staged = stageFile(target, data, error);
    return staged && commitStagedFile(*staged, error);
}

}  // namespace karunel::fontgen
