// The shared editing cases (support/edit_cases.h) run over karunel-edit's Qt window, worked with
// the keys, the go-to field and the mouse as a user works it.

#include <QMouseEvent>

#include "edit_window_fixture.h"
#include "support/case_name.h"
#include "support/edit_cases.h"

namespace {

// Runs each shared editing case over the real Qt window: the class below answers every abstract
// step as a key click, a typed go-to, or a mouse drag on the open tab's grid or dot editor.
// runEditSteps calls these in the order the case lists. The test then checks the result against
// the font editor's core and the saved document. qtKeyOf turns the shared key names into Qt keys;
// EditKey::Other falls through to Qt::Key_unknown, a key no widget acts on.
Qt::Key qtKeyOf(EditKey key) {
    switch (key) {
        case EditKey::Left:
            return Qt::Key_Left;
        case EditKey::Right:
            return Qt::Key_Right;
        case EditKey::Up:
            return Qt::Key_Up;
        case EditKey::Down:
            return Qt::Key_Down;
        case EditKey::PageUp:
            return Qt::Key_PageUp;
        case EditKey::PageDown:
            return Qt::Key_PageDown;
        case EditKey::Home:
            return Qt::Key_Home;
        case EditKey::End:
            return Qt::Key_End;
        case EditKey::Enter:
            return Qt::Key_Return;
        case EditKey::Other:
            break;
    }
    return Qt::Key_unknown;
}

class WindowEditCases : public EditWindowTest, public testing::WithParamInterface<EditCase>, public EditDriver {
protected:
    void SetUp() override {
        EditWindowTest::SetUp();
        // The blank font is all zeros, so every dot starts clear and any ink a case finds comes
        // from its own steps. Its size is kChs16Glyphs glyphs of 32 bytes each.
        writeFile("blank16", Bytes(std::size_t{kChs16Glyphs} * 32, 0));
        tab = &open("blank16");
    }

    void goTo(const char* text) override { typeGoTo(QString::fromUtf8(text)); }
    void gridKey(EditKey key, bool shift) override {
        // Focus is set before each click, so the key reaches the grid rather than whichever widget
        // had focus after the last step.
        tab->grid().setFocus();
        QTest::keyClick(&tab->grid(), qtKeyOf(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    void dotKey(EditKey key) override {
        tab->editor().setFocus();
        QTest::keyClick(&tab->editor(), qtKeyOf(key));
    }
    void toggleDot() override { keys(QKeySequence(Qt::Key_Space)); }
    void stroke(EditPoint from, EditPoint to) override {
        DotEditor& editor = tab->editor();
        // Each dot's screen position is the centre of its rectangle in the editor, so the press
        // and release land inside the intended dots.
        const QPoint start = editor.dotRect(from.x, from.y).center(), end = editor.dotRect(to.x, to.y).center();
        QTest::mousePress(&editor, Qt::LeftButton, {}, start);
        // The move is built by hand so that it carries the left button as held, which turns the
        // press into a drag across the dots between start and end.
        QMouseEvent move(QEvent::MouseMove, end, editor.mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &move);
        QTest::mouseRelease(&editor, Qt::LeftButton, {}, end);
    }
    void undo() override { keys(QKeySequence(Qt::CTRL | Qt::Key_Z)); }
    void redo() override { keys(QKeySequence(Qt::CTRL | Qt::Key_Y)); }
    void copy() override { keys(QKeySequence(Qt::CTRL | Qt::Key_C)); }
    void paste() override { keys(QKeySequence(Qt::CTRL | Qt::Key_V)); }
    void save() override { keys(QKeySequence(Qt::CTRL | Qt::Key_S)); }
    const FontEditor& core() override { return tab->core(); }

    FontTab* tab = nullptr;
};

TEST_P(WindowEditCases, ShowWhatTheUserDid) {
    const EditCase& row = GetParam();
    runEditSteps(*this, row);
    EXPECT_EQ(tab->core().current, row.current);
    EXPECT_EQ(selectedGlyphs(tab->core()).size(), row.selected);
    const GlyphDots dots = dotsInFont(tab->document().format, tab->document().bytes, row.glyph);
    // The dot's index is y * 16 + x, with 16 dots to a row. For example, the dot (3, 2) is
    // ink[35].
    EXPECT_EQ(dots.ink[static_cast<std::size_t>(row.dot.y * 16 + row.dot.x)] != 0, row.ink);
    EXPECT_EQ(tab->isModified(), row.modified);
    EXPECT_EQ(window.isWindowModified(), row.modified);  // the title's mark
}

INSTANTIATE_TEST_SUITE_P(Shared, WindowEditCases, testing::ValuesIn(kEditCases), CaseName());

}  // namespace
