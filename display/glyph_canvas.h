#pragma once
// The glyph enlarged sixteen times: each dot a 16x16 cell, drawn off screen and copied to the
// window on paint, so the picture survives being covered.

#include "core/font_files.h"
#include "display/dialog_window.h"
#include "display/drawing_surface.h"

inline constexpr int kCanvasWidth = 260;
inline constexpr int kCanvasHeight = 286;
inline constexpr Rect kGlyphArea{1, 28, 257, 284};
inline constexpr int kCellSize = 16;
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

// The cell of dot column `column` and row `row` (0-15) within the glyph area.
Rect glyphCell(int column, int row);

// Clears the glyph area, draws a blue cell for every set bit of the glyph in the layout of `kind`,
// and asks the window to repaint the area.
void drawGlyph(GlyphCanvas& canvas, FontKind kind, const GlyphBuffer& glyph);

// Answers a paint request of the window from the canvas.
void paintFromCanvas(const GlyphCanvas& canvas);

// Deletes the canvas's drawing context, then the brushes it held.
void destroyGlyphCanvas(GlyphCanvas& canvas);
