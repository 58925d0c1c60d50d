// karunel-edit's Text field offscreen: typing a text selects its glyphs in the fonts they come
// from, lists the characters no font shows, and previews them; the preview opens a glyph when
// clicked and shows an edit at once; the field keeps the keys typed into it.

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>

#include "edit_window_fixture.h"

namespace {

const std::uint32_t kWen = chs16IndexOf(0xCE, 0xC2);  // 温
const std::uint32_t kDu = chs16IndexOf(0xB6, 0xC8);   // 度

class EditTextTest : public EditWindowTest {
protected:
    void SetUp() override {
        EditWindowTest::SetUp();
        writeFile("asc16", patternFont(FontKind::Asc16, 256));
    }

    // Ctrl+T, then each character as a keyboard layout or an input method gives it.
    void typeText(const QString& text) {
        keys(QKeySequence(Qt::CTRL | Qt::Key_T));
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        QApplication::processEvents();
    }

    TextPanel& panel() { return window.textPanel(); }
};

// The text's hanzi become chs16's selection and its ASCII asc16's, the first of each current; a
// character no font shows is listed in red with its code point, and each font's characters named.
TEST_F(EditTextTest, TypingSelectsTheGlyphsAndListsTheMissing) {
    FontTab& chs16 = open("chs16");
    FontTab& asc16 = open("asc16");
    typeText("度温äA度");
    EXPECT_EQ(&panel().field(), QApplication::focusWidget());
    EXPECT_EQ(selectionOf(chs16), (std::set<std::uint32_t>{kWen, kDu}));
    EXPECT_EQ(chs16.core().current, kDu);
    EXPECT_EQ(selectionOf(asc16), (std::set<std::uint32_t>{'A'}));
    EXPECT_EQ(panel().missing().text().toStdString(), "ä U+00E4: no GB2312 code");
    EXPECT_TRUE(panel().missing().isVisibleTo(&window));
    EXPECT_EQ(panel().sources().text().toStdString(), "度温度: chs16 · A: asc16");
    EXPECT_EQ(panel().glyphs().characters.size(), 5u);

    panel().eachOnce().setChecked(true);
    EXPECT_EQ(panel().glyphs().characters.size(), 4u);
    EXPECT_EQ(panel().sources().text().toStdString(), "度温: chs16 · A: asc16");
}

// Text from files: the dialog's sources, charset and literals-only choice read as karunel-export
// --chars-from reads them, the characters found become the text; a source not in the charset
// asked is told, and the text stays.
TEST_F(EditTextTest, TextFromFilesTakesTheSourcesCharacters) {
    FontTab& chs16 = open("chs16");
    std::filesystem::create_directory("src");
    // char* t = "温度"; // 设置, in GBK
    const std::string gbk = "char* t = \"\xCE\xC2\xB6\xC8\"; // \xC9\xE8\xD6\xC3\n";
    writeFile("src/main.c", Bytes(gbk.begin(), gbk.end()));
    SourceTextDialog dialog(&window);
    EXPECT_FALSE(dialog.choice());
    dialog.setPaths({"src"});
    dialog.charset().setCurrentIndex(2);  // GBK
    dialog.literalsOnly().setChecked(true);
    script.textSources = dialog.choice();
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    EXPECT_EQ(panel().field().text().toStdString(), "度温");
    EXPECT_EQ(selectionOf(chs16), (std::set<std::uint32_t>{kWen, kDu}));
    EXPECT_TRUE(script.told.empty());

    dialog.charset().setCurrentIndex(1);  // UTF-8
    script.textSources = dialog.choice();
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    ASSERT_EQ(script.told.size(), 1u);
    EXPECT_TRUE(script.told[0].contains("\"src/main.c\" is not UTF-8")) << script.told[0].toStdString();
    EXPECT_EQ(panel().field().text().toStdString(), "度温");
}

// On a screen as small as 1600 x 1100 at 200 % (800 x 600 here), the text typed and the arrays
// panel open: the window lies inside the screen's room, and so does every widget it shows, but
// for those of a scroll area, which scroll into view; the glyph's name beside the dot editor is
// shown whole.
TEST_F(EditTextTest, TheWindowWithTheArraysFitsASmallScreen) {
    const QRect room = window.screen()->availableGeometry();
    // 800 x 600 is the room at 100 %; at 200 % the same screen's 400 x 300 is smaller than any the
    // window is made for.
    if (room.height() >= 900) GTEST_SKIP() << "the screen is large: the panel goes under the grid";
    if (room.width() < 800) GTEST_SKIP() << "the screen is smaller than 1600 x 1100 at 200 %";
    open("chs16");
    FontTab& asc16 = open("asc16");
    typeText("温度设置");
    keys(QKeySequence(Qt::CTRL | Qt::Key_1));
    keys(QKeySequence(Qt::CTRL | Qt::Key_E));
    ASSERT_TRUE(window.arraysDock().isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(room.contains(window.frameGeometry())) << room.width() << "x" << room.height();
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow()) continue;
        bool scrolled = false;
        for (QWidget* above = widget->parentWidget(); above && !scrolled; above = above->parentWidget())
            scrolled = qobject_cast<QScrollArea*>(above) != nullptr && above != widget->parentWidget();
        if (scrolled) continue;
        const QRect placed(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        EXPECT_TRUE(room.contains(placed))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    for (QLabel* label : asc16.findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        EXPECT_LE(label->minimumSizeHint().width(), label->width()) << label->text().toStdString();
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
    }
}

// Beside 24-dot hanzi the 16-dot ASCII is not taken: the text says so.
TEST_F(EditTextTest, AsciiOfAnotherHeightIsListedMissing) {
    writeFile("hzk24s", Bytes(487296, 0));  // rows B0-F7 of 24 x 24
    open("hzk24s", "hzk24s");
    FontTab& asc16 = open("asc16");
    goToGlyph(asc16.core(), 'z');
    typeText("温A");
    EXPECT_EQ(panel().missing().text().toStdString(), "A U+0041: no 24-dot ASCII font open");
    EXPECT_EQ(selectionOf(asc16), (std::set<std::uint32_t>{'z'}));
}

// Space and the arrows typed into the field edit the text: no dot is toggled, the grid stays.
TEST_F(EditTextTest, TheFieldKeepsSpaceAndTheArrows) {
    FontTab& chs16 = open("chs16");
    typeGoTo("啊");
    const EditPoint cursor = chs16.core().dotCursor;
    typeText("温");
    keys(QKeySequence(Qt::Key_Space));
    keys(QKeySequence(Qt::Key_Left));
    keys(QKeySequence(Qt::Key_Left));
    keys(QKeySequence(Qt::Key_Right));
    EXPECT_EQ(panel().field().text().toStdString(), "温 ");
    EXPECT_EQ(panel().field().cursorPosition(), 1);
    EXPECT_FALSE(chs16.isModified());
    EXPECT_EQ(chs16.core().current, kWen);
    EXPECT_EQ(chs16.core().dotCursor, cursor);
}

// Ctrl+E from the field shows the arrays of the text, in text order: the field does not take it
// for "end of line", as a line edit on X11 would.
TEST_F(EditTextTest, CtrlEFromTheFieldShowsTheTextsArrays) {
    open("chs16");
    typeText("温度");
    keys(QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(window.arraysDock().isVisible());
    const std::string output = window.arrays().view().toPlainText().toStdString();
    EXPECT_NE(output.find("温"), std::string::npos) << output;
    EXPECT_LT(output.find("温"), output.find("度")) << output;
}

// A click on a glyph of the preview opens it in the dot editor; a dot toggled there shows in the
// preview at once.
TEST_F(EditTextTest, ThePreviewOpensAGlyphAndShowsItsEdits) {
    FontTab& chs16 = open("chs16");
    open("asc16");
    typeText("温度");
    TextPreview& preview = panel().preview();
    const std::optional<QPoint> du = preview.glyphPoint(1);
    ASSERT_TRUE(du);
    const QImage before = preview.grab().toImage();
    QTest::mouseClick(&preview, Qt::LeftButton, Qt::NoModifier, *du + QPoint(1, 1));
    QApplication::processEvents();
    EXPECT_EQ(window.currentTab(), &chs16);
    EXPECT_EQ(chs16.core().current, kDu);
    EXPECT_EQ(QApplication::focusWidget(), &chs16.editor());

    keys(QKeySequence(Qt::Key_Space));  // the dot editor's cursor is on 度's top-left dot
    QApplication::processEvents();
    const QImage after = preview.grab().toImage();
    // A pixel of the preview at a widget point, whatever the screen's scale.
    const auto pixel = [](const QImage& image, QPoint point) {
        return image.pixel((QPointF(point) * image.devicePixelRatio()).toPoint());
    };
    EXPECT_NE(pixel(before, *du), pixel(after, *du));
    const QPoint wen = preview.glyphPoint(0).value();
    EXPECT_EQ(pixel(before, wen), pixel(after, wen));
}

}  // namespace
