#pragma once
// The glyph enlarged: each dot a square cell, as large as lets the glyph fit the 256 x 256 glyph
// area (16 pixels for a 16-dot glyph), drawn off screen and copied to the window on paint, so the
// picture survives being covered.

#include "core/font_files.h"
#include "display/dialog_window.h"
#include "display/drawing_surface.h"

inline constexpr int kCanvasWidth = 260;
inline constexpr int kCanvasHeight = 286;
inline constexpr Rect kGlyphArea{1, 28, 257, 284};
inline constexpr int kCellSize = 16;  // for a 16-dot glyph
inline constexpr Rgb kInkColour{0, 0, 255};

struct GlyphCanvas {
    DialogWindow* window;
    CanvasSurface* surface;
    CanvasBrush* background;
    CanvasBrush* foreground;
};

// Makes the canvas for `window`, all in the button-face colour, with the pen that outlines every
// cell in that colour too.
GlyphCanvas createGlyphCanvas(DialogWindow* window);

// The side of a dot's cell for a glyph of `format`: the largest whole number of pixels that fits
// its longer side into the glyph area (16 dots: 16; 24: 10; 48: 5).
int cellSizeFor(const FontFormat& format);

// The cell of dot column `column` and row `row` (0-15) of a 16-dot glyph within the glyph area.
Rect glyphCell(int column, int row);

// The cell of dot column `column` and row `row`, `cellSize` pixels square, from the glyph area's
// top left corner.
Rect glyphCell(int column, int row, int cellSize);

// Clears the glyph area, draws a blue cell for every set bit of the glyph in the layout of `kind`,
// and asks the window to repaint the area.
void drawGlyph(GlyphCanvas& canvas, FontKind kind, const GlyphBuffer& glyph);

// drawGlyph for a glyph of `format` (glyphBytes(format) bytes at the start of `glyph`).
void drawGlyph(GlyphCanvas& canvas, const FontFormat& format, std::span<const std::uint8_t> glyph);

// Answers a paint request of the window from the canvas.
void paintFromCanvas(const GlyphCanvas& canvas);

// Deletes the canvas's drawing context, then the brushes it held.
void destroyGlyphCanvas(GlyphCanvas& canvas);
