#pragma once
// How a glyph's dots become bytes for the target: the font's own rows, or the column pages that
// SSD1306-type display controllers take, with the bit order and ink polarity they want.

#include <string>
#include <vector>

#include "core/font_files.h"

enum class ByteOrder : std::uint8_t {
    Rows,     // as the font stores it: one row after another, bit 7 the leftmost dot
    Columns,  // pages of 8 rows, one byte per column and page, bit 0 the top dot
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
