// The canvas's drawing operations on GDI: a surface is a memory DC holding a bitmap compatible
// with the dialog's display, a brush is an HBRUSH. The DC itself keeps track of its bitmap and
// pen, so the surface needs no record of its own.

#include "display/drawing_surface.h"

#include <windows.h>

#include <algorithm>

namespace {

HWND windowOf(DialogWindow* window) { return reinterpret_cast<HWND>(window); }
HDC contextOf(CanvasSurface* surface) { return reinterpret_cast<HDC>(surface); }
HBRUSH brushOf(CanvasBrush* brush) { return reinterpret_cast<HBRUSH>(brush); }
COLORREF colourRefOf(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace

CanvasSurface* createCanvasSurface(DialogWindow* window, int width, int height) {
    HDC windowContext = GetDC(windowOf(window));
    HDC context = CreateCompatibleDC(windowContext);
    SelectObject(context, CreateCompatibleBitmap(windowContext, width, height));
    ReleaseDC(windowOf(window), windowContext);
    return reinterpret_cast<CanvasSurface*>(context);
}

Rgb buttonFaceColour() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return Rgb{GetRValue(face), GetGValue(face), GetBValue(face)};
}

CanvasBrush* createSolidBrush(Rgb colour) {
    return reinterpret_cast<CanvasBrush*>(CreateSolidBrush(colourRefOf(colour)));
}

void selectBrush(CanvasSurface* surface, CanvasBrush* brush) { SelectObject(contextOf(surface), brushOf(brush)); }

void selectOutlinePen(CanvasSurface* surface, Rgb colour) {
    SelectObject(contextOf(surface), CreatePen(PS_SOLID, 1, colourRefOf(colour)));
}

void drawRectangle(CanvasSurface* surface, Rect rect) {
    Rectangle(contextOf(surface), rect.left, rect.top, rect.right, rect.bottom);
}

void invalidateWithoutErase(DialogWindow* window, Rect rect) {
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    InvalidateRect(windowOf(window), &area, FALSE);
}

// The client area is taller than the canvas; the rows below it are left to the dialog's own
// background rather than copied from outside the bitmap.
void paintWindowFromSurface(DialogWindow* window, CanvasSurface* surface, Rect surfaceBounds) {
    PAINTSTRUCT paint;
    HDC windowContext = BeginPaint(windowOf(window), &paint);
    const int left = std::max<int>(paint.rcPaint.left, surfaceBounds.left);
    const int top = std::max<int>(paint.rcPaint.top, surfaceBounds.top);
    const int right = std::min<int>(paint.rcPaint.right, surfaceBounds.right);
    const int bottom = std::min<int>(paint.rcPaint.bottom, surfaceBounds.bottom);
    if (left < right && top < bottom) {
        BitBlt(windowContext, left, top, right - left, bottom - top, contextOf(surface), left, top, SRCCOPY);
    }
    EndPaint(windowOf(window), &paint);
}

// The bitmap and the pen can only be deleted once no DC has them selected.
void deleteCanvasSurface(CanvasSurface* surface) {
    HDC context = contextOf(surface);
    HGDIOBJ bitmap = GetCurrentObject(context, OBJ_BITMAP);
    HGDIOBJ pen = GetCurrentObject(context, OBJ_PEN);
    DeleteDC(context);
    DeleteObject(bitmap);
    DeleteObject(pen);
}

void deleteBrush(CanvasBrush* brush) { DeleteObject(brushOf(brush)); }
