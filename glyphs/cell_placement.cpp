#include "glyphs/cell_placement.h"

#include <algorithm>
#include <cmath>

namespace {

bool inkAt(const SourceGlyph& glyph, int row, int column) {
    const std::size_t pitch = static_cast<std::size_t>(glyph.width + 7) / 8;
    const std::size_t at = static_cast<std::size_t>(row) * pitch + static_cast<std::size_t>(column / 8);
    return at < glyph.bits.size() && (glyph.bits[at] & (0x80 >> (column % 8))) != 0;
}

}  // namespace

int baselineRow(double ascent, double descent, int cellHeight) {
    const int above = static_cast<int>(std::lround(ascent));
    const int below = static_cast<int>(std::lround(descent));
    int row = 0;
    if (above + below <= cellHeight) {
        // A short line box is centred; an odd spare row goes below the descent.
        row = above + (cellHeight - above - below) / 2;
    } else {
        // A line box taller than the cell cannot be kept whole. The ideographs stand on the
        // baseline and reach up to the ascent, so the ascent is kept; but dot-matrix Chinese fonts
        // keep an eighth of the cell below the baseline (2 rows of 16) for the bottom strokes, so
        // no fewer are left there.
        row = std::min(above, cellHeight - cellHeight / 8);
    }
    return std::clamp(row, 0, cellHeight);
}

PlacedGlyph placeGlyph(const SourceGlyph& glyph, int cellWidth, int baseline) {
    PlacedGlyph placed;
    const FontFormat cell{static_cast<std::uint32_t>(cellWidth), kCellHeight, GlyphStorage::Rows,
                          CharacterSet::SingleByte};
    placed.cut = placeGlyphInCell(glyph, cell, baseline, std::span(placed.bytes).first(glyphBytes(cell)));
    return placed;
}

bool placeGlyphInCell(const SourceGlyph& glyph, const FontFormat& format, int baseline, std::span<std::uint8_t> cell) {
    bool cut = false;
    const int cellWidth = static_cast<int>(format.width);
    const int cellHeight = static_cast<int>(format.height);
    const int x0 = centringShift(glyph, cellWidth) + glyph.left;
    const int y0 = baseline - glyph.top;
    for (int r = 0; r < glyph.height; ++r) {
        for (int c = 0; c < glyph.width; ++c) {
            if (!inkAt(glyph, r, c)) continue;
            const int x = x0 + c;
            const int y = y0 + r;
            if (x < 0 || x >= cellWidth || y < 0 || y >= cellHeight) {
                cut = true;
                continue;
            }
            setDot(format, cell, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), true);
        }
    }
    return cut;
}

bool isDoubleWidth(const SourceGlyph& glyph, int cellWidth) { return glyph.advance >= 2 * cellWidth; }

int centringShift(const SourceGlyph& glyph, int cellWidth) {
    return glyph.advance > 0 && glyph.advance < cellWidth ? (cellWidth - glyph.advance) / 2 : 0;
}

InkBox inkBox(const SourceGlyph& glyph) {
    InkBox box;
    for (int r = 0; r < glyph.height; ++r) {
        for (int c = 0; c < glyph.width; ++c) {
            if (!inkAt(glyph, r, c)) continue;
            const int row = r - glyph.top;
            const int column = glyph.left + c;
            if (box.empty) {
                box = {false, row, row, column, column};
            } else {
                box.bottom = row;
                box.left = std::min(box.left, column);
                box.right = std::max(box.right, column);
            }
        }
    }
    return box;
}

bool inkFits(const SourceGlyph& glyph, const InkBox& ink, int cellWidth, int baseline, int cellHeight) {
    if (ink.empty) return true;
    const int shift = centringShift(glyph, cellWidth);
    return baseline + ink.top >= 0 && baseline + ink.bottom < cellHeight && shift + ink.left >= 0 &&
           shift + ink.right < cellWidth;
}
