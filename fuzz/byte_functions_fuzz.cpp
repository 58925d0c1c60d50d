// libFuzzer target over the core's byte-level work: the character codes in both directions, the
// index label's number field, the CHR.ASM record, and glyph reads from font files of any content
// and size. Each input exercises one of them, chosen by its last byte; a broken property aborts
// with a message naming it, and libFuzzer keeps the input.

#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/char_codes.h"
#include "core/chr_asm_record.h"
#include "core/font_files.h"
#include "viewer/viewer_state.h"

namespace {

[[noreturn]] void broken(const char* property) {
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

void require(bool holds, const char* property) {
    if (!holds) broken(property);
}

// On the heap and exactly three bytes long, so a write past the end is caught by the sanitizer
// rather than landing in a neighbour.
std::unique_ptr<CharBuffer> charBufferOf(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    return std::make_unique<CharBuffer>(CharBuffer{b0, b1, b2});
}

// A number where faults hide: a few steps either side of one of `edges` (unsigned wrap-around
// included), somewhere in 0 ... `span`, or anything at all. Random bytes alone would seldom land
// on an edge exactly.
std::uint32_t edgyNumber(FuzzedDataProvider& data, std::initializer_list<std::uint32_t> edges, std::uint32_t span) {
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            const std::uint32_t edge = *(edges.begin() + data.ConsumeIntegralInRange<std::size_t>(0, edges.size() - 1));
            return edge + static_cast<std::uint32_t>(data.ConsumeIntegralInRange<int>(-4, 4));
        }
        case 1:
            return data.ConsumeIntegralInRange<std::uint32_t>(0, span);
        default:
            return data.ConsumeIntegral<std::uint32_t>();
    }
}

// Typed text to a glyph and back: the code lands in the font's index space, and a whole GB2312
// pair comes back byte for byte.
void checkTextToCode(FuzzedDataProvider& data) {
    const auto b0 = data.ConsumeIntegral<std::uint8_t>();
    const auto b1 = data.ConsumeIntegral<std::uint8_t>();
    const std::optional<GlyphCode> code = codeFromText(*charBufferOf(b0, b1, 0));

    require(code.has_value() == (b0 != 0), "only an empty text gives no code");
    if (!code) return;
    if (code->kind == FontKind::Asc16) {
        require(!(b0 > 0xA0 && b1 > 0xA0), "two bytes above 0xA0 address chs16");
        require(code->index == b0, "an Asc16 code is the first byte");
        return;
    }
    require(b0 > 0xA0 && b1 > 0xA0, "chs16 needs two bytes above 0xA0");
    require(code->index <= 94 * 94 + 94, "a chs16 index stays within the 95 x 94 reach of two bytes");

    auto back = charBufferOf(0x55, 0x55, 0x55);
    textFromIndex(code->kind, code->index, *back);
    if (isGb2312Byte(b0) && isGb2312Byte(b1)) {
        require((*back)[0] == b0 && (*back)[1] == b1 && (*back)[2] == 0, "a GB2312 pair survives the round trip");
    }
}

// A scrolled-to glyph to its text and back: inside the font's code space the text leads to the
// same glyph; outside it the text is empty. The text is always terminated within the buffer.
void checkIndexToText(FuzzedDataProvider& data) {
    const FontKind kind = data.ConsumeBool() ? FontKind::Chs16 : FontKind::Asc16;
    const std::uint32_t index = edgyNumber(data, {0, 0x100, 94, kChs16CodeCount, 94 * 94 + 94, 0xFFFFFFFF}, 9000);
    const auto fill = data.ConsumeIntegral<std::uint8_t>();
    auto text = charBufferOf(fill, fill, fill);
    textFromIndex(kind, index, *text);

    require((*text)[2] == 0, "the text is terminated within three bytes");
    const bool inCodeSpace = kind == FontKind::Chs16 ? index < kChs16CodeCount : index >= 1 && index <= 0xFF;
    const std::optional<GlyphCode> code = codeFromText(*text);
    if (!inCodeSpace) {
        require(!code.has_value(), "an index outside the code space gives an empty text");
        return;
    }
    require(code && code->kind == kind && code->index == index, "the text of an index leads back to it");
    if (kind == FontKind::Asc16) require((*text)[1] == ' ', "an Asc16 character is followed by a space");
}

// The index label's number: right-aligned in at least `width` bytes, nothing written past the
// length returned, and the digits read back as the value.
void checkIndexField(FuzzedDataProvider& data) {
    const std::uint32_t value = edgyNumber(data, {0, 10, 1000, 10000, 100000, 1000000000, 0xFFFFFFFF}, 99999);
    const std::size_t width = data.ConsumeIntegralInRange<std::size_t>(0, 12);
    // Room for the widest result and no more: ten digits, or the width.
    const std::size_t room = std::max<std::size_t>(width, 10);
    constexpr std::uint8_t kUntouched = 0xEE;
    auto field = std::make_unique<std::uint8_t[]>(room);
    std::fill_n(field.get(), room, kUntouched);

    const std::size_t length = formatIndexField(value, field.get(), width);

    require(length >= width && length <= room, "the field is at least `width` wide and at most ten digits");
    require(std::all_of(field.get() + length, field.get() + room, [](std::uint8_t b) { return b == kUntouched; }),
            "nothing is written past the length returned");
    std::size_t firstDigit = 0;
    while (firstDigit < length && field[firstDigit] == ' ') ++firstDigit;
    require(firstDigit < length, "there is at least one digit");
    require(length == width || firstDigit == 0, "a number wider than the field is not padded");
    require(field[firstDigit] != '0' || firstDigit == length - 1, "no leading zeros");
    std::uint64_t parsed = 0;
    for (std::size_t i = firstDigit; i < length; ++i) {
        require(field[i] >= '0' && field[i] <= '9', "only digits follow the padding");
        parsed = parsed * 10 + (field[i] - '0');
    }
    require(parsed == value, "the digits read back as the value");
}

// Reads one "DB" item ("00H" ... "9FH", "0A0H" ... "0FFH") at `at`; nothing when it is malformed.
std::optional<std::uint8_t> parseDbItem(const ChrAsmRecord& record, std::uint32_t& at) {
    auto hexValue = [](std::uint8_t c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::uint32_t end = at;
    while (end < record.length && record.bytes[end] != 'H') ++end;
    if (end == record.length) return std::nullopt;
    const std::uint32_t digits = end - at;
    const std::uint8_t* item = record.bytes.data() + at;
    if (digits == 3) {
        // The leading 0 is there exactly when the value starts with a letter.
        if (item[0] != '0' || hexValue(item[1]) < 10) return std::nullopt;
        ++item;
    } else if (digits != 2 || hexValue(item[0]) < 0 || hexValue(item[0]) > 9) {
        return std::nullopt;
    }
    if (hexValue(item[1]) < 0) return std::nullopt;
    at = end + 1;
    return static_cast<std::uint8_t>(hexValue(item[0]) * 16 + hexValue(item[1]));
}

bool matchText(const ChrAsmRecord& record, std::uint32_t& at, const char* text) {
    const std::size_t length = std::strlen(text);
    if (at + length > record.length || std::memcmp(record.bytes.data() + at, text, length) != 0) return false;
    at += static_cast<std::uint32_t>(length);
    return true;
}

// A CHR.ASM record read back: the comment carries the character up to its terminator (and a space
// after a final backslash, which NASM would take to join the next line), the DB lines give back
// the glyph's bytes, no zero byte anywhere, and the length is what the format says (80 for Asc16
// and 155 for Chs16 with a full comment, one more per byte of 0xA0 or more and for that space).
void checkChrAsmRecord(FuzzedDataProvider& data) {
    const FontKind kind = data.ConsumeBool() ? FontKind::Chs16 : FontKind::Asc16;
    CharBuffer character{};
    GlyphBuffer glyph{};
    for (auto& b : character) b = data.ConsumeIntegral<std::uint8_t>();
    for (auto& b : glyph) b = data.ConsumeIntegral<std::uint8_t>();

    const ChrAsmRecord record = buildChrAsmRecord(kind, character, glyph);

    require(record.length <= 188, "a record is at most 188 bytes");
    require(std::find(record.bytes.begin(), record.bytes.begin() + record.length, 0) ==
                record.bytes.begin() + record.length,
            "a record holds no zero byte");

    std::uint32_t at = 0;
    require(matchText(record, at, "\r\n;"), "a record opens with an empty line and a comment");
    const std::size_t characterRoom = kind == FontKind::Chs16 ? 2 : 1;
    const std::size_t characterBytes =
        std::find(character.begin(), character.begin() + characterRoom, 0) - character.begin();
    require(at + characterBytes <= record.length &&
                std::equal(character.begin(), character.begin() + characterBytes, record.bytes.begin() + at),
            "the comment carries the character's bytes");
    at += static_cast<std::uint32_t>(characterBytes);
    const bool endsInBackslash = characterBytes != 0 && character[characterBytes - 1] == '\\';
    if (endsInBackslash) require(matchText(record, at, " "), "a final backslash in the comment has a space after it");

    const std::uint32_t glyphBytes = glyphSize(kind);
    for (std::uint32_t i = 0; i < glyphBytes; ++i) {
        require(matchText(record, at, i % 8 == 0 ? "\r\nDB  " : ","), "eight items to a DB line, comma-separated");
        const std::optional<std::uint8_t> value = parseDbItem(record, at);
        require(value.has_value(), "every item is a well-formed hexadecimal byte");
        require(*value == glyph[i], "the DB lines give back the glyph's bytes");
    }
    require(matchText(record, at, "\r\n") && at == record.length, "a record ends with its last line");

    const auto highBytes =
        std::count_if(glyph.begin(), glyph.begin() + glyphBytes, [](std::uint8_t b) { return b >= 0xA0; });
    const std::uint32_t fullLength = kind == FontKind::Chs16 ? 155 : 80;
    require(record.length == fullLength - characterRoom + characterBytes + endsInBackslash + highBytes,
            "the length the format gives");
}

// The fuzzed font file and the well-formed partner that openFontsFrom needs beside it.
struct FontScratch {
    std::string dir;
    std::string fuzzed;
    std::string wholeAsc16;
    std::string wholeChs16;
};

void writeWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd >= 0, "the scratch font can be written");
    const bool whole = write(fd, bytes, size) == static_cast<ssize_t>(size);
    close(fd);
    require(whole, "the scratch font is written whole");
}

const FontScratch& fontScratch() {
    // Never destroyed, so the clean-up at exit still finds the paths.
    static const FontScratch* const scratch = [] {
        // tmpfs where there is one: every input writes a file.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "karunel-fuzz-XXXXXX").string();
        require(mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
        auto* made = new FontScratch{pattern, pattern + "/fuzzed", pattern + "/Asc16", pattern + "/chs16"};
        const std::uint8_t blank[32] = {};
        writeWholeFile(made->wholeAsc16, blank, 16);
        writeWholeFile(made->wholeChs16, blank, 32);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(fontScratch().dir, ignored);
        });
        return made;
    }();
    return *scratch;
}

// Any content and size as one font: a file shorter than one glyph is refused with that font's
// message; otherwise the last index counts whole glyphs, and a read gives the file's bytes at
// the glyph's 64-bit offset, zeros where the file ends, and leaves an Asc16 read's upper half
// alone.
void checkGlyphReads(FuzzedDataProvider& data) {
    const FontKind kind = data.ConsumeBool() ? FontKind::Chs16 : FontKind::Asc16;
    std::vector<std::uint32_t> indices(data.ConsumeIntegralInRange<std::size_t>(1, 6));
    for (auto& index : indices) {
        // Around the end of a file of a few kilobytes, or where a 32-bit offset would wrap to the start.
        index = edgyNumber(data, {0, 1u << 27, 1u << 28, 0xFFFFFFFF}, 320);
    }
    const auto seed = data.ConsumeIntegral<std::uint8_t>();
    const std::vector<std::uint8_t> content = data.ConsumeRemainingBytes<std::uint8_t>();

    const FontScratch& scratch = fontScratch();
    writeWholeFile(scratch.fuzzed, content.data(), content.size());
    const bool chs16 = kind == FontKind::Chs16;
    const FontPaths paths{chs16 ? scratch.wholeAsc16.c_str() : scratch.fuzzed.c_str(),
                          chs16 ? scratch.fuzzed.c_str() : scratch.wholeChs16.c_str()};
    const std::uint32_t size = glyphSize(kind);
    const auto opened = openFontsFrom(paths);

    if (content.size() < size) {
        require(std::holds_alternative<StartupFailure>(opened), "a font shorter than one glyph is refused");
        const char* expected =
            chs16 ? "\xD7\xD6\xBF\xE2 CHS16 \xCE\xDE\xD0\xA7" : "\xD7\xD6\xBF\xE2 Asc16 \xCE\xDE\xD0\xA7";
        require(std::strcmp(std::get<StartupFailure>(opened).text, expected) == 0, "the refusal names the font");
        return;
    }
    // A handle leaked by an earlier input would still hold its lock and make this open fail.
    require(std::holds_alternative<FontPair>(opened), "a font of one glyph or more opens");
    const FontPair fonts = std::get<FontPair>(opened);
    const FontFile& font = chs16 ? fonts.chs16 : fonts.asc16;
    require(maxIndex(font) == content.size() / size - 1, "the last index counts whole glyphs");

    for (std::uint32_t index : indices) {
        GlyphBuffer glyph;
        for (std::size_t i = 0; i < glyph.size(); ++i) glyph[i] = static_cast<std::uint8_t>(seed + 37 * i);
        const GlyphBuffer before = glyph;
        readGlyph(font, index, glyph);
        // 64-bit: an index whose offset passes 4 GiB must not wrap back into the file.
        const std::uint64_t offset = std::uint64_t{index} * size;
        for (std::uint32_t i = 0; i < glyph.size(); ++i) {
            if (i >= size) {
                require(glyph[i] == before[i], "an Asc16 read leaves bytes 16-31 alone");
            } else if (offset + i < content.size()) {
                require(glyph[i] == content[offset + i], "a byte within the file is the file's");
            } else {
                require(glyph[i] == 0, "a byte past the end of the file is zero");
            }
        }
    }
    closeFonts(fonts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    switch (data.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            checkTextToCode(data);
            break;
        case 1:
            checkIndexToText(data);
            break;
        case 2:
            checkIndexField(data);
            break;
        case 3:
            checkChrAsmRecord(data);
            break;
        default:
            checkGlyphReads(data);
            break;
    }
    return 0;
}
