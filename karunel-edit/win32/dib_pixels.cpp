/*
 * Keeps one 32-bit top-down DIB section selected into its own memory DC. The DIB grows only when a
 * larger size is asked for. Parts of it are handed out as PixelTargets for the core to draw into,
 * and it is blitted from that DC to a window. reserveDibPixels must succeed before dibTarget or
 * copyDibPixels is used, and releaseDibPixels undoes both the selection and the GDI objects.
 */
#include "karunel-edit/win32/dib_pixels.h"

bool reserveDibPixels(DibPixels& pixels, int width, int height) {
    // A smaller request reuses the larger DIB, so width and height stay the bitmap's real size and
    // not the last size asked for.
    if (pixels.bits && pixels.width >= width && pixels.height >= height) return true;
    releaseDibPixels(pixels);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first, as a PixelTarget has it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The old DIB is already released here, so a failure leaves `pixels` empty and the next call
    // tries again from nothing.
    if (!bitmap) return false;
    pixels.context = CreateCompatibleDC(nullptr);
    pixels.bitmap = bitmap;
    pixels.previous = SelectObject(pixels.context, bitmap);
    pixels.bits = static_cast<std::uint32_t*>(bits);
    pixels.width = width;
    pixels.height = height;
    return true;
}

PixelTarget dibTarget(const DibPixels& pixels, int x, int y, int width, int height) {
    // Rows are the whole DIB's width apart: a part at (10, 2) starts 2 * width + 10 pixels in,
    // whatever its own width.
    return PixelTarget{pixels.bits + static_cast<std::ptrdiff_t>(y) * pixels.width + x, pixels.width, width, height};
}

void copyDibPixels(const DibPixels& pixels, HDC target, const RECT& area, int sourceX, int sourceY) {
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, pixels.context, sourceX,
           sourceY, SRCCOPY);
}

void releaseDibPixels(DibPixels& pixels) {
    if (pixels.context) {
        SelectObject(pixels.context, pixels.previous);
        DeleteDC(pixels.context);
    }
    if (pixels.bitmap) DeleteObject(pixels.bitmap);
    // Reset to the empty state so that the next reserve always makes a new DIB.
    pixels = DibPixels{};
}

std::uint32_t systemPixelColour(int index) {
    const COLORREF colour = GetSysColor(index);
    return 0xFF000000u | (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
           GetBValue(colour);
}
