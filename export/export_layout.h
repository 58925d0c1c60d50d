#pragma once
// How a glyph's dots become bytes for the target, and back: the four scan orders that LCD and
// printer firmware takes glyphs in (by row, by column, by bands of columns, by pages of rows),
// each with the bit order and ink polarity it wants, or the font's own bytes. Both directions are
// written here once, so what the exporter writes the importer reads back.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/font_files.h"
#include "core/font_format.h"

enum class ByteOrder : std::uint8_t {
    Rows,        // 逐行: each row top to bottom, ceil(width / 8) bytes a row, the leftmost dot in bit 7
    Columns,     // 逐列: each column left to right, ceil(height / 8) bytes a column, the top dot in bit 7
    RowColumns,  // 行列: bands of 8 columns left to right, one byte per row of the band, the left dot in bit 7
    Pages,       // 列行: pages of 8 rows top to bottom, one byte per column of the page, the top dot in bit 0
    Stored,      // the font's own storage, whatever it is (Rows or Columns)
};

struct GlyphLayout {
    ByteOrder order = ByteOrder::Rows;
    bool reverseBits = false;  // every byte's bits the other way round from the order's own
    bool invert = false;       // ink is 0 and paper 1 (padding bits stay 0)
    bool operator==(const GlyphLayout&) const = default;
};

// The names the command lines take: "row", "column", "row-column", "page" (also "col", its old
// name) and "stored"; nothing for any other.
std::optional<ByteOrder> byteOrderFromName(std::string_view name);

// The command-line name of `order`, and the name firmware developers in China know it by (none
// for Stored).
const char* byteOrderName(ByteOrder order);
const char* byteOrderChineseName(ByteOrder order);

// Whether `order` puts a byte's first dot (leftmost, or topmost) in bit 7 as it stands: true for
// every order but Pages, whose first dot is in bit 0.
bool firstDotInBit7(ByteOrder order);

// The layout's reversal for a bit order asked for by name: `msbFirst` true for "msb" (the first
// dot in bit 7), false for "lsb" (in bit 0).
bool reversesFor(ByteOrder order, bool msbFirst);

// The layout options as a command line gives them, before they are checked.
struct LayoutWords {
    std::string order = "stored";  // --layout
    std::string bitOrder;          // --bit-order msb|lsb; empty when not given
    std::string ink;               // --ink 1|0; empty when not given
    bool lsbFirst = false;         // --lsb-first: the old name of --bit-order lsb
    bool invert = false;           // --invert: --ink 0
};

// The layout the words say, or the message that says which word is wrong or which two disagree.
struct LayoutReading {
    std::optional<GlyphLayout> layout;
    std::string error;
};
LayoutReading readLayout(const LayoutWords& words);

// Whether `layout` is the exporter's default: the font's own storage, its own bit order, ink 1.
bool isStoredLayout(const GlyphLayout& layout);

// Whether glyphs of `format` take the same bytes in `a` and in `b` (stored is the font's own order).
bool sameLayoutFor(const FontFormat& format, const GlyphLayout& a, const GlyphLayout& b);

// The words an output names its layout by, as the command lines give it:
// "layout column, bit-order msb, ink 1".
std::string layoutStatement(const GlyphLayout& layout);

// The layout such words name; nothing for any other text.
std::optional<GlyphLayout> layoutFromStatement(std::string_view text);

// How many bytes a glyph of `format` takes in `order`.
std::uint32_t layoutBytes(const FontFormat& format, ByteOrder order);

// Where the dot in column `x`, row `y` of a glyph of `format` lands in `layout`.
DotBit layoutBit(const FontFormat& format, const GlyphLayout& layout, std::uint32_t x, std::uint32_t y);

// The bytes of `glyph`, a glyph of `format`, in `layout`: the glyph's own bytes for Stored, else
// built from its dots. Padding bits (past a row's or column's last dot, below a page's last row)
// are zero in every layout, inverted ones included.
std::vector<std::uint8_t> arrangeDots(const FontFormat& format, std::span<const std::uint8_t> glyph,
                                      const GlyphLayout& layout);

// The other way: the glyph of `format`, as the font stores it, whose bytes in `layout` are `bytes`
// (layoutBytes of them). Stored bytes not inverted or reversed come back as they are; otherwise
// the glyph is built from the dots, its padding bits zero.
std::vector<std::uint8_t> storedDots(const FontFormat& format, std::span<const std::uint8_t> bytes,
                                     const GlyphLayout& layout);

// The 16-dot glyph of `kind` (in the font's own rows) in `layout`, at the start of the buffer.
GlyphBuffer arrangeGlyph(FontKind kind, const GlyphBuffer& rows, const GlyphLayout& layout);

// The glyph drawn with '#' for ink and '.' for paper, top row first; ink and paper swapped when
// `invert` is set, so the picture matches the exported bytes.
std::vector<std::string> previewRows(FontKind kind, const GlyphBuffer& rows, bool invert);

// The glyph of `format` drawn with '#' for ink and '.' for paper, top row first; swapped when
// `invert` is set.
std::vector<std::string> previewDots(const FontFormat& format, std::span<const std::uint8_t> glyph, bool invert);

// A picture of `order` in its own bit order for a glyph of `width` x `height` dots: for each dot,
// the number of the byte it lands in and, beside it, the bit; a heading line names the order.
std::vector<std::string> layoutDrawing(ByteOrder order, std::uint32_t width, std::uint32_t height);
