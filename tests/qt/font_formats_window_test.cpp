// karunel's window on fonts of other sizes and storages, made here a few glyphs long: typing finds
// the glyph through the format, the canvas draws each dot as large as the glyph area allows, the
// export writes the glyph as it is stored, and a size no preset has is refused.

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/chr_asm_record.h"
#include "karunel/qt/command_line.h"
#include "qt_window_fixture.h"
#include "support/case_name.h"

namespace {

const QRgb kBlue = qRgb(0, 0, 255);

// The dots glyph `i` has: three corners' worth, to tell rows from columns and the top from the
// bottom, and one that moves with the index.
bool inkOf(const FontFormat& format, std::uint32_t i, std::uint32_t x, std::uint32_t y) {
    return (x == 0 && y == 0) || (x == 1 && y == 0) || (x == 0 && y == 2) ||
           (x == format.width - 1 && y == format.height - 1) || (x == (i + 2) % format.width && y == 3);
}

Bytes fontOf(const FontFormat& format, std::uint32_t glyphs) {
    Bytes font(std::size_t{glyphs} * glyphBytes(format));
    for (std::uint32_t i = 0; i < glyphs; ++i) {
        const std::span<std::uint8_t> glyph(font.data() + std::size_t{i} * glyphBytes(format), glyphBytes(format));
        for (std::uint32_t y = 0; y < format.height; ++y)
            for (std::uint32_t x = 0; x < format.width; ++x) setDot(format, glyph, x, y, inkOf(format, i, x, y));
    }
    return font;
}

struct SizeCase {
    const char* name;
    const char* format;
    std::uint32_t glyphs;
    const char* typed;  // GB2312
    std::uint32_t index;
    int cellSize;
};

class FormatWindow : public QtWindowFixture {
protected:
    // The hanzi font "H" of `format` and `glyphs` glyphs beside a pattern Asc16, opened and shown.
    void startWith(const FontFormat& format, std::uint32_t glyphs) {
        hanzi = format;
        writeFile("Asc16", patternFont(FontKind::Asc16, 256));
        writeFile("H", fontOf(format, glyphs));
        auto opened = openFontsFrom(FontPaths{"Asc16", "H"}, kReaderFontAccess, FontFormats{kAsc16Format, format});
        ASSERT_TRUE(std::holds_alternative<FontPair>(opened));
        window = makeMainWindow(std::get<FontPair>(opened));
        window->dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->dialog));
    }

    FontFormat hanzi{};
};

class FormatSizes : public FormatWindow, public testing::WithParamInterface<SizeCase> {};

// Typing 啊 shows the glyph the format puts it at, its index in the file, and every pixel of the
// glyph area as cells of the largest whole size: blue inside a one-pixel ring for ink, else none.
TEST_P(FormatSizes, TypingShowsTheGlyphAtItsCellSize) {
    const SizeCase& c = GetParam();
    const FontFormat format = *readFontFormat(c.format).format;
    startWith(format, c.glyphs);
    type(c.typed);
    EXPECT_EQ(indexNumber(), c.index);
    EXPECT_EQ(bar()->value(), static_cast<int>(c.index));
    EXPECT_EQ(bar()->maximum(), static_cast<int>(c.glyphs - 1));

    const QImage picture = canvasPicture();
    const int scale = deviceScale();
    int wrong = 0;
    for (int py = 28 * scale; py < 284 * scale; ++py)
        for (int px = scale; px < 257 * scale; ++px) {
            const int x = px / scale - 1;
            const int y = py / scale - 28;
            const int column = x / c.cellSize;
            const int row = y / c.cellSize;
            const bool inside = x % c.cellSize != 0 && x % c.cellSize != c.cellSize - 1 && y % c.cellSize != 0 &&
                                y % c.cellSize != c.cellSize - 1;
            const bool ink = column < static_cast<int>(format.width) && row < static_cast<int>(format.height) &&
                             inside && inkOf(format, c.index, column, row);
            wrong += (picture.pixel(px, py) == kBlue) != ink;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatSizes,
                         testing::Values(SizeCase{"Dots24ColumnsFromB0", "24x24,columns,gb2312@B0", 3, "\xB0\xA1", 0,
                                                  10},
                                         SizeCase{"Dots24ColumnsSecondGlyph", "hzk24s", 3, "\xB0\xA2", 1, 10},
                                         SizeCase{"Dots12RowsFromA1", "hzk12", 1412, "\xB0\xA1", 1410, 21},
                                         SizeCase{"Dots48RowsFromB0", "hzk48s", 2, "\xB0\xA2", 1, 5},
                                         SizeCase{"Dots16AsToday", "chs16", 1411, "\xB0\xA1", 1410, 16}),
                         CaseName());

// "Add chr.asm" on a 24-dot glyph stored by column writes its record with the glyph's 72 bytes as
// the file holds them, eight to a DB line, and NASM assembles it back to those bytes.
TEST_F(FormatWindow, ExportWritesTheStoredBytes) {
    const FontFormat format = *readFontFormat("hzk24s").format;
    startWith(format, 3);
    type("\xB0\xA2");
    window->controls.exportButton->click();
    const Bytes font = fontOf(format, 3);
    const std::span<const std::uint8_t> glyph(font.data() + 72, 72);
    const std::uint8_t comment[] = {0xB0, 0xA2};
    std::array<std::uint8_t, chrAsmRecordCapacity(72, 2)> record{};
    const std::size_t length = writeChrAsmRecord(comment, glyph, record);
    EXPECT_EQ(readFile("CHR.ASM"), Bytes(record.begin() + 2, record.begin() + static_cast<std::ptrdiff_t>(length)));
#ifdef KARUNEL_NASM
    const std::string command = std::string(KARUNEL_NASM) + " -f bin -o chr.bin CHR.ASM";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile("chr.bin"), Bytes(glyph.begin(), glyph.end()));
#endif
}

// Scrolling a font from row B0 puts 啊 in the field for glyph 0, and the next code for glyph 1.
TEST_F(FormatWindow, ScrollingCountsFromTheFirstRow) {
    startWith(*readFontFormat("hzk48s").format, 2);
    type("\xB0\xA1");
    scroll(ScrollAction::LineRight);
    EXPECT_EQ(fieldBytes(), "\xB0\xA2");
    EXPECT_EQ(indexNumber(), 1u);
}

// A hanzi file of a size no preset has is refused, the box naming the presets whose glyphs it holds
// a whole number of, with status 1; a format that is none ends with status 2 before any window.
TEST_F(FormatWindow, UnknownSizeIsRefusedWithItsCandidates) {
    writeFile("Asc16", patternFont(FontKind::Asc16, 256));
    writeFile("H", Bytes(1000));
    SeenMessageBox seen;
    answerNextMessageBox(seen);
    EXPECT_EQ(runKarunelFor(CommandLine{FontChoice{"H", std::nullopt}, std::nullopt}), 1);
    EXPECT_NE(seen.text.find("hzk40s"), std::string::npos) << seen.text;
    EXPECT_NE(seen.text.find("--hanzi-format"), std::string::npos) << seen.text;
    EXPECT_EQ(runKarunelFor(CommandLine{FontChoice{"H", "25x24,sideways"}, std::nullopt}), 2);
    EXPECT_EQ(runKarunelFor(CommandLine{FontChoice{"H", "asc16"}, std::nullopt}), 2);
}

// The font label names the hanzi font the command line gave: its preset, named or found by its
// size, else its file's name; a name longer than the label is cut at the label's edge. The ASCII
// font, not named, keeps its stored label.
TEST_F(FormatWindow, FontLabelNamesTheFontGiven) {
    struct NameCase {
        const char* file;
        std::optional<std::string> format;  // as --hanzi-format gives it
        std::uint32_t glyphs;
        const char* shown;  // after 字库:
    };
    const NameCase cases[] = {
        {"HZK24S", "hzk24s", 94, "HZK24S"},
        {"fonts/my16.bin", std::nullopt, positionCount(kChs16Format), "CHS16"},
        {"fonts/mine.fnt", "24x24,columns,gb2312@B0-F7", 94, "mine.fnt"},
        {"fonts/a-font-with-a-long-name.bin", "16x16,rows,gb2312@B0-F7", 94, "a-font-with-a-long-name.bin"},
    };
    std::filesystem::create_directories("fonts");
    writeFile("Asc16", patternFont(FontKind::Asc16, 256));
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        const FontChoice choice{c.file, c.format};
        const FontFormat guess = c.format ? *readFontFormat(*c.format).format : kChs16Format;
        writeFile(c.file, fontOf(guess, c.glyphs));
        const FormatChoice chosen = chooseFormat(choice, CharacterSet::Gb2312, kChs16Format);
        ASSERT_TRUE(chosen.format) << chosen.message;
        EXPECT_EQ(fontLabelName(choice, chosen), c.shown);

        auto opened =
            openFontsFrom(FontPaths{"Asc16", c.file}, kReaderFontAccess, FontFormats{kAsc16Format, *chosen.format});
        ASSERT_TRUE(std::holds_alternative<FontPair>(opened));
        window = makeMainWindow(std::get<FontPair>(opened), FontNames{"", fontLabelName(choice, chosen)});
        window->dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->dialog));
        const QLabel* label = window->controls.fontLabel;
        const QFontMetrics metrics(label->font());
        const QString whole = controlText(std::string(kFontLabelPrefix) + c.shown);
        EXPECT_EQ(label->text(), metrics.elidedText(whole, Qt::ElideRight, label->contentsRect().width()));
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_TRUE(label->text().startsWith(controlText(kFontLabelPrefix)));
        if (std::string_view(c.shown).size() > 20) {
            EXPECT_NE(label->text(), whole);
        }
        type("A");
        EXPECT_EQ(fontLabel(), kAsc16FontLabel);
        type("\xB0\xA1");
        EXPECT_EQ(label->text(), metrics.elidedText(whole, Qt::ElideRight, label->contentsRect().width()));
        window->dialog.close();
        window.reset();
    }
}

// A format named for a longer file is taken with a warning (chs16 read from row B0 would show its
// symbols as hanzi); the format of the file's own size is taken without one.
TEST(KarunelCommandLine, WarnsOfAFileLongerThanTheFormatNamed) {
    TempWorkingDir dir;
    writeFile("font", patternFont(FontKind::Chs16, positionCount(kChs16Format)));
    const FormatChoice fromB0 =
        chooseFormat(FontChoice{"font", "16x16,rows,gb2312@B0"}, CharacterSet::Gb2312, kChs16Format);
    ASSERT_TRUE(fromB0.format) << fromB0.message;
    EXPECT_TRUE(fromB0.message.starts_with("font holds 282752 bytes, more than the 7426 glyphs of")) << fromB0.message;
    const FormatChoice whole = chooseFormat(FontChoice{"font", "hzk16"}, CharacterSet::Gb2312, kChs16Format);
    ASSERT_TRUE(whole.format);
    EXPECT_EQ(whole.message, "");
}

// The window shows GB2312 hanzi: a GBK format is refused by its own name.
TEST(KarunelCommandLine, RefusesAGbkFormatForTheHanzi) {
    TempWorkingDir dir;
    writeFile("font", patternFont(FontKind::Chs16, positionCount(kChs16Format)));
    const FormatChoice gbk = chooseFormat(FontChoice{"font", "gbk16"}, CharacterSet::Gb2312, kChs16Format);
    EXPECT_FALSE(gbk.format);
    EXPECT_EQ(gbk.message, "\"gbk16\" is a GBK format; font needs a GB2312 one");
}

// The command line: both fonts and their formats, and the usage errors.
TEST(KarunelCommandLine, ReadsFontsAndRefusesWrongUse) {
    std::vector<std::string> words = {"--hanzi", "H", "--hanzi-format", "hzk24s", "--ascii", "A"};
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    const auto read = readCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(read));
    const CommandLine& line = std::get<CommandLine>(read);
    EXPECT_EQ(line.hanzi->path, "H");
    EXPECT_EQ(line.hanzi->format, "hzk24s");
    EXPECT_EQ(line.ascii->path, "A");
    EXPECT_FALSE(line.ascii->format);
    for (std::vector<std::string> wrong :
         {std::vector<std::string>{"--hanzi"}, {"--ascii-format", "asc12"}, {"--zoom", "2"}}) {
        std::vector<char*> wrongArgs;
        for (std::string& w : wrong) wrongArgs.push_back(w.data());
        EXPECT_TRUE(std::holds_alternative<std::string>(readCommandLine(wrongArgs))) << wrong[0];
    }
}

}  // namespace
