// File ▸ New from font… in karunel-edit's window, answered from a script: a tab for each file of
// the new font, said to be unsaved and modified, its glyphs drawn as the grid shows them, and the
// first save asking where and writing the whole font.

#include <fstream>

#include "karunel-edit/qt/edit_window.h"
#include "qt/edit_window_fixture.h"

namespace {

constexpr char kSungtiL[] = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";

// A Unifont .hex of 啊 alone, a box the size of the cell.
void writeAhHex() {
    std::ofstream hex("ah.hex");
    hex << "554A:FFFF";
    for (int row = 1; row < 15; ++row) hex << "8001";
    hex << "FFFF\n";
}

class EditNewFontTest : public EditWindowTest {
protected:
    void newFromFont(const std::string& path, const std::string& size) {
        script.newFont = NewFontChoice{{path}, size};
        keys(QKeySequence(Qt::CTRL | Qt::Key_N));
    }
};

// The new font opens unsaved with only the glyphs in view drawn; Ctrl+S asks where, draws the
// rest and writes the whole font, and the tab then edits that file.
TEST_F(EditNewFontTest, OpensUnsavedAndTheFirstSaveAsksWhere) {
    window.setFontOffers({{"Unifont 啊", "ah.hex", 0, {16}}});
    writeAhHex();
    newFromFont("ah.hex", "16");
    ASSERT_EQ(script.fontsOffered.size(), 1u);
    EXPECT_EQ(script.fontsOffered[0].label, "Unifont 啊");
    ASSERT_EQ(window.tabCount(), 1);
    FontTab& tab = *window.currentTab();
    EXPECT_EQ(window.windowTitle(), "CHS16 (unsaved)[*] — karunel-edit");
    EXPECT_TRUE(window.isWindowModified());
    tab.grid().repaint();
    EXPECT_GT(glyphsDrawn(tab.core()), 1u);
    EXPECT_GT(glyphsLeftToDraw(tab.core()), 0u);

    script.savePath = "mine16";
    keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(glyphsLeftToDraw(tab.core()), 0u);
    const Bytes saved = readFile("mine16");
    ASSERT_EQ(saved.size(), std::size_t{kChs16Glyphs} * 32);
    EXPECT_EQ(saved, tab.document().bytes);
    EXPECT_EQ(saved[kAh * 32], 0xFF);  // 啊's box, as drawn
    EXPECT_EQ(saved[kAh * 32 + 2], 0x80);
    EXPECT_EQ(window.windowTitle(), "mine16[*] — karunel-edit");
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_TRUE(script.asked.empty());
}

// A size whose preset keeps the symbols apart opens both files, a tab each; Save As writes the
// one shown.
TEST_F(EditNewFontTest, FamilyOfTwoFilesOpensTwoTabs) {
    ASSERT_TRUE(std::filesystem::exists(kSungtiL)) << kSungtiL << " is missing: run tools/scripts/install-deps.sh";
    newFromFont(kSungtiL, "24");
    ASSERT_EQ(window.tabCount(), 2);
    EXPECT_EQ(window.tab(0)->title(), "HZK24S (unsaved)");
    EXPECT_EQ(window.tab(1)->title(), "HZK24T (unsaved)");
    EXPECT_EQ(window.currentTab(), window.tab(1));
    script.savePath = "HZK24T";
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(readFile("HZK24T").size(), 101520u);
    EXPECT_FALSE(window.tab(1)->isModified());
    EXPECT_TRUE(window.tab(0)->isModified());
}

// A font that cannot be drawn from opens nothing and says why; cancelling the dialog does nothing.
TEST_F(EditNewFontTest, FontThatCannotBeDrawnSaysWhy) {
    newFromFont("missing.ttf", "24");
    EXPECT_EQ(window.tabCount(), 0);
    ASSERT_EQ(script.told.size(), 1u);
    EXPECT_TRUE(script.told[0].contains("missing.ttf")) << script.told[0].toStdString();
    script.newFont.reset();
    keys(QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(window.tabCount(), 0);
    EXPECT_EQ(script.told.size(), 1u);
}

}  // namespace
