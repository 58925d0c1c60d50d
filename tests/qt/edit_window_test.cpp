// karunel-edit's window offscreen, worked with keys and the mouse: the grid, go-to, selection,
// editing, undo, and saving. Each test builds its own small fonts in a folder of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/glyph_edit.h"
#include "edit_window_fixture.h"
#include "karunel-edit/qt/edit_window.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A GB2312 font is its rows of 94 cells and a single-byte one 16 x 16; the cell under a point is
// the position drawn there, and the row and column labels are the code's bytes.
TEST_F(EditWindowTest, GridLaysOutEachCharacterSet) {
    writeFile("Asc16", patternFont(FontKind::Asc16, 256));
    FontTab& hanzi = open("chs16");
    EXPECT_EQ(hanzi.document().formatName, "chs16");
    EXPECT_EQ(gridShapeOf(hanzi.document().format).columns, 94u);
    EXPECT_EQ(gridShapeOf(hanzi.document().format).rows, 94u);
    EXPECT_EQ(rowLabel(hanzi.document().format, kAh / 94), "B0");
    EXPECT_EQ(columnLabel(hanzi.document().format, 93), "FE");
    const QRect second = hanzi.grid().cellRect(95);
    EXPECT_EQ(hanzi.grid().indexAt(second.center()), 95u);
    EXPECT_EQ(second.top(), hanzi.grid().cellRect(94).top());
    EXPECT_GT(second.top(), hanzi.grid().cellRect(1).top());

    FontTab& ascii = open("Asc16");
    EXPECT_EQ(gridShapeOf(ascii.document().format).columns, 16u);
    EXPECT_EQ(gridShapeOf(ascii.document().format).rows, 16u);
    EXPECT_EQ(rowLabel(ascii.document().format, 4), "40");
    EXPECT_EQ(describePosition(ascii.document().format, 0x41), "A  0x41  #65");
    EXPECT_EQ(describePosition(hanzi.document().format, kAh), "啊  B0A1  #1410");
    // A1A0 is no code; AAA1 is a code GB2312 leaves empty.
    EXPECT_TRUE(isUnassignedGb2312(hanzi.document().format, 9 * 94));
    EXPECT_FALSE(isUnassignedGb2312(hanzi.document().format, kAh));
}

// The grid paints the cells the window shows and no more, at 1:1 and zoomed, wherever it is
// scrolled; the pixels of a glyph's dots are its ink.
TEST_F(EditWindowTest, GridPaintsOnlyTheVisibleCells) {
    FontTab& tab = open("chs16");
    for (const int zoom : {1, 3}) {
        setGridZoom(tab.core(), zoom);
        for (const std::uint32_t index : {0u, kAh, 8835u}) {
            goToGlyph(tab.core(), index);
            tab.grid().viewport()->repaint();
            const QSize view = tab.grid().viewport()->size();
            const int columns = view.width() / (16 * zoom + 1) + 2, rows = view.height() / (16 * zoom + 1) + 2;
            EXPECT_GT(tab.grid().cellsPainted(), 0u);
            EXPECT_LE(tab.grid().cellsPainted(), static_cast<std::uint32_t>(columns * rows)) << zoom << " " << index;
        }
    }
    // Glyph 1's bytes are all 8 (patternByte): dot 4 of each row is ink, dot 0 paper; glyph 2 is
    // selected alone, so glyph 1 is drawn black on white, the line left of it grey.
    for (const int zoom : {1, 2}) {
        setGridZoom(tab.core(), zoom);
        goToGlyph(tab.core(), 0);  // scrolled to the start
        goToGlyph(tab.core(), 2);
        const QImage shot = tab.grid().viewport()->grab().toImage();
        const QRect cell = tab.grid().cellRect(1);
        const double scale = shot.devicePixelRatio();
        const auto pixel = [&](int x, int y) {
            return shot.pixel(int((cell.left() + x) * scale), int((cell.top() + y) * scale));
        };
        EXPECT_EQ(pixel(4 * zoom, 15 * zoom), qRgb(0, 0, 0)) << zoom;
        EXPECT_EQ(pixel(0, 0), qRgb(255, 255, 255)) << zoom;
        EXPECT_EQ(pixel(-1, 0), qRgb(0xB8, 0xB8, 0xB8)) << zoom;
    }
}

// A position without ink is shaded; one GB2312 leaves empty is shaded apart and crossed out.
TEST_F(EditWindowTest, GridShadesEmptyPositionsAndMarksThoseGb2312LeavesEmpty) {
    writeFile("blank", Bytes(std::size_t{kChs16Glyphs} * 32, 0));
    FontTab& tab = open("blank");
    setGridZoom(tab.core(), 1);
    goToGlyph(tab.core(), 0);    // scrolled to the start
    goToGlyph(tab.core(), 190);  // row A3: neither cell below is selected
    const QImage shot = tab.grid().viewport()->grab().toImage();
    const double scale = shot.devicePixelRatio();
    const auto pixel = [&](std::uint32_t index, int x, int y) {
        const QRect cell = tab.grid().cellRect(index);
        return shot.pixel(int((cell.left() + x) * scale), int((cell.top() + y) * scale));
    };
    // A1A1 is GB2312's ideographic space; A2A1 is a code GB2312 leaves empty.
    EXPECT_EQ(pixel(0, 1, 0), qRgb(0xE4, 0xE4, 0xE4));
    EXPECT_EQ(pixel(0, 8, 8), qRgb(0xE4, 0xE4, 0xE4));
    EXPECT_EQ(pixel(94, 1, 0), qRgb(0xF2, 0xD4, 0xD4));
    EXPECT_EQ(pixel(94, 8, 8), qRgb(0xC8, 0x90, 0x90));
}

// Scrolling through every position paints a screenful at a time and keeps the process's memory
// where it was.
TEST_F(EditWindowTest, ScrollingThroughEveryPositionKeepsMemoryFlat) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the resident size grows by design";
#endif
    writeFile("full", patternFont(FontKind::Chs16, 8836));
    FontTab& tab = open("full", "chs16");
    setGridZoom(tab.core(), 1);
    const auto residentKiB = [] {
        std::ifstream status("/proc/self/statm");
        long size = 0, resident = 0;
        status >> size >> resident;
        return resident * 4;
    };
    const auto scrollThrough = [&tab] {
        for (std::uint32_t i = 0; i < 8836; i += 94) {
            goToGlyph(tab.core(), i);
            tab.grid().viewport()->repaint();
        }
    };
    scrollThrough();  // the first pass makes what Qt keeps for painting
    const long before = residentKiB();
    for (int pass = 0; pass < 5; ++pass) scrollThrough();
    EXPECT_LT(residentKiB() - before, 1024);
}

struct GoToCase {
    const char* name;
    const char* font;
    const char* text;
    std::optional<std::uint32_t> index;
};

class GoTo : public testing::TestWithParam<GoToCase> {};

// Where each kind of go-to text leads, and what leads nowhere.
TEST_P(GoTo, LeadsToThePosition) {
    const FontFormat format = std::string(GetParam().font) == "chs16" ? kChs16Format : kAsc16Format;
    EXPECT_EQ(positionFromText(format, GetParam().text), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GoTo,
    testing::Values(GoToCase{"Character", "chs16", "啊", kAh}, GoToCase{"Code", "chs16", "B0A1", kAh},
                    GoToCase{"LowerCaseCode", "chs16", "b0a1", kAh}, GoToCase{"Index", "chs16", "1410", kAh},
                    GoToCase{"LastIndex", "chs16", "8835", 8835u},
                    GoToCase{"PastTheEnd", "chs16", "8836", std::nullopt},
                    GoToCase{"NoGb2312Code", "chs16", "B0A0", std::nullopt},
                    GoToCase{"Pinyin", "chs16", "é", 7 * 94 + 5}, GoToCase{"NotInGb2312", "chs16", "€", std::nullopt},
                    GoToCase{"Letter", "asc16", "A", 65u}, GoToCase{"Byte", "asc16", "0x41", 65u},
                    GoToCase{"HanziInAscii", "asc16", "啊", std::nullopt},
                    GoToCase{"Words", "chs16", "啊啊", std::nullopt}),
    CaseName());

// Ctrl+G, a character, Enter: that glyph is current, the keys go to the editor, the dot cursor
// is on its top-left dot; arrows then move the cursor and Space toggles the dot under it.
TEST_F(EditWindowTest, GoToThenSpaceEditsTheGlyph) {
    FontTab& tab = open("chs16");
    typeGoTo("啊");
    EXPECT_EQ(tab.core().current, kAh);
    EXPECT_EQ(QApplication::focusWidget(), &tab.editor());
    EXPECT_EQ(tab.core().dotCursor, (EditPoint{0, 0}));
    const Bytes before = tab.document().bytes;
    keys(QKeySequence(Qt::Key_Right));
    keys(QKeySequence(Qt::Key_Down));
    keys(QKeySequence(Qt::Key_Space));
    EXPECT_EQ(tab.core().dotCursor, (EditPoint{1, 1}));
    Bytes expected = before;
    expected[kAh * 32 + 2] ^= 0x40;  // row 1, dot 1
    EXPECT_EQ(tab.document().bytes, expected);
    EXPECT_EQ(window.windowTitle(), "chs16[*] — karunel-edit");
    EXPECT_TRUE(window.isWindowModified());
}

// The grid's keys move the current glyph: arrows by a cell and a row, Home and End to the ends.
TEST_F(EditWindowTest, GridKeysMoveTheCurrentGlyph) {
    FontTab& tab = open("chs16");
    tab.grid().setFocus();
    keys(QKeySequence(Qt::Key_Right));
    keys(QKeySequence(Qt::Key_Down));
    EXPECT_EQ(tab.core().current, 95u);
    keys(QKeySequence(Qt::Key_End));
    EXPECT_EQ(tab.core().current, 8835u);
    keys(QKeySequence(Qt::Key_PageUp));
    EXPECT_LT(tab.core().current, 8835u - 94);
    keys(QKeySequence(Qt::Key_Home));
    EXPECT_EQ(tab.core().current, 0u);
    keys(QKeySequence(Qt::SHIFT | Qt::Key_Right));
    keys(QKeySequence(Qt::SHIFT | Qt::Key_Right));
    EXPECT_EQ(selectionOf(tab), (std::set<std::uint32_t>{0, 1, 2}));
}

// Click picks one glyph, Shift+click a run from it, Ctrl+click adds or takes one, and a drag a
// rectangle of rows and columns.
TEST_F(EditWindowTest, SelectingWithTheMouse) {
    FontTab& tab = open("chs16");
    clickCell(tab, 3);
    EXPECT_EQ(selectionOf(tab), (std::set<std::uint32_t>{3}));
    clickCell(tab, 6, Qt::ShiftModifier);
    EXPECT_EQ(selectionOf(tab), (std::set<std::uint32_t>{3, 4, 5, 6}));
    clickCell(tab, 4, Qt::ControlModifier);
    clickCell(tab, 100, Qt::ControlModifier);
    EXPECT_EQ(selectionOf(tab), (std::set<std::uint32_t>{3, 5, 6, 100}));
    EXPECT_EQ(tab.core().current, 100u);

    QWidget* view = tab.grid().viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, tab.grid().cellRect(1).center());
    QMouseEvent move(QEvent::MouseMove, tab.grid().cellRect(94 * 2 + 2).center(),
                     view->mapToGlobal(tab.grid().cellRect(94 * 2 + 2).center()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, tab.grid().cellRect(94 * 2 + 2).center());
    EXPECT_EQ(selectionOf(tab), (std::set<std::uint32_t>{1, 2, 95, 96, 189, 190}));
}

// Ctrl+=, Ctrl+- and Ctrl+0 zoom the grid, and so does Ctrl with the wheel; the wheel alone scrolls.
TEST_F(EditWindowTest, ZoomByKeysAndWheel) {
    FontTab& tab = open("chs16");
    const int start = tab.core().grid.zoom;
    keys(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    EXPECT_EQ(tab.core().grid.zoom, start + 1);
    keys(QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(tab.core().grid.zoom, 1);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(tab.core().grid.zoom, 1);  // 1:1 is the smallest
    const QPoint at = tab.grid().viewport()->rect().center();
    const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, tab.grid().viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tab.grid().viewport(), &event);
    };
    wheel(Qt::ControlModifier);
    EXPECT_EQ(tab.core().grid.zoom, 2);
    goToGlyph(tab.core(), 8835);
    const int scrolled = tab.grid().verticalScrollBar()->value();
    wheel(Qt::NoModifier);
    EXPECT_EQ(tab.core().grid.zoom, 2);
    EXPECT_LT(tab.grid().verticalScrollBar()->value(), scrolled);
}

// Hovering over a glyph tells its character, code and index, in the status bar and a tool tip.
TEST_F(EditWindowTest, HoverTellsThePosition) {
    FontTab& tab = open("chs16");
    goToGlyph(tab.core(), kAh);
    const QPoint at = tab.grid().cellRect(kAh).center();
    QMouseEvent move(QEvent::MouseMove, at, tab.grid().viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tab.grid().viewport(), &move);
    EXPECT_EQ(window.statusBar()->currentMessage(), "啊  B0A1  #1410");
}

// A click in the editor sets a dot and a drag goes on setting; the stroke is one step of the
// history. Starting on ink clears instead.
TEST_F(EditWindowTest, DrawingInTheEditor) {
    writeFile("blank", Bytes(94 * 32, 0));
    FontTab& tab = open("blank", "chs16");
    DotEditor& editor = tab.editor();
    QTest::mousePress(&editor, Qt::LeftButton, {}, editor.dotRect(2, 3).center());
    for (std::uint32_t x = 3; x <= 5; ++x) {
        QMouseEvent move(QEvent::MouseMove, editor.dotRect(x, 3).center(),
                         editor.mapToGlobal(editor.dotRect(x, 3).center()), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&editor, &move);
    }
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, editor.dotRect(5, 3).center());
    const GlyphDots dots = dotsInFont(tab.document().format, tab.document().bytes, 0);
    for (std::uint32_t x = 0; x < 16; ++x) EXPECT_EQ(dots.ink[3 * 16 + x], x >= 2 && x <= 5) << x;
    EXPECT_EQ(tab.core().history.steps.size(), 1u);
    QTest::mouseClick(&editor, Qt::LeftButton, {}, editor.dotRect(4, 3).center());
    EXPECT_FALSE(dotAt(tab.document().format, tab.document().bytes, 4, 3));
    undoEdit(tab.core());
    undoEdit(tab.core());
    EXPECT_EQ(tab.document().bytes, Bytes(94 * 32, 0));
}

// Every glyph change of the Glyph menu, by its shortcut, on each selected glyph.
TEST_F(EditWindowTest, GlyphMenuChangesTheSelection) {
    writeFile("blank", Bytes(94 * 32, 0));
    FontTab& tab = open("blank", "chs16");
    const FontFormat& format = tab.document().format;
    for (const std::uint32_t index : {5u, 6u})
        setDot(format, glyphInFont(format, tab.document().bytes, index), 0, 0, true);
    clickCell(tab, 5);
    clickCell(tab, 6, Qt::ShiftModifier);
    const auto inkAt = [&](std::uint32_t index, std::uint32_t x, std::uint32_t y) {
        return dotsInFont(format, tab.document().bytes, index).ink[y * 16 + x] != 0;
    };
    keys(QKeySequence(Qt::ALT | Qt::Key_Right));
    keys(QKeySequence(Qt::ALT | Qt::Key_Down));
    EXPECT_TRUE(inkAt(5, 1, 1) && inkAt(6, 1, 1));
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    EXPECT_TRUE(inkAt(5, 14, 14) && inkAt(6, 14, 14));
    keys(QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_FALSE(inkAt(6, 14, 14));
    EXPECT_TRUE(inkAt(6, 0, 0));
    keys(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(tab.document().bytes, Bytes(94 * 32, 0));
    EXPECT_EQ(tab.core().history.steps.size(), 6u);
}

// Copy and paste carry dots: a glyph of a font stored by row lands right in one stored by column
// of the same cell; into a font of another cell the paste is refused, saying why, and nothing
// changes.
TEST_F(EditWindowTest, PasteCarriesDotsAcrossStoragesAndRefusesOtherSizes) {
    const FontFormat rows = *readFontFormat("24x24,rows,gb2312@B0").format;
    const FontFormat columns = *readFontFormat("24x24,columns,gb2312@B0").format;
    Bytes rowFont(94 * glyphBytes(rows), 0);
    setDot(rows, std::span(rowFont).subspan(glyphBytes(rows), glyphBytes(rows)), 3, 20, true);
    writeFile("rows24", rowFont);
    writeFile("columns24", Bytes(94 * glyphBytes(columns), 0));
    FontTab& from = open("rows24", "24x24,rows,gb2312@B0");
    clickCell(from, 1);
    keys(QKeySequence(Qt::CTRL | Qt::Key_C));
    FontTab& into = open("columns24", "24x24,columns,gb2312@B0");
    clickCell(into, 7);
    keys(QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(dotsInFont(columns, into.document().bytes, 7), dotsInFont(rows, from.document().bytes, 1));
    EXPECT_EQ(into.document().bytes[7 * glyphBytes(columns) + 3 * 3 + 2], 0x08);  // column 3, dot 20

    FontTab& other = open("chs16");
    const Bytes before = other.document().bytes;
    keys(QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(other.document().bytes, before);
    ASSERT_EQ(script.told.size(), 1u);
    EXPECT_TRUE(script.told[0].contains("24×24")) << script.told[0].toStdString();
}

// Undo and redo walk back through changes to different glyphs, showing each; the history and
// the "*" follow a save: undoing past it marks the font changed again.
TEST_F(EditWindowTest, UndoAcrossGlyphsSurvivesASave) {
    FontTab& tab = open("chs16");
    const Bytes original = tab.document().bytes;
    typeGoTo("B0A1");
    keys(QKeySequence(Qt::Key_Space));
    typeGoTo("10");
    keys(QKeySequence(Qt::CTRL | Qt::Key_I));
    const Bytes edited = tab.document().bytes;
    ASSERT_TRUE(window.save());
    EXPECT_EQ(readFile("chs16"), edited);
    EXPECT_FALSE(window.isWindowModified());
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(window.isWindowModified());
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(tab.core().current, kAh);  // the undo shows the glyph it changed
    EXPECT_EQ(tab.document().bytes, original);
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(tab.document().bytes, edited);
    EXPECT_FALSE(window.isWindowModified());
}

// Every action is in a menu with its shortcut.
TEST_F(EditWindowTest, MenusListTheShortcuts) {
    std::set<QString> shortcuts;
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* action : menu->menu()->actions()) {
            if (action->isSeparator()) continue;
            EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
            shortcuts.insert(action->shortcut().toString());
        }
    for (const char* key : {"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+G", "Space", "Ctrl+C",
                            "Ctrl+V", "Ctrl+I", "Del", "Ctrl+-", "Ctrl+E", "Ctrl+Shift+C"})
        EXPECT_TRUE(shortcuts.count(key)) << key;
}

// The saved file is the edited font: the glyph changed, every other byte as it was, the mode and
// the owner kept (when the test may give it another owner) and a symbolic link still a link to it.
TEST_F(EditWindowTest, SaveWritesTheEditsAndNothingElse) {
    fs::create_directory("fonts");
    fs::rename("chs16", "fonts/chs16");
    fs::permissions("fonts/chs16", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown("fonts/chs16", 65534, 65534), 0);
    }
    fs::create_symlink("fonts/chs16", "link");
    FontTab& tab = open("link");
    const Bytes original = readFile("fonts/chs16");
    typeGoTo("啊");
    keys(QKeySequence(Qt::Key_Space));
    keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    Bytes expected = original;
    expected[kAh * 32] ^= 0x80;
    EXPECT_EQ(readFile("fonts/chs16"), expected);
    EXPECT_TRUE(fs::is_symlink("link"));
    EXPECT_EQ(fs::status("fonts/chs16").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat saved {};
    ASSERT_EQ(stat("fonts/chs16", &saved), 0);
    if (root) {
        EXPECT_EQ(saved.st_uid, 65534u);
        EXPECT_EQ(saved.st_gid, 65534u);
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator("fonts"), fs::directory_iterator()),
              std::vector<fs::path>{"fonts/chs16"});  // no temporary file left behind
    EXPECT_EQ(tab.document().path, "link");
}

// Save As writes a new file and the tab then edits it; the old file stays as it was.
TEST_F(EditWindowTest, SaveAsMovesTheTabToTheNewFile) {
    FontTab& tab = open("chs16");
    const Bytes original = readFile("chs16");
    keys(QKeySequence(Qt::CTRL | Qt::Key_I));
    script.savePath = "copy16";
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(readFile("chs16"), original);
    EXPECT_EQ(readFile("copy16"), tab.document().bytes);
    EXPECT_EQ(tab.document().path, "copy16");
    EXPECT_EQ(window.windowTitle(), "copy16[*] — karunel-edit");
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(readFile("copy16"), original);
}

// A save that fails says why and leaves the tab as it was: its file, its changes and its "*".
TEST_F(EditWindowTest, FailedSaveSaysWhyAndKeepsTheChanges) {
    FontTab& tab = open("chs16");
    const Bytes original = readFile("chs16");
    keys(QKeySequence(Qt::CTRL | Qt::Key_I));
    script.savePath = "no-such-folder/copy16";
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ASSERT_EQ(script.told.size(), 1u);
    EXPECT_TRUE(script.told[0].contains("its folder does not exist")) << script.told[0].toStdString();
    EXPECT_EQ(tab.document().path, "chs16");
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_NE(tab.document().bytes, original);
    EXPECT_EQ(readFile("chs16"), original);
    EXPECT_FALSE(fs::exists("no-such-folder"));
}

// A font replaced on disk since it was opened is not overwritten without asking; Cancel leaves
// the other program's file, Yes replaces it.
TEST_F(EditWindowTest, SaveAsksWhenTheFontChangedOnDisk) {
    FontTab& tab = open("chs16");
    keys(QKeySequence(Qt::CTRL | Qt::Key_I));
    const Bytes theirs = patternFont(FontKind::Chs16, 200);
    writeFile("theirs", theirs);
    fs::rename("theirs", "chs16");
    EXPECT_FALSE(window.save());
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(readFile("chs16"), theirs);
    script.answers = {QMessageBox::Yes};
    EXPECT_TRUE(window.save());
    EXPECT_EQ(readFile("chs16"), tab.document().bytes);
    EXPECT_TRUE(window.save());  // the file is now the one it wrote: nothing to ask
    EXPECT_EQ(script.asked.size(), 2u);
}

// Closing with changes asks Save / Discard / Cancel: Cancel keeps the window, Discard leaves the
// font on disk untouched, Save writes it.
TEST_F(EditWindowTest, ClosingWithChangesAsks) {
    writeFile("second", patternFont(FontKind::Chs16, kChs16Glyphs));
    open("chs16");
    keys(QKeySequence(Qt::CTRL | Qt::Key_I));
    FontTab& second = open("second", "chs16");
    keys(QKeySequence(Qt::Key_Delete));
    const Bytes secondEdited = second.document().bytes;
    const Bytes original = readFile("chs16");

    script.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(window.close());
    EXPECT_EQ(window.tabCount(), 2);
    script.answers = {QMessageBox::Discard, QMessageBox::Save};
    EXPECT_TRUE(window.close());
    EXPECT_EQ(readFile("chs16"), original);
    EXPECT_EQ(readFile("second"), secondEdited);
    EXPECT_NE(secondEdited, patternFont(FontKind::Chs16, kChs16Glyphs));
}

// A font of a size no preset has is asked about; one with the wrong format named is refused.
TEST_F(EditWindowTest, OpenAsksForTheFormatOfAnUnknownSize) {
    writeFile("odd", Bytes(1000, 0));
    EXPECT_EQ(window.openFont("odd"), nullptr);  // the question cancelled
    EXPECT_EQ(window.tabCount(), 0);
    ASSERT_EQ(script.formatQuestions.size(), 1u);
    EXPECT_TRUE(script.formatQuestions[0].startsWith(
        "odd: 1000 bytes is a size no preset is known by; it could be hzk40s, hzk40t"))
        << script.formatQuestions[0].toStdString();
    EXPECT_EQ(window.openFont("missing"), nullptr);
    ASSERT_EQ(script.told.size(), 1u);

    // A wrong answer is asked again with the reason; a right one opens the font in that format.
    script.formats = {"9x9,diagonal", "8x16,rows,ascii@00+256"};
    FontTab* asked = window.openFont("odd");
    ASSERT_NE(asked, nullptr);
    ASSERT_EQ(script.formatQuestions.size(), 3u);
    EXPECT_TRUE(script.formatQuestions[2].contains("\"9x9,diagonal\" is no font format"))
        << script.formatQuestions[2].toStdString();
    EXPECT_EQ(asked->document().format, kAsc16Format);
    EXPECT_EQ(asked->document().bytes.size(), 1000u);

    FontTab* named = window.openFont("odd", "8x16,rows,ascii@00+256");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->document().bytes.size(), 1000u);
    EXPECT_EQ(script.formatQuestions.size(), 3u);
}

// A file is read whole only up to its format's glyphs and a stray remainder shorter than one: a
// longer one, however long (a sparse file of 6 GB), is refused with the reason before it is read.
TEST_F(EditWindowTest, OpenRefusesAFileLargerThanItsFormat) {
    constexpr std::uint64_t glyphs = std::uint64_t{kChs16Glyphs} * 32;
    const struct {
        std::uint64_t size;
        bool opens;
    } cases[] = {{glyphs, true}, {glyphs + 31, true}, {glyphs + 32, false}, {6ull << 30, false}};
    for (const auto& size : cases) {
        std::ofstream("font").close();
        fs::resize_file("font", size.size);  // sparse: no disk
        script.told.clear();
        FontTab* tab = window.openFont("font", "hzk16");
        EXPECT_EQ(tab != nullptr, size.opens) << size.size;
        if (size.opens) continue;
        ASSERT_EQ(script.told.size(), 1u) << size.size;
        EXPECT_TRUE(script.told[0].startsWith("font: too big for a font in hzk16 (" + QString::number(size.size) +
                                              " bytes; its 8836 glyphs take 282752)"))
            << script.told[0].toStdString();
    }
}

// The status bar hints at Ctrl+O only while no font is open.
TEST_F(EditWindowTest, OpenHintOnlyWithoutAFont) {
    const QString hint = "Open a font with Ctrl+O";
    EXPECT_EQ(window.statusBar()->currentMessage(), hint);
    open("chs16");
    EXPECT_NE(window.statusBar()->currentMessage(), hint);
    keys(QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(window.tabCount(), 0);
    EXPECT_EQ(window.statusBar()->currentMessage(), hint);
}

// A font made read-only while it was open is not saved over without asking; Cancel leaves it,
// Yes replaces it and keeps it read-only.
TEST_F(EditWindowTest, SaveAsksWhenTheFontWasMadeReadOnly) {
    FontTab& tab = open("chs16");
    const Bytes original = readFile("chs16");
    keys(QKeySequence(Qt::CTRL | Qt::Key_I));
    fs::permissions("chs16", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(window.save());
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_TRUE(script.asked[0].startsWith("chs16 is read-only")) << script.asked[0].toStdString();
    EXPECT_EQ(readFile("chs16"), original);
    script.answers = {QMessageBox::Yes};
    EXPECT_TRUE(window.save());
    EXPECT_EQ(readFile("chs16"), tab.document().bytes);
    EXPECT_EQ(fs::status("chs16").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
