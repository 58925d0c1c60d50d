// karunel-edit's arrays panel: what it shows, copies and saves against what karunel-export writes
// with the panel's own command line, kept up to date as the options, the selection and the dots
// change, and the keyboard in its fields.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "edit_window_fixture.h"
#include "export/array_output_cases.h"
#include "support/case_name.h"

namespace {

// What karunel-export writes to standard output when run with `line`, the panel's command line.
Bytes exporterBytes(const QString& line) {
    const std::string command = line.toStdString();
    EXPECT_EQ(command.rfind("karunel-export ", 0), 0u) << command;
    const std::string run =
        std::string(KARUNEL_EXPORT_EXE) + command.substr(std::string("karunel-export").size()) + " > exported.out";
    EXPECT_EQ(std::system(run.c_str()), 0) << command;
    return readFile("exported.out");
}

void choose(QComboBox& box, const QString& data) {
    const int found = box.findData(data);
    ASSERT_GE(found, 0) << data.toStdString();
    box.setCurrentIndex(found);
}

class ArraysPanelTest : public EditWindowTest {
protected:
    ArraysPanel& arrays() { return window.arrays(); }

    // 啊 with one dot toggled and not saved, and 阿, selected; the panel shown.
    FontTab& editedSelection() {
        FontTab& tab = open("chs16");
        typeGoTo("啊");
        keys(QKeySequence(Qt::Key_Space));
        clickCell(tab, kAh + 1, Qt::ShiftModifier);
        keys(QKeySequence(Qt::CTRL | Qt::Key_E));
        return tab;
    }

    // The panel's text against what its command line makes karunel-export write.
    void expectTextIsTheExporters() {
        const ArrayOptions options = arrays().options().arrays;
        const OutputFormat format = options.style.format;
        const Bytes standardOutput = exporterBytes(arrays().commandLine());
        const std::string written = exporterWrote(std::string(standardOutput.begin(), standardOutput.end()), options);
        const Bytes exported(written.begin(), written.end());
        EXPECT_EQ(arrays().text().toStdString(), arrayPanelText(exported, format))
            << arrays().commandLine().toStdString();
        EXPECT_FALSE(arrays().text().isEmpty());
    }
};

struct StyleCase {
    const char* name;
    const char* options;  // karunel-export's
    const char* format;   // the panel's list, as it shows it
    const char* order;
    const char* bitOrder;
    const char* ink;
    bool preview;
};

class SaveArrays : public ArraysPanelTest, public testing::WithParamInterface<StyleCase> {};

// The selection, with an edit not yet saved, saved over a file: the file holds what karunel-export
// writes for the same glyphs, in the same style, on the font as edited.
TEST_P(SaveArrays, WritesWhatKarunelExportWrites) {
    const StyleCase& c = GetParam();
    FontTab& tab = editedSelection();
    arrays().format().setCurrentIndex(arrays().format().findText(c.format));
    choose(arrays().scanOrder(), c.order);
    choose(arrays().bitOrder(), c.bitOrder);
    choose(arrays().ink(), c.ink);
    arrays().preview().setChecked(c.preview);
    writeFile("edit.out", Bytes(5000, 'x'));
    script.arraysPath = "edit.out";
    ASSERT_TRUE(arrays().save());
    EXPECT_TRUE(script.told.empty());

    writeFile("edited", tab.document().bytes);
    const std::string command =
        std::string(KARUNEL_EXPORT_EXE) + " --hanzi edited " + c.options + " -o export.out 啊阿";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile("edit.out"), readFile("export.out"));
    EXPECT_FALSE(readFile("edit.out").empty());
}

INSTANTIATE_TEST_SUITE_P(Styles, SaveArrays,
                         testing::Values(StyleCase{"AsmStored", "", "A51 DB records (CHR.ASM)", "stored", "", "1",
                                                   false},
                                         StyleCase{"CPageMsbPreview", "-f c --layout page --bit-order msb --preview",
                                                   "C arrays", "page", "msb", "1", true},
                                         StyleCase{"AsmColumnLsb", "--layout column --bit-order lsb",
                                                   "A51 DB records (CHR.ASM)", "column", "lsb", "1", false},
                                         StyleCase{"GasRowColumnInkZero", "-f gas --layout row-column --ink 0",
                                                   "GNU as (.byte)", "row-column", "", "0", false},
                                         StyleCase{"Hex", "-f hex", "Hex bytes", "stored", "", "1", false}),
                         CaseName());

// A save that cannot be written says why and leaves nothing.
TEST_F(ArraysPanelTest, SaveThatCannotBeWrittenSaysSo) {
    open("chs16");
    window.showArrays();
    script.arraysPath = "missing/CHR.ASM";
    EXPECT_FALSE(arrays().save());
    ASSERT_EQ(script.told.size(), 1u);
    EXPECT_TRUE(script.told[0].contains("missing/CHR.ASM")) << script.told[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists("missing"));
}

// Each option changed shows at once what the command line, changed with it, makes karunel-export
// write; an option set that cannot be written says why instead.
TEST_F(ArraysPanelTest, OptionsChangeTheText) {
    FontTab& tab = open("chs16");
    clickCell(tab, kAh);
    clickCell(tab, kAh + 2, Qt::ShiftModifier);
    keys(QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(window.arraysDock().isVisible());
    EXPECT_EQ(arrays().note(), "");
    expectTextIsTheExporters();
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"format", [&] { arrays().format().setCurrentIndex(arrays().format().findText("C51, SDCC (__code)")); }},
        {"arrangement", [&] { arrays().arrangement().setCurrentIndex(1); }},
        {"name", [&] { arrays().name().setText("menu_text"); }},
        {"scan order", [&] { choose(arrays().scanOrder(), "page"); }},
        {"bit order", [&] { choose(arrays().bitOrder(), "msb"); }},  // page's own is lsb
        {"ink", [&] { choose(arrays().ink(), "0"); }},
        {"bytes a line", [&] { arrays().perLine().setValue(5); }},
        {"size", [&] { arrays().size().setCurrentIndex(1); }},
        {"preview", [&] { arrays().preview().setChecked(true); }},
        {"asm",
         [&] {
             arrays().size().setCurrentIndex(0);
             arrays().format().setCurrentIndex(arrays().format().findText("A51 DB records (CHR.ASM)"));
         }},
        {"number style", [&] { choose(arrays().numberStyle(), "$"); }},
        {"lookup tables",
         [&] { arrays().format().setCurrentIndex(arrays().format().findText("C lookup tables (NAME.h, NAME.c)")); }},
    };
    for (const Change& change : changes) {
        const QString before = arrays().text();
        change.make();
        EXPECT_NE(arrays().text().toStdString(), before.toStdString()) << change.name;
        expectTextIsTheExporters();
    }
    arrays().format().setCurrentIndex(0);
    EXPECT_TRUE(arrays().view().toPlainText().contains("--hex-style 0x"))
        << arrays().view().toPlainText().toStdString();
    EXPECT_EQ(arrays().commandLine(), "");
}

// An edit of a selected glyph shows in the panel at once; until the font is saved, the note says
// that the command line reads the file as saved.
TEST_F(ArraysPanelTest, GlyphEditShowsAtOnce) {
    FontTab& tab = open("chs16");
    typeGoTo("啊");
    keys(QKeySequence(Qt::CTRL | Qt::Key_E));
    const QString before = arrays().text();
    tab.editor().setFocus();
    keys(QKeySequence(Qt::Key_Space));
    EXPECT_NE(arrays().text(), before);
    EXPECT_TRUE(arrays().note().contains("as saved")) << arrays().note().toStdString();
    keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(arrays().note(), "");
    expectTextIsTheExporters();
}

// Ctrl+Shift+C puts the whole output on the clipboard as text, asm's GB2312 comments as characters.
TEST_F(ArraysPanelTest, CopyPutsTheWholeOutputOnTheClipboard) {
    editedSelection();
    arrays().format().setCurrentIndex(arrays().format().findText("A51 DB records (CHR.ASM)"));
    QApplication::clipboard()->clear();
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(QApplication::clipboard()->text(), arrays().text());
    EXPECT_TRUE(arrays().text().contains("啊")) << arrays().text().toStdString();
}

// Ctrl+E puts the keyboard in the panel; while one of its fields has it, Space and the arrows go
// to the field, not to the font.
TEST_F(ArraysPanelTest, FieldsKeepSpaceAndArrows) {
    FontTab& tab = open("chs16");
    keys(QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(arrays().isAncestorOf(QApplication::focusWidget()));
    arrays().arrangement().setCurrentIndex(1);
    arrays().name().setFocus();
    arrays().name().end(false);
    keys(QKeySequence(Qt::Key_Space));
    keys(QKeySequence(Qt::Key_Left));
    QTest::keyClicks(&arrays().name(), "_");
    EXPECT_EQ(arrays().name().text(), "glyphs_ ");
    arrays().perLine().setFocus();
    keys(QKeySequence(Qt::Key_Up));
    keys(QKeySequence(Qt::Key_Up));
    EXPECT_EQ(arrays().perLine().value(), 2);
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(tab.core().current, 0u);
}

}  // namespace
