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

#include "display/drawing_surface.h"
#include "platform/qt/qt_dialog.h"

struct CanvasSurface {
    QImage image;
    QRgb pen = 0;
    QRgb brush = 0;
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
// the rest in the brush's; the right and bottom edges are outside. Each pixel is written once,
// row by row.
void drawRectangle(CanvasSurface* surface, Rect rect) {
    QImage& image = surface->image;
    const QRect outer = qRectOf(rect);
    const QRect clipped = outer.intersected(image.rect());
    if (clipped.isEmpty()) return;
    const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* row = reinterpret_cast<QRgb*>(image.bits()) + clipped.top() * stride;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y, row += stride) {
        QRgb* const first = row + clipped.left();
        QRgb* const end = row + clipped.right() + 1;
        if (y == outer.top() || y == outer.bottom()) {
            std::fill(first, end, surface->pen);
            continue;
        }
        std::fill(first, end, surface->brush);
        if (clipped.left() == outer.left()) *first = surface->pen;
        if (clipped.right() == outer.right()) *(end - 1) = surface->pen;
    }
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
