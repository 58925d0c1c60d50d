#pragma once
// How a glyph's dots become bytes for the target: the font's own rows, or the column pages that
// SSD1306-type display controllers take, with the bit order and ink polarity they want.

#include <span>
#include <string>
#include <vector>

#include "core/font_files.h"
#include "core/font_format.h"

enum class ByteOrder : std::uint8_t {
    Rows,     // as the font stores it: one row after another, bit 7 the leftmost dot
    Columns,  // pages of 8 rows, one byte per column and page, bit 0 the top dot
    Stored,   // the font's own storage, whatever it is (for asc16 and chs16: Rows)
};

struct GlyphLayout {
    ByteOrder order = ByteOrder::Rows;
    bool lsbFirst = false;  // every byte's bits reversed
    bool invert = false;    // ink and paper swapped
};

// True when the dot in column x, row y of a glyph in the font's own rows is ink.
bool inkAt(FontKind kind, const GlyphBuffer& rows, unsigned x, unsigned y);

// The glyph's bytes in `layout`: as many as the font stores per glyph (16 or 32), at the start.
GlyphBuffer arrangeGlyph(FontKind kind, const GlyphBuffer& rows, const GlyphLayout& layout);

// The glyph drawn with '#' for ink and '.' for paper, top row first; ink and paper swapped when
// `invert` is set, so the picture matches the exported bytes.
std::vector<std::string> previewRows(FontKind kind, const GlyphBuffer& rows, bool invert);

// The bytes of `glyph`, a glyph of `format`, in `layout`: the glyph's own bytes for Stored, else
// built from its dots. Padding bits (past a row's or column's last dot, below a page's last row)
// are zero in every layout, inverted ones included.
std::vector<std::uint8_t> arrangeDots(const FontFormat& format, std::span<const std::uint8_t> glyph,
                                      const GlyphLayout& layout);

// The glyph of `format` drawn with '#' for ink and '.' for paper, top row first; swapped when
// `invert` is set.
std::vector<std::string> previewDots(const FontFormat& format, std::span<const std::uint8_t> glyph, bool invert);
