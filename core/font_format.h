#pragma once
// A bare dot-matrix font's format: the cell, how each glyph's dots are laid out in bytes, and which
// characters the glyphs stand for, in which order. The classic files come in 12 to 48 dots, stored
// by row or by column, GB2312 from row A1 or B0; the presets name them, and a descriptor such as
// "24x24,columns,gb2312@B0-F7" or "8x16,rows,ascii@00+256" names any other.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/gb2312_grid.h"

enum class GlyphStorage : std::uint8_t {
    Rows,     // each row top to bottom, ceil(width / 8) bytes, the leftmost dot in bit 7
    Columns,  // each column left to right, ceil(height / 8) bytes, the top dot in bit 7 of the first
};

enum class CharacterSet : std::uint8_t {
    Gb2312,      // glyph i is the code of row firstRow + i / 94, cell 0xA1 + i % 94
    SingleByte,  // glyph i is the byte firstCode + i
};

struct FontFormat {
    std::uint32_t width;  // dots
    std::uint32_t height;
    GlyphStorage storage;
    CharacterSet characters;
    std::uint8_t firstRow = kGb2312FirstByte;  // GB2312: the row of glyph 0
    std::uint8_t lastRow = kGb2312LastByte;    // GB2312: the last row the format names
    std::uint32_t firstCode = 0;               // single-byte: the code of glyph 0
    std::uint32_t count = 0;                   // single-byte: how many codes
    bool operator==(const FontFormat&) const = default;
};

// The widest and tallest cell a format may have: the classic files stop at 48; room for twice that.
inline constexpr std::uint32_t kLargestCellSide = 96;

// The bytes of the largest glyph any format may have: a buffer of them holds a glyph of every format.
inline constexpr std::uint32_t kLargestGlyphBytes = kLargestCellSide * ((kLargestCellSide + 7) / 8);

// Today's two files.
inline constexpr FontFormat kAsc16Format{8, 16, GlyphStorage::Rows, CharacterSet::SingleByte, 0, 0, 0x00, 256};
inline constexpr FontFormat kChs16Format{
    16, 16, GlyphStorage::Rows, CharacterSet::Gb2312, kGb2312FirstByte, kGb2312LastByte};

// Bytes of one row (Rows) or one column (Columns), padding bits included.
constexpr std::uint32_t bytesPerLine(const FontFormat& format) {
    return ((format.storage == GlyphStorage::Rows ? format.width : format.height) + 7) / 8;
}

// Bytes of one glyph.
constexpr std::uint32_t glyphBytes(const FontFormat& format) {
    return bytesPerLine(format) * (format.storage == GlyphStorage::Rows ? format.height : format.width);
}

// The glyphs the format names: its rows times 94, or its codes.
constexpr std::uint32_t positionCount(const FontFormat& format) {
    return format.characters == CharacterSet::Gb2312
               ? (static_cast<std::uint32_t>(format.lastRow) - format.firstRow + 1) * kGb2312CellsPerRow
               : format.count;
}

// The bytes of a file of `format` with a glyph for every position.
constexpr std::uint64_t wholeFontBytes(const FontFormat& format) {
    return std::uint64_t{positionCount(format)} * glyphBytes(format);
}

// The most bytes a file of `format` has: wholeFontBytes and a stray remainder shorter than a
// glyph (some tools pad a file). A longer file holds glyphs the format does not name.
constexpr std::uint64_t largestFontFileBytes(const FontFormat& format) {
    return wholeFontBytes(format) + glyphBytes(format) - 1;
}

// The bit of the dot in column `x`, row `y`: its byte's offset in the glyph and the mask within it.
struct DotBit {
    std::uint32_t byte;
    std::uint8_t mask;
};
constexpr DotBit dotBit(const FontFormat& format, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t line = format.storage == GlyphStorage::Rows ? y : x;
    const std::uint32_t along = format.storage == GlyphStorage::Rows ? x : y;
    return {line * bytesPerLine(format) + along / 8, static_cast<std::uint8_t>(0x80u >> (along % 8))};
}

// Whether the dot in column `x`, row `y` is ink in `glyph` (glyphBytes(format) bytes). Inline, so
// that karunel.exe's canvas reads dots without the presets' tables coming along.
constexpr bool dotAt(const FontFormat& format, std::span<const std::uint8_t> glyph, std::uint32_t x, std::uint32_t y) {
    const DotBit bit = dotBit(format, x, y);
    return (glyph[bit.byte] & bit.mask) != 0;
}

// Makes the dot in column `x`, row `y` ink or paper in `glyph`.
void setDot(const FontFormat& format, std::span<std::uint8_t> glyph, std::uint32_t x, std::uint32_t y, bool ink);

// The glyph index of the GB2312 code `row`, `cell` in a GB2312 format; nothing for a code before its
// first row, past its last one, or with a byte outside 0xA1-0xFE.
std::optional<std::uint32_t> indexOfGb2312(const FontFormat& format, std::uint8_t row, std::uint8_t cell);

// The glyph index of byte `code` in a single-byte format; nothing outside its codes.
std::optional<std::uint32_t> indexOfByte(const FontFormat& format, std::uint32_t code);

// The GB2312 code (row byte, cell byte) of glyph `index` of a GB2312 format; nothing past row 0xFE.
std::optional<Gb2312Code> gb2312CodeOf(const FontFormat& format, std::uint32_t index);

// A classic file's layout by name, with the file sizes seen in the wild.
struct FontPreset {
    const char* name;
    FontFormat format;
    std::vector<std::uint64_t> sizesSeen;
    const char* symbolsPreset;  // the preset of the file that holds this family's symbols, or null
};

// Every preset, in the order of the table people know them by.
std::span<const FontPreset> fontPresets();

// The preset of that name (any case), or null.
const FontPreset* findPreset(std::string_view name);

// The ASCII preset of a GB2312 font of `hanzi`'s cells, built with it and read beside it: asc12
// for 12-dot hanzi, which the 8x16 ASCII of the 16-dot fonts stands four rows taller than; null
// for the other sizes and for a single-byte format.
const FontPreset* matchingAsciiPreset(const FontFormat& hanzi);

// A preset's name or a descriptor, read; `error` says what is wrong when there is no format.
struct FormatReading {
    std::optional<FontFormat> format;
    std::string error;
};
FormatReading readFontFormat(std::string_view text);

// The descriptor that names `format`: "24x24,columns,gb2312@B0-F7", "8x16,rows,ascii@00+256".
std::string describeFontFormat(const FontFormat& format);

// What a file's size says of its format, among the formats of one character set.
struct FormatDetection {
    std::optional<FontFormat> format;     // the format a known size gives
    std::string presetName;               // the preset it came from
    std::uint64_t strayBytes = 0;         // bytes past the last whole glyph, shorter than one
    std::vector<std::string> candidates;  // without a format: the presets the size holds whole glyphs of
};

// The format of a file of `size` bytes, when that size less a stray remainder shorter than a glyph
// is a size seen for a preset or a preset's full length (every row to F7 or to FE; every code). Any
// other size gives no format and the candidates, for a message that asks the user to say which.
FormatDetection detectFontFormat(std::uint64_t size, CharacterSet characters);

// detectFontFormat for a file that may be of either character set: GB2312 first, then single-byte.
// Without a format, the candidates are both sets'.
FormatDetection detectAnyFontFormat(std::uint64_t size);

// The candidates of a detection as a message lists them: "hzk12, hzk14" ("" when none).
std::string candidateNames(const FormatDetection& detection);
