/*
 * Draws enlarged glyphs on an off-screen surface that the window copies from when it paints.
 * createGlyphCanvas must run first: it makes the surface, a button-face background brush and a
 * blue ink brush, and selects the pen that all later drawing keeps. drawGlyph redraws the glyph
 * area and asks for a repaint, paintFromCanvas answers that request, and destroyGlyphCanvas frees
 * the surface and brushes.
 */
#include "display/glyph_canvas.h"

GlyphCanvas createGlyphCanvas(DialogWindow* window) {
    const Rgb face = buttonFaceColour();
    GlyphCanvas canvas{window, createCanvasSurface(window, kCanvasWidth, kCanvasHeight), createSolidBrush(face),
                       nullptr};
    selectBrush(canvas.surface, canvas.background);
    // The pen stays selected for good: every cell keeps a 1-pixel ring of background around its
    // ink, which is what makes the dots read as a grid.
    selectOutlinePen(canvas.surface, face);
    // The background brush is still selected here, so the whole canvas starts in the button-face
    // colour before the ink brush exists.
    drawRectangle(canvas.surface, Rect{0, 0, kCanvasWidth, kCanvasHeight});
    canvas.foreground = createSolidBrush(kInkColour);
    return canvas;
}

int cellSizeFor(const FontFormat& format) {
    const int glyphSide = kGlyphArea.right - kGlyphArea.left;
    // Integer division by the longer side: a 24-dot glyph gets 256 / 24 = 10 pixels, leaving 16
    // pixels of the area unused; a 12 x 24 glyph also gets 10.
    return glyphSide / static_cast<int>(format.width > format.height ? format.width : format.height);
}

// Uses the fixed kCellSize, which fits only a 16-dot glyph.
Rect glyphCell(int column, int row) { return glyphCell(column, row, kCellSize); }

Rect glyphCell(int column, int row, int cellSize) {
    const int left = kGlyphArea.left + cellSize * column;
    const int top = kGlyphArea.top + cellSize * row;
    return Rect{left, top, left + cellSize, top + cellSize};
}

void drawGlyph(GlyphCanvas& canvas, FontKind kind, const GlyphBuffer& glyph) {
    drawGlyph(canvas, classicFormat(kind), glyph);
}

void drawGlyph(GlyphCanvas& canvas, const FontFormat& format, std::span<const std::uint8_t> glyph) {
    selectBrush(canvas.surface, canvas.background);
    // The whole area is cleared first, so the dots of an earlier, larger glyph do not remain.
    drawRectangle(canvas.surface, kGlyphArea);
    selectBrush(canvas.surface, canvas.foreground);

    const int cellSize = cellSizeFor(format);
    if (format.storage == GlyphStorage::Rows) {
        // A row's dots are its bytes' bits from bit 7 on: read them straight, as every update does.
        const std::uint32_t rowBytes = bytesPerLine(format);
        // x / 8 picks the byte and 0x80 >> (x % 8) the bit: dot 9 is bit 6 of the row's second
        // byte.
        for (std::uint32_t y = 0; y < format.height; ++y) {
            const std::uint8_t* row = glyph.data() + y * rowBytes;
            for (std::uint32_t x = 0; x < format.width; ++x)
                if ((row[x / 8] & (0x80u >> (x % 8))) != 0)
                    drawRectangle(canvas.surface, glyphCell(static_cast<int>(x), static_cast<int>(y), cellSize));
        }
    } else {
        // Every other storage layout asks dotAt for each dot.
        for (std::uint32_t y = 0; y < format.height; ++y)
            for (std::uint32_t x = 0; x < format.width; ++x)
                if (dotAt(format, glyph, x, y))
                    drawRectangle(canvas.surface, glyphCell(static_cast<int>(x), static_cast<int>(y), cellSize));
    }
    invalidateWithoutErase(canvas.window, kGlyphArea);
}

void paintFromCanvas(const GlyphCanvas& canvas) {
    paintWindowFromSurface(canvas.window, canvas.surface, Rect{0, 0, kCanvasWidth, kCanvasHeight});
}

void destroyGlyphCanvas(GlyphCanvas& canvas) {
    deleteCanvasSurface(canvas.surface);
    deleteBrush(canvas.background);
    deleteBrush(canvas.foreground);
    // The window pointer is kept; the freed handles are cleared to null.
    canvas = GlyphCanvas{canvas.window, nullptr, nullptr, nullptr};
}
