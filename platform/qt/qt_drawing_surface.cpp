// The canvas's drawing operations on Qt: a surface is 32-bit pixels in memory (as a QImage of
// Format_RGB32 holds them) of the canvas's size in logical pixels, painted onto the canvas widget.
// On a screen of more than one device pixel per logical pixel the picture is scaled without
// smoothing, so each canvas pixel becomes a block of whole device pixels at 200 % and the dots
// stay sharp.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "display/drawing_surface.h"
#include "display/glyph_canvas.h"
#include "platform/qt/qt_dialog.h"

// A rectangle's rows between its top and bottom one: brush, with pen at each edge that clipping
// left. Kept from one rectangle to the next, since a glyph is up to 256 cells of one width and
// colour.
struct MiddleRow {
    std::vector<QRgb> pixels;
    QRgb pen = 0;
    QRgb brush = 0;
    bool leftEdge = false;
    bool rightEdge = false;
};

struct CanvasSurface {
    int width = 0;
    int height = 0;
    std::vector<QRgb> pixels;  // row after row, `width` pixels each
    QRgb pen = 0;
    QRgb brush = 0;
    // A row of the surface's width in the pen's colour, made when the pen is selected: whatever
    // the rectangle, its top and bottom row are the start of this one.
    std::vector<QRgb> edgeRow;
    MiddleRow middleRow;
};

struct CanvasBrush {
    QRgb colour;
};

namespace {

QRgb rgbOf(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }
QRect qRectOf(Rect rect) { return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

Rect intersect(Rect a, Rect b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool isEmpty(Rect r) { return r.left >= r.right || r.top >= r.bottom; }

// The two kinds of row of a rectangle: `edge` all pen (its top and bottom row), `middle` the rows
// between, brush with pen at each edge that clipping left.
struct RectangleRows {
    const QRgb* edge;
    const QRgb* middle;
};

// The rows of `rect` as `clipped` leaves it, in the surface's pen and brush. A rectangle of one
// colour (the glyph area's clear) is all edge rows; another's middle row is made again only when
// it differs from the last one.
RectangleRows rowsOf(CanvasSurface& surface, Rect rect, Rect clipped) {
    if (surface.brush == surface.pen) return RectangleRows{surface.edgeRow.data(), surface.edgeRow.data()};
    MiddleRow& row = surface.middleRow;
    const auto width = static_cast<std::size_t>(clipped.right - clipped.left);
    const bool leftEdge = clipped.left == rect.left;
    const bool rightEdge = clipped.right == rect.right;
    if (row.pixels.size() != width || row.pen != surface.pen || row.brush != surface.brush ||
        row.leftEdge != leftEdge || row.rightEdge != rightEdge) [[unlikely]] {
        row.pixels.assign(width, surface.brush);
        if (leftEdge) row.pixels.front() = surface.pen;
        if (rightEdge) row.pixels.back() = surface.pen;
        row.pen = surface.pen;
        row.brush = surface.brush;
        row.leftEdge = leftEdge;
        row.rightEdge = rightEdge;
    }
    return RectangleRows{surface.edgeRow.data(), row.pixels.data()};
}

// Copies `rowBytes` of `pattern` into `count` rows from `row` on, `stride` pixels apart, and
// returns the row after them. `RowBytes` is std::size_t, or a std::integral_constant where the
// width is known when compiling: then a row's copy is a few stores rather than a call. Out of line
// and with restrict pointers, so that the compiler may keep a cell's row in registers rather than
// read it again for every row.
template <typename RowBytes>
[[gnu::noinline]] QRgb* copyRows(QRgb* __restrict row, std::size_t stride, int count, const QRgb* __restrict pattern,
                                 RowBytes rowBytes) {
    for (; count > 0; --count, row += stride) std::memcpy(row, pattern, rowBytes);
    return row;
}

// Writes the rows of `rect` that `clipped` leaves: its top and bottom row from the edge row (a
// rectangle one pixel high has only the top one), those between from the middle row.
template <typename RowBytes>
void drawRows(CanvasSurface& surface, Rect rect, Rect clipped, RectangleRows rows, RowBytes rowBytes) {
    const auto stride = static_cast<std::size_t>(surface.width);
    QRgb* row = surface.pixels.data() + clipped.top * stride + clipped.left;
    if (clipped.top == rect.top) {
        std::memcpy(row, rows.edge, rowBytes);
        row += stride;
    }
    const int middleTop = std::max(clipped.top, rect.top + 1);
    const int middleBottom = std::min(clipped.bottom, rect.bottom - 1);
    row = copyRows(row, stride, middleBottom - middleTop, rows.middle, rowBytes);
    if (clipped.bottom == rect.bottom && rect.bottom - 1 > rect.top) std::memcpy(row, rows.edge, rowBytes);
}

}  // namespace

CanvasSurface* createCanvasSurface(DialogWindow*, int width, int height) {
    auto* surface = new CanvasSurface{};
    surface->width = width;
    surface->height = height;
    surface->pixels.assign(std::size_t(width) * height, qRgb(0, 0, 0));
    surface->edgeRow.assign(width, surface->pen);
    return surface;
}

// The face Qt paints the dialog with: on Windows the button face is the dialog's face, and the
// glyph area is meant to lie on it unseen.
Rgb buttonFaceColour() {
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Window);
    return Rgb{static_cast<std::uint8_t>(face.red()), static_cast<std::uint8_t>(face.green()),
               static_cast<std::uint8_t>(face.blue())};
}

CanvasBrush* createSolidBrush(Rgb colour) { return new CanvasBrush{rgbOf(colour)}; }

void selectBrush(CanvasSurface* surface, CanvasBrush* brush) { surface->brush = brush->colour; }

void selectOutlinePen(CanvasSurface* surface, Rgb colour) {
    surface->pen = rgbOf(colour);
    surface->edgeRow.assign(surface->width, surface->pen);
}

// As GDI's Rectangle with a 1-pixel pen: the ring just inside the rectangle in the pen's colour,
// the rest in the brush's; the right and bottom edges are outside. Each pixel is written once, a
// row at a time from the rectangle's two kinds of row.
void drawRectangle(CanvasSurface* surface, Rect rect) {
    const Rect clipped = intersect(rect, Rect{0, 0, surface->width, surface->height});
    if (isEmpty(clipped)) return;
    const RectangleRows rows = rowsOf(*surface, rect, clipped);
    const auto width = static_cast<std::size_t>(clipped.right - clipped.left);
    // A glyph's cells are all of one width.
    if (width == kCellSize)
        drawRows(*surface, rect, clipped, rows, std::integral_constant<std::size_t, kCellSize * sizeof(QRgb)>{});
    else
        drawRows(*surface, rect, clipped, rows, width * sizeof(QRgb));
}

void invalidateWithoutErase(DialogWindow* window, Rect rect) { window->canvasView->update(qRectOf(rect)); }

// Called while the canvas widget handles a paint event: the painter is clipped to the region that
// needs paint, so drawing the whole surface copies just that part.
void paintWindowFromSurface(DialogWindow* window, CanvasSurface* surface, Rect surfaceBounds) {
    const QImage image(reinterpret_cast<const uchar*>(surface->pixels.data()), surface->width, surface->height,
                       surface->width * qsizetype{sizeof(QRgb)}, QImage::Format_RGB32);
    QPainter painter(window->canvasView);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect bounds = qRectOf(surfaceBounds).intersected(image.rect());
    painter.drawImage(bounds, image, bounds);
}

void deleteCanvasSurface(CanvasSurface* surface) { delete surface; }

void deleteBrush(CanvasBrush* brush) { delete brush; }
