#pragma once
// A bare dot-matrix font's format: the cell, how each glyph's dots are laid out in bytes, and which
// characters the glyphs stand for, in which order. The classic files come in 12 to 48 dots, stored
// by row or by column, GB2312 from row A1 or B0, or the whole of GBK, Big5, JIS X 0208 or KS X 1001,
// or Unicode code points; the presets name them, and a descriptor such as
// "24x24,columns,gb2312@B0-F7", "16x16,rows,gbk", "16x16,rows,jis0208@21-7E", "8x16,rows,ascii@00+256"
// or "16x16,rows,unicode@4E00-9FFF" names any other.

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
    Gb2312,      // a double-byte set (doubleByteSet): glyph i is the i-th code from row firstRow
    SingleByte,  // glyph i is the byte firstCode + i
    Gbk,         // a double-byte set, every row 81-FE
    Big5,        // a double-byte set, rows A1-F9 of 157 cells (40-7E, A1-FE)
    Jis0208,     // a double-byte set, rows 21-74 (or 21-7E) of cells 21-7E, as JIS numbers them
    Ksc5601,     // a double-byte set, rows A1-FE of cells A1-FE, as EUC-KR numbers them
    Unicode,     // glyph i is code point firstCode + i, `count` of them, all in the Basic Multilingual Plane
};

struct FontFormat {
    std::uint32_t width;  // dots
    std::uint32_t height;
    GlyphStorage storage;
    CharacterSet characters;
    std::uint8_t firstRow = kGb2312FirstByte;  // double-byte: the lead byte (row) of glyph 0
    std::uint8_t lastRow = kGb2312LastByte;    // double-byte: the last row the format names
    std::uint32_t firstCode = 0;               // single-byte, Unicode: the code of glyph 0
    std::uint32_t count = 0;                   // single-byte, Unicode: how many codes
    bool operator==(const FontFormat&) const = default;
};

// Bytes firstByte to lastByte; an empty range has lastByte below firstByte.
struct ByteRange {
    std::uint8_t firstByte;
    std::uint8_t lastByte;
};

// A double-byte character set as its fonts lay it out: a row for each lead byte, and in each row a
// cell for every trail byte of its ranges, in byte order, whether the set assigns that code or not.
// Glyph i of a format is row firstRow + i / cellsPerRow, the (i % cellsPerRow)-th trail byte. Which
// codes are assigned is the set's table in charset_tables.h.
struct DoubleByteSet {
    CharacterSet characters;
    const char* name;               // as messages name it: "GB2312"
    const char* descriptorName;     // as a descriptor names it: "gb2312"
    ByteRange leads;                // the rows a format may hold
    ByteRange trails[2];            // the cells of a row; the second range may be empty
    std::uint8_t lastAssignedLead;  // the last row with characters: files often stop there
    bool rowsNamed;  // a descriptor names the rows ("gb2312@B0-F7"); else it holds them to lastAssignedLead, or
                     // with "@FIRST-LAST" all of leads ("jis0208@21-7E"), where the two differ
};

// The double-byte set of `characters`; null for a single-byte format.
const DoubleByteSet* doubleByteSet(CharacterSet characters);

// True for a format of a double-byte set: the hanzi fonts.
inline bool isDoubleByte(const FontFormat& format) { return doubleByteSet(format.characters) != nullptr; }

// Cells in each row of `set`: 94 for GB2312, 190 for GBK.
constexpr std::uint32_t cellsPerRow(const DoubleByteSet& set) {
    std::uint32_t cells = 0;
    for (const ByteRange& range : set.trails)
        if (range.lastByte >= range.firstByte) cells += range.lastByte - range.firstByte + 1u;
    return cells;
}

// A double-byte code by its two bytes.
struct DoubleByteCode {
    std::uint8_t lead;
    std::uint8_t trail;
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

// The glyphs the format names: its rows times the set's cells a row, or its codes.
std::uint32_t positionCount(const FontFormat& format);

// The bytes of a file of `format` with a glyph for every position.
inline std::uint64_t wholeFontBytes(const FontFormat& format) {
    return std::uint64_t{positionCount(format)} * glyphBytes(format);
}

// The most bytes a file of `format` has: wholeFontBytes and a stray remainder shorter than a
// glyph (some tools pad a file). A longer file holds glyphs the format does not name.
inline std::uint64_t largestFontFileBytes(const FontFormat& format) {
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

// The code points a Unicode format can hold: the Basic Multilingual Plane.
inline constexpr std::uint32_t kUnicodeFormatCodes = 0x10000;

// The glyph index of `codePoint` in a Unicode format; nothing for another format or a code point
// outside its range.
std::optional<std::uint32_t> indexOfCodePoint(const FontFormat& format, char32_t codePoint);

// The code point of glyph `index` of a Unicode format; nothing for another format or an index
// past its range.
std::optional<char32_t> codePointOf(const FontFormat& format, std::uint32_t index);

// The GB2312 code (row byte, cell byte) of glyph `index` of a GB2312 format; nothing past row 0xFE.
std::optional<Gb2312Code> gb2312CodeOf(const FontFormat& format, std::uint32_t index);

// The glyph index of the code `lead`, `trail` in a format of any double-byte set; nothing for a
// single-byte format, a row the format does not hold, or a byte outside the set's ranges.
std::optional<std::uint32_t> indexOfDoubleByte(const FontFormat& format, std::uint8_t lead, std::uint8_t trail);

// The code of glyph `index` of a double-byte format: the inverse of indexOfDoubleByte, but past the
// format's last row up to the set's last, as a longer file holds them; nothing past that.
std::optional<DoubleByteCode> doubleByteCodeOf(const FontFormat& format, std::uint32_t index);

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

// detectFontFormat for a hanzi file: GB2312 first, then the sets added since (the double-byte sets,
// then Unicode), whose sizes no file of an earlier set has. Without a format, the candidates are GB2312's.
FormatDetection detectHanziFontFormat(std::uint64_t size);

// detectFontFormat for a file that may be of any character set: the hanzi sets first, then
// single-byte. Without a format, the candidates are GB2312's and single-byte's.
FormatDetection detectAnyFontFormat(std::uint64_t size);

// The candidates of a detection as a message lists them: "hzk12, hzk14" ("" when none).
std::string candidateNames(const FormatDetection& detection);
