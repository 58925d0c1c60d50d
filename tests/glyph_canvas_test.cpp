// The rasteriser, pixel by pixel, on the in-memory surface.

#include <gtest/gtest.h>

#include "support/case_name.h"

#include "display/glyph_canvas.h"
#include "platform/memory/memory_dialog.h"
#include "platform/memory/memory_surface.h"

namespace {

const std::uint32_t kFace = packRgb(kClassicButtonFace);
const std::uint32_t kBlue = packRgb(kInkColour);

struct Dot {
    int column;
    int row;
};

class GlyphCanvasTest : public testing::Test {
protected:
    GlyphCanvasTest() : canvas(createGlyphCanvas(&dialog)) {}
    ~GlyphCanvasTest() override { destroyGlyphCanvas(canvas); }

    const PixelImage& pixels() const { return surfacePixels(canvas.surface); }

    // The canvas a correct rasteriser gives for these dots: blue 14x14 inside every dot's cell.
    PixelImage expectedWith(std::initializer_list<Dot> dots) const {
        PixelImage image{kCanvasWidth, kCanvasHeight,
                         std::vector<std::uint32_t>(std::size_t(kCanvasWidth) * kCanvasHeight, kFace)};
        for (Dot dot : dots) {
            for (int y = 16 * dot.row + 29; y <= 16 * dot.row + 42; ++y) {
                for (int x = 16 * dot.column + 2; x <= 16 * dot.column + 15; ++x) {
                    image.pixels[std::size_t(y) * kCanvasWidth + x] = kBlue;
                }
            }
        }
        return image;
    }

    // Reports the first pixel that differs, which says more than a whole-image mismatch.
    void expectCanvas(const PixelImage& expected) const {
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                ASSERT_EQ(pixelAt(pixels(), x, y), pixelAt(expected, x, y)) << "at " << x << "," << y;
            }
        }
    }

    DialogWindow dialog;
    GlyphCanvas canvas;
};

// A new canvas is all background, before any glyph is drawn.
TEST_F(GlyphCanvasTest, StartsInBackgroundColour) { expectCanvas(expectedWith({})); }

struct DotCase {
    const char* name;
    FontKind kind;
    int byte;
    std::uint8_t value;
    Dot dot;
};

class SingleDot : public GlyphCanvasTest, public testing::WithParamInterface<DotCase> {};

// One set bit gives exactly one cell: a background ring and a 14x14 blue inside.
TEST_P(SingleDot, DrawsOneCell) {
    const DotCase& c = GetParam();
    GlyphBuffer glyph{};
    glyph[std::size_t(c.byte)] = c.value;
    drawGlyph(canvas, c.kind, glyph);
    expectCanvas(expectedWith({c.dot}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleDot,
                         testing::Values(DotCase{"Asc16TopLeft", FontKind::Asc16, 0, 0x80, {0, 0}},
                                         DotCase{"Asc16RightmostOfRow", FontKind::Asc16, 0, 0x01, {7, 0}},
                                         DotCase{"Asc16BottomRow", FontKind::Asc16, 15, 0x10, {3, 15}},
                                         DotCase{"Chs16TopRight", FontKind::Chs16, 1, 0x01, {15, 0}},
                                         DotCase{"Chs16BottomRight", FontKind::Chs16, 31, 0x01, {15, 15}},
                                         DotCase{"Chs16LeftHalf", FontKind::Chs16, 30, 0x80, {0, 15}},
                                         DotCase{"Chs16RightHalfLeftmost", FontKind::Chs16, 3, 0x80, {8, 1}}),
                         CaseName());

// The cell geometry at the corners named in the tool's layout.
TEST_F(GlyphCanvasTest, CornerCellsSitOnTheGrid) {
    GlyphBuffer glyph{};
    glyph[0] = 0x80;
    drawGlyph(canvas, FontKind::Asc16, glyph);
    EXPECT_EQ(pixelAt(pixels(), 1, 28), kFace);   // outline corner
    EXPECT_EQ(pixelAt(pixels(), 16, 43), kFace);  // outline opposite corner
    EXPECT_EQ(pixelAt(pixels(), 2, 29), kBlue);
    EXPECT_EQ(pixelAt(pixels(), 15, 42), kBlue);
    EXPECT_EQ(pixelAt(pixels(), 16, 42), kFace);
    EXPECT_EQ(pixelAt(pixels(), 15, 43), kFace);
}

// Neighbouring dots stay apart by a 2-pixel gap, and the full glyph fills only the glyph area.
TEST_F(GlyphCanvasTest, FullInkGlyphIsAGridOfSquares) {
    GlyphBuffer glyph;
    glyph.fill(0xFF);
    drawGlyph(canvas, FontKind::Chs16, glyph);
    PixelImage expected = expectedWith({});
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const PixelImage one = expectedWith({{c, r}});
            for (std::size_t i = 0; i < one.pixels.size(); ++i)
                if (one.pixels[i] == kBlue) expected.pixels[i] = kBlue;
        }
    expectCanvas(expected);
    EXPECT_EQ(pixelAt(pixels(), 15, 29), kBlue);
    EXPECT_EQ(pixelAt(pixels(), 16, 29), kFace);
    EXPECT_EQ(pixelAt(pixels(), 17, 29), kFace);
    EXPECT_EQ(pixelAt(pixels(), 18, 29), kBlue);
}

// Asc16 uses bytes 0-15 only: the second half of an earlier Chs16 glyph is not drawn, and a
// new glyph wipes the old one.
TEST_F(GlyphCanvasTest, Asc16IgnoresTheSecondHalf) {
    GlyphBuffer glyph;
    glyph.fill(0xFF);
    drawGlyph(canvas, FontKind::Chs16, glyph);
    std::fill(glyph.begin(), glyph.begin() + 16, std::uint8_t{0});
    glyph[0] = 0x80;
    drawGlyph(canvas, FontKind::Asc16, glyph);
    expectCanvas(expectedWith({{0, 0}}));
}

// Drawing asks for a repaint of the glyph area only; the paint copies it to the window, and a
// later paint (uncovering) restores it without drawing again.
TEST_F(GlyphCanvasTest, PaintCopiesTheCanvasToTheWindow) {
    GlyphBuffer glyph{};
    glyph[1] = 0x01;
    drawGlyph(canvas, FontKind::Chs16, glyph);
    ASSERT_TRUE(dialog.client.needsPaint);
    EXPECT_EQ(dialog.client.invalid.left, 1);
    EXPECT_EQ(dialog.client.invalid.top, 28);
    EXPECT_EQ(dialog.client.invalid.right, 257);
    EXPECT_EQ(dialog.client.invalid.bottom, 284);
    paintFromCanvas(canvas);
    EXPECT_EQ(pixelAt(dialog.client.image, 242, 29), kBlue);

    std::fill(dialog.client.image.pixels.begin(), dialog.client.image.pixels.end(), 0u);
    invalidateWithoutErase(&dialog, Rect{0, 0, kDialogClientWidth, kDialogClientHeight});
    paintFromCanvas(canvas);
    EXPECT_EQ(pixelAt(dialog.client.image, 242, 29), kBlue);
    EXPECT_EQ(pixelAt(dialog.client.image, 0, 0), kFace);
    // Below the canvas the window keeps its own pixels: nothing is copied from outside it.
    EXPECT_EQ(pixelAt(dialog.client.image, 10, 300), 0u);
}

}  // namespace
