#pragma once
// Where a glyph, as a source font draws it at the cell's height in pixels, lands in its cell (8x16
// Asc16 and 16x16 chs16, or any font format's): the font's baseline on one row for every glyph,
// glyphs narrower than the cell centred.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/font_format.h"

inline constexpr int kCellHeight = 16;

// A glyph as a source font draws it: a 1-bit bitmap placed against the pen's origin on the
// baseline, as FreeType reports it.
struct SourceGlyph {
    int width = 0;                   // bitmap columns
    int height = 0;                  // bitmap rows
    int left = 0;                    // columns from the origin to the bitmap's left edge
    int top = 0;                     // rows from the baseline up to the bitmap's top edge
    int advance = 0;                 // pixels the pen moves on after the glyph
    std::vector<std::uint8_t> bits;  // rows top to bottom, (width + 7) / 8 bytes each, bit 7 leftmost
};

// The cell row the baseline sits on (rows above it hold the ascent) in a cell `cellHeight` rows
// high, for a font whose ascent and descent at that many pixels are given in pixels.
int baselineRow(double ascent, double descent, int cellHeight = kCellHeight);

// A glyph in its cell: the cell's rows top to bottom, one byte each for a width of 8 (bytes 0-15),
// two for 16 (bytes 0-31).
struct PlacedGlyph {
    std::array<std::uint8_t, 32> bytes{};
    bool cut = false;  // some ink fell outside the cell and was dropped
};

// Places `glyph` in a cell `cellWidth` (8 or 16) columns wide with the baseline on row `baseline`.
// A glyph whose advance is narrower than the cell is moved right by half the difference.
PlacedGlyph placeGlyph(const SourceGlyph& glyph, int cellWidth, int baseline);

// Places `glyph` in a cell of `format` by the same rule, writing its dots into `cell`
// (glyphBytes(format) bytes, all zero on entry) in the format's storage. Returns true when some ink
// fell outside the cell and was dropped.
bool placeGlyphInCell(const SourceGlyph& glyph, const FontFormat& format, int baseline, std::span<std::uint8_t> cell);

// True for a glyph drawn across two cells (an advance of twice the cell width or more): cut to one
// cell it would show half a character, so such glyphs are left out instead.
bool isDoubleWidth(const SourceGlyph& glyph, int cellWidth);

// Columns a glyph is moved right by to centre it in a cell `cellWidth` wide: half of what its
// advance leaves free, 0 when the advance fills the cell or more.
int centringShift(const SourceGlyph& glyph, int cellWidth);

// Where a glyph's ink is: rows relative to the baseline (negative above it), columns relative to
// the origin. `empty` when the glyph has no ink.
struct InkBox {
    bool empty = true;
    int top = 0, bottom = 0;  // first and last row
    int left = 0, right = 0;  // first and last column
};
InkBox inkBox(const SourceGlyph& glyph);

// Whether a glyph whose ink is `ink` fits a cell `cellWidth` wide with the baseline on `baseline`,
// `cellHeight` rows high, that is, whether placeGlyph keeps all of it.
bool inkFits(const SourceGlyph& glyph, const InkBox& ink, int cellWidth, int baseline, int cellHeight = kCellHeight);
