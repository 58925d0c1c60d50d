// karunel-edit's "Fill from…" from another open font and from a font file FreeType reads.

#include <gtest/gtest.h>

#include <QStatusBar>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/glyph_edit.h"
#include "edit_window_fixture.h"

namespace {

// Fill from another open font of the same cell copies the dots of the same characters, whatever
// the storage; the fill is one step of the history. A font of another size is refused.
TEST_F(EditWindowTest, FillFromAnOpenFont) {
    const FontFormat rows = *readFontFormat("24x24,rows,gb2312@A1").format;
    const FontFormat columns = *readFontFormat("24x24,columns,gb2312@B0").format;
    Bytes rowFont(std::size_t{kAh + 2} * glyphBytes(rows), 0);
    for (std::size_t i = 0; i < rowFont.size(); ++i) rowFont[i] = static_cast<std::uint8_t>(i * 37 + 5);
    writeFile("rows24", rowFont);
    writeFile("columns24", Bytes(2 * glyphBytes(columns), 0));
    FontTab& from = open("rows24", "24x24,rows,gb2312@A1");
    FontTab& into = open("columns24", "24x24,columns,gb2312@B0");
    open("chs16");
    keys(QKeySequence(Qt::CTRL | Qt::Key_PageUp));  // back to the 24-dot font
    ASSERT_EQ(window.currentTab(), &into);
    keys(QKeySequence(Qt::CTRL | Qt::Key_A));
    script.fillSource = 0;
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    EXPECT_EQ(script.offered, (QStringList{"rows24 (24×24)", "chs16 (16×16)"}));
    // B0A1 is glyph 0 of the font from row B0 and glyph 1410 of the one from row A1.
    EXPECT_EQ(dotsInFont(columns, into.document().bytes, 0), dotsInFont(rows, from.document().bytes, kAh));
    EXPECT_EQ(dotsInFont(columns, into.document().bytes, 1), dotsInFont(rows, from.document().bytes, kAh + 1));
    // The font to fill from ends at B0A2: the other positions are left as they were.
    EXPECT_EQ(into.document().bytes.size(), 2u * glyphBytes(columns));
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("Filled 2 of 7426"))
        << window.statusBar()->currentMessage().toStdString();
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(into.document().bytes, Bytes(2 * glyphBytes(columns), 0));

    script.fillSource = 1;
    EXPECT_FALSE(window.fillSelected());
    ASSERT_EQ(script.told.size(), 1u);
    EXPECT_TRUE(script.told[0].contains("16x16")) << script.told[0].toStdString();
}

// Fill from a font file draws the positions it has a glyph for at the font's size, on its
// baseline, and leaves the others as they were: a BDF of one 16-dot box for 啊.
TEST_F(EditWindowTest, FillFromAFontFile) {
    std::string bdf =
        "STARTFONT 2.1\nFONT -karunel-box-medium-r-normal--16-160-75-75-c-160-iso10646-1\nSIZE 16 75 75\n"
        "FONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
        "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
        "STARTCHAR uni554A\nENCODING 21834\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 16 0 -2\nBITMAP\nFFFF\n";
    for (int row = 0; row < 14; ++row) bdf += "8001\n";
    bdf += "FFFF\nENDCHAR\nENDFONT\n";
    writeFile("box.bdf", Bytes(bdf.begin(), bdf.end()));
    FontTab& tab = open("chs16");
    const Bytes before = tab.document().bytes;
    goToGlyph(tab.core(), kAh);
    clickCell(tab, kAh + 1, Qt::ShiftModifier);
    script.fillSource = QString("box.bdf");
    ASSERT_TRUE(window.fillSelected());
    Bytes box(32, 0);
    box[0] = box[1] = box[30] = box[31] = 0xFF;
    for (int row = 1; row < 15; ++row) box[row * 2] = 0x80, box[row * 2 + 1] = 0x01;
    EXPECT_EQ(Bytes(tab.document().bytes.begin() + kAh * 32, tab.document().bytes.begin() + kAh * 32 + 32), box);
    Bytes expected = before;
    std::copy(box.begin(), box.end(), expected.begin() + kAh * 32);
    EXPECT_EQ(tab.document().bytes, expected);  // 阿, which the font lacks, as it was
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("Filled 1 of 2"))
        << window.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(window.isWindowModified());

    script.fillSource = QString("missing.bdf");
    EXPECT_FALSE(window.fillSelected());
    EXPECT_EQ(script.told.size(), 1u);
}

}  // namespace
