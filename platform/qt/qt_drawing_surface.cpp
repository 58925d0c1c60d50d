// The canvas's drawing operations on Qt: a surface is a QImage of the canvas's size in logical
// pixels, painted onto the dialog's canvas widget. On a screen of more than one device pixel per
// logical pixel the picture is scaled without smoothing, so each canvas pixel becomes a block of
// whole device pixels at 200 % and the dots stay sharp.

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

// The rows of the rectangle drawn last: its top and bottom row, and a row between them.
struct RowPatterns {
    std::vector<QRgb> edge;
    std::vector<QRgb> middle;
    QRgb pen = 0;
    QRgb brush = 0;
    bool leftEdge = false;
    bool rightEdge = false;
};

struct CanvasSurface {
    QImage image;
    QRgb pen = 0;
    QRgb brush = 0;
    RowPatterns rows;
};

struct CanvasBrush {
    QRgb colour;
};

namespace {

QRgb rgbOf(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }
QRect qRectOf(Rect rect) { return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

}  // namespace

CanvasSurface* createCanvasSurface(DialogWindow*, int width, int height) {
    auto* surface = new CanvasSurface{};
    surface->image = QImage(width, height, QImage::Format_RGB32);
    surface->image.fill(Qt::black);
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

void selectOutlinePen(CanvasSurface* surface, Rgb colour) { surface->pen = rgbOf(colour); }

// As GDI's Rectangle with a 1-pixel pen: the ring just inside the rectangle in the pen's colour,
// the rest in the brush's; the right and bottom edges are outside. Each pixel is written once:
// the two kinds of row are made once and copied, which keeps a 16-pixel cell about as cheap per
// pixel as the whole glyph area.
void drawRectangle(CanvasSurface* surface, Rect rect) {
    QImage& image = surface->image;
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, image.width());
    const int bottom = std::min(rect.bottom, image.height());
    if (left >= right || top >= bottom) return;
    const auto width = static_cast<std::size_t>(right - left);
    const bool leftEdge = left == rect.left;
    const bool rightEdge = right == rect.right;
    // A glyph is hundreds of rectangles of one kind in a row: their rows are made for the first.
    RowPatterns& rows = surface->rows;
    if (rows.edge.size() != width || rows.pen != surface->pen || rows.brush != surface->brush ||
        rows.leftEdge != leftEdge || rows.rightEdge != rightEdge) {
        rows.edge.assign(width, surface->pen);
        rows.middle.assign(width, surface->brush);
        if (leftEdge) rows.middle.front() = surface->pen;
        if (rightEdge) rows.middle.back() = surface->pen;
        rows.pen = surface->pen;
        rows.brush = surface->brush;
        rows.leftEdge = leftEdge;
        rows.rightEdge = rightEdge;
    }
    const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* row = reinterpret_cast<QRgb*>(image.bits()) + top * stride + left;
    const auto copyRows = [&](auto rowBytes) {
        for (int y = top; y < bottom; ++y, row += stride) {
            const bool edge = y == rect.top || y == rect.bottom - 1;
            std::memcpy(row, (edge ? rows.edge : rows.middle).data(), rowBytes);
        }
    };
    // A dot's cell is 16 pixels wide: copied with a size the compiler knows, it is a few stores.
    if (width == kCellSize)
        copyRows(std::integral_constant<std::size_t, kCellSize * sizeof(QRgb)>{});
    else
        copyRows(width * sizeof(QRgb));
}

void invalidateWithoutErase(DialogWindow* window, Rect rect) { window->canvasView->update(qRectOf(rect)); }

// Called while the canvas widget handles a paint event: the painter is clipped to the region that
// needs paint, so drawing the whole surface copies just that part.
void paintWindowFromSurface(DialogWindow* window, CanvasSurface* surface, Rect surfaceBounds) {
    QPainter painter(window->canvasView);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect bounds = qRectOf(surfaceBounds).intersected(surface->image.rect());
    painter.drawImage(bounds, surface->image, bounds);
}

void deleteCanvasSurface(CanvasSurface* surface) { delete surface; }

void deleteBrush(CanvasBrush* brush) { delete brush; }
