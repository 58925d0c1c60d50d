#include "display/glyph_canvas.h"

GlyphCanvas createGlyphCanvas(DialogWindow* window) {
    const Rgb face = buttonFaceColour();
    GlyphCanvas canvas{window, createCanvasSurface(window, kCanvasWidth, kCanvasHeight), createSolidBrush(face),
                       nullptr};
    selectBrush(canvas.surface, canvas.background);
    // The pen stays selected for good: every cell keeps a 1-pixel ring of background around its
    // ink, which is what makes the dots read as a grid.
    selectOutlinePen(canvas.surface, face);
    drawRectangle(canvas.surface, Rect{0, 0, kCanvasWidth, kCanvasHeight});
    canvas.foreground = createSolidBrush(kInkColour);
    return canvas;
}

Rect glyphCell(int column, int row) {
    const int left = kGlyphArea.left + kCellSize * column;
    const int top = kGlyphArea.top + kCellSize * row;
    return Rect{left, top, left + kCellSize, top + kCellSize};
}

void drawGlyph(GlyphCanvas& canvas, FontKind kind, const GlyphBuffer& glyph) {
    selectBrush(canvas.surface, canvas.background);
    drawRectangle(canvas.surface, kGlyphArea);
    selectBrush(canvas.surface, canvas.foreground);

    // Asc16: byte r is row r. Chs16: byte k is row k/2, its left half when k is even.
    const int bytesPerRow = kind == FontKind::Chs16 ? 2 : 1;
    const int byteCount = 16 * bytesPerRow;
    for (int k = 0; k < byteCount; ++k) {
        const int row = k / bytesPerRow;
        const int firstColumn = 8 * (k % bytesPerRow);
        for (int bit = 0; bit < 8; ++bit) {
            if (glyph[k] & (0x80 >> bit)) drawRectangle(canvas.surface, glyphCell(firstColumn + bit, row));
        }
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
    canvas = GlyphCanvas{canvas.window, nullptr, nullptr, nullptr};
}
