#pragma once
// The drawing operations the glyph canvas needs, bound to the platform at link time: GDI in
// platform/win32/win32_drawing_surface.cpp (karunel.exe), pixels painted on a Qt widget in
// platform/qt/qt_drawing_surface.cpp (karunel), a 32-bit pixel buffer in
// platform/memory/memory_surface.cpp (tests and benchmarks).

#include <cstdint>

#include "display/dialog_window.h"

// Left and top inclusive, right and bottom exclusive, in pixels of the dialog's client area.
struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct CanvasSurface;  // an off-screen drawing context with its bitmap
struct CanvasBrush;    // a solid brush

// Makes an off-screen surface of the given size, compatible with the window's display.
CanvasSurface* createCanvasSurface(DialogWindow* window, int width, int height);

// The system's button-face colour as it is now.
Rgb buttonFaceColour();

// A solid brush of `colour`; it lives as long as the program.
CanvasBrush* createSolidBrush(Rgb colour);

// Makes `brush` the one that fills rectangles on `surface`.
void selectBrush(CanvasSurface* surface, CanvasBrush* brush);

// Makes a solid 1-pixel pen of `colour` the one that outlines rectangles on `surface`.
void selectOutlinePen(CanvasSurface* surface, Rgb colour);

// Draws `rect`: its outer ring of pixels with the pen, the inside with the brush.
void drawRectangle(CanvasSurface* surface, Rect rect);

// Asks the window to repaint `rect` later, without erasing its background first.
void invalidateWithoutErase(DialogWindow* window, Rect rect);

// Handles one paint request: copies the part of the region that needs paint lying within
// `surfaceBounds` from the surface to the window, at the same place.
void paintWindowFromSurface(DialogWindow* window, CanvasSurface* surface, Rect surfaceBounds);

// Deletes the surface's drawing context, its bitmap and its pen.
void deleteCanvasSurface(CanvasSurface* surface);

// Deletes a brush that no surface has selected any more.
void deleteBrush(CanvasBrush* brush);
