// The Qt surface draws a rectangle as GDI's Rectangle does with a 1-pixel pen, whatever its size
// and wherever it lies: the glyph canvas only draws whole cells and the glyph area, so rectangles
// of other heights and those the surface's edges clip are shown here.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <ostream>

#include "display/drawing_surface.h"
#include "platform/qt/qt_dialog.h"
#include "support/case_name.h"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 14;
constexpr Rgb kPen{10, 20, 30};
constexpr Rgb kBrush{0, 0, 255};

// A widget that shows the surface as the canvas widget does.
class SurfaceView : public QWidget {
public:
    DialogWindow window;
    CanvasSurface* surface = createCanvasSurface(&window, kWidth, kHeight);

    SurfaceView() {
        window.canvasView = this;
        resize(kWidth, kHeight);
    }
    ~SurfaceView() override { deleteCanvasSurface(surface); }

protected:
    void paintEvent(QPaintEvent*) override { paintWindowFromSurface(&window, surface, Rect{0, 0, kWidth, kHeight}); }
};

QRgb rgbOf(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }

// What the surface holds after `rect` is drawn on a new one (all black): pen on the rectangle's
// outer ring, brush inside it, and only where it lies on the surface.
QRgb expectedAt(int x, int y, Rect rect, Rgb brush) {
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return qRgb(0, 0, 0);
    const bool ring = x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1;
    return rgbOf(ring ? kPen : brush);
}

struct RectangleCase {
    const char* name;
    Rect rect;
    Rgb brush;
};

// A failing row is named by its name alone.
void PrintTo(const RectangleCase& c, std::ostream* out) { *out << c.name; }

class QtSurfaceRectangle : public testing::TestWithParam<RectangleCase> {};

TEST_P(QtSurfaceRectangle, PenRingAroundBrush) {
    const RectangleCase& c = GetParam();
    SurfaceView view;
    CanvasBrush* brush = createSolidBrush(c.brush);
    selectOutlinePen(view.surface, kPen);
    selectBrush(view.surface, brush);
    drawRectangle(view.surface, c.rect);
    const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int scale = static_cast<int>(view.devicePixelRatioF() + 0.5);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(picture.pixel(x * scale, y * scale), expectedAt(x, y, c.rect, c.brush)) << "at " << x << "," << y;
        }
    }
    deleteBrush(brush);
}

INSTANTIATE_TEST_SUITE_P(Table, QtSurfaceRectangle,
                         testing::Values(RectangleCase{"Cell", Rect{3, 2, 19, 12},
                                                       kBrush},  // 16 wide, as a glyph's dot
                                         RectangleCase{"Wide", Rect{1, 1, 23, 13}, kBrush},
                                         RectangleCase{"OnePixelHigh", Rect{2, 5, 9, 6}, kBrush},
                                         RectangleCase{"TwoPixelsHigh", Rect{2, 5, 9, 7}, kBrush},
                                         RectangleCase{"OnePixelWide", Rect{4, 2, 5, 9}, kBrush},
                                         RectangleCase{"ClippedLeftAndTop", Rect{-3, -2, 6, 5}, kBrush},
                                         RectangleCase{"ClippedRightAndBottom", Rect{15, 8, 31, 24}, kBrush},
                                         RectangleCase{"OnlyItsBottomRowShows", Rect{4, -5, 20, 1}, kBrush},
                                         RectangleCase{"OnlyItsTopRowShows", Rect{4, 13, 20, 29}, kBrush},
                                         RectangleCase{"OutsideTheSurface", Rect{30, 2, 40, 9}, kBrush},
                                         RectangleCase{"OneColour", Rect{2, 3, 20, 11}, kPen}),
                         CaseName());

// Rectangles one after another, of several widths and clippings: each keeps to its own pixels.
TEST(QtSurface, RectanglesOneAfterAnother) {
    SurfaceView view;
    CanvasBrush* brush = createSolidBrush(kBrush);
    selectOutlinePen(view.surface, kPen);
    selectBrush(view.surface, brush);
    const Rect rects[] = {{0, 0, 16, 16}, {-2, 3, 14, 6}, {20, 1, 22, 13}, {18, 8, 34, 12}};
    for (const Rect& rect : rects) drawRectangle(view.surface, rect);
    const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int scale = static_cast<int>(view.devicePixelRatioF() + 0.5);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            QRgb expected = qRgb(0, 0, 0);
            for (const Rect& rect : rects) {
                const QRgb drawn = expectedAt(x, y, rect, kBrush);
                if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) expected = drawn;
            }
            ASSERT_EQ(picture.pixel(x * scale, y * scale), expected) << "at " << x << "," << y;
        }
    }
    deleteBrush(brush);
}

}  // namespace
