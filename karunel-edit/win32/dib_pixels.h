#pragma once
// 32-bit pixels that GDI can copy: a top-down DIB section selected into a memory DC, which the
// editor core draws into through a PixelTarget and a paint handler copies to the window.

#include <windows.h>

#include "display/pixel_target.h"

struct DibPixels {
    HDC context = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
};

// Makes `pixels` at least `width` x `height` (a new DIB when it is smaller); false when GDI has no
// room for it. The pixels' content is left undefined.
bool reserveDibPixels(DibPixels& pixels, int width, int height);
// The part at (`x`, `y`) of `width` x `height` of the pixels, to draw into.
PixelTarget dibTarget(const DibPixels& pixels, int x, int y, int width, int height);
// Copies the part `area` of the pixels to the same place of `target`.
void copyDibPixels(const DibPixels& pixels, HDC target, const RECT& area, int sourceX, int sourceY);
void releaseDibPixels(DibPixels& pixels);
// The system colour `index` as the 0xAARRGGBB the core draws with.
std::uint32_t systemPixelColour(int index);
