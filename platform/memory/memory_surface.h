#pragma once
// The drawing operations on 32-bit pixels in memory (0x00RRGGBB), for tests, the fuzzer and the
// benchmarks: the canvas draws exactly as on the screen and the result can be saved as a picture.

#include <cstdint>
#include <string>
#include <vector>

#include "display/drawing_surface.h"

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The classic Windows button face, which the in-memory surface reports as COLOR_BTNFACE.
inline constexpr Rgb kClassicButtonFace{212, 208, 200};

// 0x00RRGGBB.
std::uint32_t packRgb(Rgb colour);

// The pixel at (x, y).
std::uint32_t pixelAt(const PixelImage& image, int x, int y);

// The pixels of an in-memory surface made by createCanvasSurface.
const PixelImage& surfacePixels(const CanvasSurface* surface);

// What a window keeps for painting: its client pixels and the region waiting for paint.
struct MemoryClientArea {
    PixelImage image;
    bool needsPaint = false;
    Rect invalid{0, 0, 0, 0};
};

// Makes a client area of the given size, all in `background`.
MemoryClientArea makeClientArea(int width, int height, Rgb background);

// The client area of an in-memory dialog window (defined by the in-memory dialog).
MemoryClientArea& clientAreaOf(DialogWindow* window);
