// The editor core with no toolkit: the shared editing cases run through a driver that calls the
// core as a front-end does, and what only the core's functions show.

#include <gtest/gtest.h>

#include <string>

#include "core/font_format.h"
#include "editor/font_editor.h"
#include "editor/glyph_positions.h"
#include "support/case_name.h"
#include "support/edit_cases.h"
#include "support/temp_dir.h"

namespace {

constexpr std::uint32_t kChs16Glyphs = 8836;

// A chs16 of every row, all paper, saved in the test's folder and open in the core, its dot editor
// 257 pixels square (16 pixels a dot) and its grid's viewport 800 x 600.
FontEditor openBlankChs16() {
    writeFile("chs16", Bytes(std::size_t{kChs16Glyphs} * 32, 0));
    auto opened = openFontDocument("chs16");
    FontEditor editor = makeFontEditor(std::move(std::get<FontDocument>(opened)));
    editor.dotViewWidth = editor.dotViewHeight = 257;
    setGridViewSize(editor, 800, 600);
    return editor;
}

// The core driven as the front-ends drive it: dots by the pixel at their centre.
struct CoreDriver : EditDriver {
    FontEditor editor = openBlankChs16();
    CopiedGlyphs copied;

    EditPoint centre(EditPoint dot) const {
        const Rect square = dotRect(editor, dot.x, dot.y);
        return {(square.left + square.right) / 2, (square.top + square.bottom) / 2};
    }
    void goTo(const char* text) override { goToText(editor, text); }
    void gridKey(EditKey key, bool shift) override {
        bool activated = false;
        ::gridKey(editor, key, {shift, false, false}, activated);
    }
    void dotKey(EditKey key) override { ::dotKey(editor, key, {}); }
    void toggleDot() override { toggleDotAtCursor(editor); }
    void stroke(EditPoint from, EditPoint to) override {
        dotPress(editor, centre(from).x, centre(from).y);
        dotPointerMove(editor, centre(to).x, centre(to).y);
        dotRelease(editor);
    }
    void undo() override { undoEdit(editor); }
    void redo() override { redoEdit(editor); }
    void copy() override { copied = copySelectedGlyphs(editor); }
    void paste() override { pasteGlyphs(editor, copied); }
    void save() override {
        if (saveFontDocument(editor.document, editor.document.path).saved) markSaved(editor);
    }
    const FontEditor& core() override { return editor; }
};

class CoreEditCases : public testing::TestWithParam<EditCase> {
protected:
    TempWorkingDir dir;
};

TEST_P(CoreEditCases, ShowWhatTheUserDid) {
    CoreDriver driver;
    const EditCase& row = GetParam();
    runEditSteps(driver, row);
    const FontEditor& editor = driver.core();
    EXPECT_EQ(editor.current, row.current);
    EXPECT_EQ(selectedGlyphs(editor).size(), row.selected);
    const GlyphDots dots = dotsInFont(editor.document.format, editor.document.bytes, row.glyph);
    EXPECT_EQ(dots.ink[static_cast<std::size_t>(row.dot.y * 16 + row.dot.x)] != 0, row.ink);
    EXPECT_EQ(isModified(editor), row.modified);
}

INSTANTIATE_TEST_SUITE_P(Shared, CoreEditCases, testing::ValuesIn(kEditCases), CaseName());

class EditorCore : public testing::Test {
protected:
    TempWorkingDir dir;
};

// A drag from (0, 0) to (15, 15) in one move leaves no gap: the 16 dots of the diagonal are ink,
// and no other; the stroke is one step.
TEST_F(EditorCore, FastDragDrawsTheWholeLine) {
    CoreDriver driver;
    driver.stroke({0, 0}, {15, 15});
    const FontEditor& editor = driver.core();
    const GlyphDots dots = dotsInFont(editor.document.format, editor.document.bytes, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(dots.ink[static_cast<std::size_t>(y * 16 + x)] != 0, x == y) << x << "," << y;
    EXPECT_EQ(editor.history.steps.size(), 1u);
    EXPECT_EQ(undoName(editor.history), "Draw");
}

// A change that grows a short font past its end is undone by shrinking it back, and redone by
// growing it again.
TEST_F(EditorCore, UndoShrinksAFontGrownByAChange) {
    FontDocument document;
    document.format = kChs16Format;
    document.bytes.assign(32, 0);  // only the first glyph
    FontEditor editor = makeFontEditor(std::move(document));
    goToGlyph(editor, 5);
    toggleDotAtCursor(editor);
    EXPECT_EQ(editor.document.bytes.size(), 6u * 32);
    ASSERT_TRUE(undoEdit(editor));
    EXPECT_EQ(editor.document.bytes.size(), 32u);
    ASSERT_TRUE(redoEdit(editor));
    EXPECT_EQ(editor.document.bytes.size(), 6u * 32);
    EXPECT_FALSE(redoEdit(editor));
}

// The grid at zoom 1 over a chs16: cells a pitch apart, the index under a point, scrolling that
// brings the last glyph into view and stays inside its range.
TEST_F(EditorCore, GridGeometryFollowsZoomAndScroll) {
    FontEditor editor = makeFontEditor(FontDocument{"", kChs16Format, "chs16", {}, std::nullopt});
    setGridViewSize(editor, 400, 300);
    setGridZoom(editor, 1);
    EXPECT_EQ(gridPitchX(editor), 17);
    const Rect second = gridCellRect(editor, 95);
    EXPECT_EQ(gridIndexAt(editor, second.left, second.top), 95u);
    goToGlyph(editor, 8835);
    const Rect last = gridCellRect(editor, 8835);
    EXPECT_GE(last.left, 0);
    EXPECT_LE(last.bottom, 300);
    const GridScrollRanges ranges = gridScrollRanges(editor);
    scrollGridTo(editor, ranges.maxX + 50, -5);
    EXPECT_EQ(editor.grid.scrollX, ranges.maxX);
    EXPECT_EQ(editor.grid.scrollY, 0);
}

// The other double-byte sets' grids are their rows of their cells, labelled by lead and trail byte:
// Big5's 157 a row (40-7E, then A1-FE), JIS X 0208's rows as JIS numbers them.
TEST(EditorGrid, DoubleByteSetsByTheirRows) {
    const FontFormat big5 = *readFontFormat("big5_16").format;
    EXPECT_EQ(gridShapeOf(big5).columns, 157u);
    EXPECT_EQ(gridShapeOf(big5).rows, 89u);
    EXPECT_EQ(rowLabel(big5, 3), "A4");
    EXPECT_EQ(columnLabel(big5, 62), "7E");
    EXPECT_EQ(columnLabel(big5, 63), "A1");
    const FontFormat jis = *readFontFormat("jis16").format;
    EXPECT_EQ(gridShapeOf(jis).columns, 94u);
    EXPECT_EQ(gridShapeOf(jis).rows, 84u);
    EXPECT_EQ(rowLabel(jis, 15), "30");
    EXPECT_EQ(columnLabel(jis, 0), "21");
}

}  // namespace
