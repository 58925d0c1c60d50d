// New fonts drawn from a font file a glyph at a time: drawn whole before a save they are the file
// karunel-fonts build writes from that font, byte for byte; on open only the glyphs shown are
// drawn; an edit works on the glyph as drawn; and the command line's --from and its companions.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/edit_command_line.h"
#include "editor/font_drawing.h"
#include "editor/font_editor.h"
#include "editor/glyph_fill.h"
#include "glyphs/baseline_choice.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

constexpr char kSungtiL[] = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";
constexpr std::uint32_t kAh = 1410;  // 啊, B0A1, in a font of every GB2312 row

// A Unifont .hex of four characters (、啊阿 and A), each 16 dots wide, every row of each different
// from the others' so a glyph in the wrong place shows.
void writeFewGlyphsHex(const std::string& name) {
    std::ofstream hex(name);
    const std::pair<const char*, unsigned> glyphs[] = {{"3001", 1}, {"554A", 2}, {"963F", 3}, {"0041", 4}};
    for (const auto& [code, seed] : glyphs) {
        hex << code << ':';
        for (unsigned row = 0; row < 16; ++row) {
            char bits[5];
            std::snprintf(bits, sizeof bits, "%04X", (0x8001u | (seed << (row % 12))) & 0xFFFFu);
            hex << bits;
        }
        hex << '\n';
    }
}

// Runs karunel-fonts with `arguments`; its exit status, its messages in `messages`.
int runFonts(const std::string& arguments, std::string& messages) {
    const int raw = std::system((std::string(KARUNEL_FONTS_EXE) + " " + arguments + " >fonts.out 2>&1").c_str());
    const Bytes said = readFile("fonts.out");
    messages.assign(said.begin(), said.end());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A new font's editor, its grid's viewport `width` x `height`.
FontEditor newFontEditor(NewFont font, int width = 800, int height = 600) {
    FontEditor editor = makeNewFontEditor(std::move(font));
    setGridViewSize(editor, width, height);
    return editor;
}

struct BuiltCase {
    const char* name;
    std::string font;                     // a path, or "hex" for the .hex the test writes
    std::string size;                     // what the editor is given: a height or a format
    std::string build;                    // karunel-fonts build's options for the same fonts
    std::vector<std::string> builtFiles;  // the files build writes, one for each tab, in order
};

class NewFontAsBuilt : public testing::TestWithParam<BuiltCase> {};

// Drawn glyph by glyph, in the order a user comes to them (the first screen, a glyph gone to, a
// copy), and the rest before the save, the font is the one build writes; a family kept in two
// files gives both.
TEST_P(NewFontAsBuilt, SavedIsTheBuiltFile) {
    const BuiltCase& c = GetParam();
    TempWorkingDir dir;
    std::string font = c.font;
    if (font == "hex") {
        writeFewGlyphsHex("few.hex");
        font = "few.hex";
    }
    ASSERT_TRUE(std::filesystem::exists(font)) << font << " is missing: run tools/scripts/install-deps.sh as root";
    std::string messages;
    ASSERT_EQ(runFonts("build " + c.build + " --out built", messages), 0) << messages;

    auto drawn = drawNewFonts({font}, c.size);
    ASSERT_TRUE(std::holds_alternative<std::vector<NewFont>>(drawn)) << std::get<OpenFailure>(drawn).message;
    auto& fonts = std::get<std::vector<NewFont>>(drawn);
    ASSERT_EQ(fonts.size(), c.builtFiles.size());
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(c.builtFiles[i]);
        FontEditor editor = newFontEditor(std::move(fonts[i]), 100, 60);
        drawGridGlyphs(editor, {0, 0, 100, 60});
        goToGlyph(editor, editor.positions / 2);
        copySelectedGlyphs(editor);
        EXPECT_GT(glyphsLeftToDraw(editor), 0u);
        ASSERT_TRUE(drawAllGlyphs(editor));
        const SaveResult saved = saveFontDocument(editor.document, c.builtFiles[i]);
        ASSERT_TRUE(saved.saved) << saved.message;
        EXPECT_EQ(readFile(c.builtFiles[i]), readFile("built/" + c.builtFiles[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, NewFontAsBuilt,
    testing::Values(BuiltCase{"HexAt16", "hex", "16", "--hanzi-from few.hex --hanzi-format chs16", {"CHS16"}},
                    BuiltCase{"OutlinesHintedAt12",
                              kSungtiL,
                              "12",
                              std::string("--hanzi-from ") + kSungtiL + " --hanzi-format hzk12",
                              {"HZK12"}},
                    BuiltCase{"AsciiFormat",
                              kSungtiL,
                              "asc12",
                              std::string("--ascii-from ") + kSungtiL + " --ascii-format asc12",
                              {"ASC12"}},
                    BuiltCase{"FamilyOfTwoFilesAt24",
                              kSungtiL,
                              "hzk24s",
                              std::string("--hanzi-from ") + kSungtiL + " --hanzi-format hzk24s",
                              {"HZK24S", "HZK24T"}}),
    CaseName());

// Glyphs filled in from a font file are the glyphs build draws from it: hinted outlines at 12 px
// stand off the line box the font reports, so only the builder's choice of row gives them.
TEST(FillFromFontFile, GivesTheBuiltGlyphs) {
    ASSERT_TRUE(std::filesystem::exists(kSungtiL)) << "run tools/scripts/install-deps.sh as root";
    TempWorkingDir dir;
    std::string messages;
    ASSERT_EQ(runFonts(std::string("build --hanzi-from ") + kSungtiL + " --hanzi-format hzk12 --out built", messages),
              0)
        << messages;
    const Bytes built = readFile("built/HZK12");
    const FontFormat& format = findPreset("hzk12")->format;
    const std::vector<std::uint32_t> indexes = {0, 9, kAh, kAh + 1, 7000};
    const FillGlyphs fill = fillFromFontFile(kSungtiL, format, indexes);
    ASSERT_EQ(fill.error, "");
    ASSERT_EQ(fill.glyphs.size(), indexes.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        SCOPED_TRACE(indexes[i]);
        const auto first = built.begin() + static_cast<std::ptrdiff_t>(indexes[i] * glyphBytes(format));
        const Bytes expected(first, first + glyphBytes(format));
        EXPECT_EQ(fill.glyphs[i].value_or(Bytes(glyphBytes(format), 0)), expected);
    }
}

// A source of the .hex's glyphs that counts the glyphs asked of it.
struct CountedSource {
    std::shared_ptr<const GlyphSource> source;
    std::shared_ptr<std::size_t> asked = std::make_shared<std::size_t>(0);
};

CountedSource countedHexSource(const std::string& path) {
    SourceOpening opened = openHexSource(path);
    CountedSource counted;
    GlyphSource source = std::move(*opened.source);
    source.glyphFor = [inner = source.glyphFor, asked = counted.asked](std::uint32_t code) {
        ++*asked;
        return inner(code);
    };
    counted.source = std::make_shared<const GlyphSource>(std::move(source));
    return counted;
}

// Opened, a new font draws the first glyph and nothing else; the grid draws the cells it shows,
// going to a glyph draws that one, and the rest are drawn whole before a save, with progress.
TEST(NewFont, DrawsOnlyWhatIsShownUntilTheSave) {
    TempWorkingDir dir;
    writeFewGlyphsHex("few.hex");
    const CountedSource counted = countedHexSource("few.hex");
    const int baseline = chooseBaseline(*counted.source, kChs16Format, kDefaultAsciiCharset).row;
    *counted.asked = 0;
    FontEditor editor = newFontEditor(newFontFrom(counted.source, kChs16Format, "chs16", baseline), 170, 68);
    EXPECT_EQ(glyphsDrawn(editor), 1u);

    // At the grid's zoom of 2 a cell and its line are 33 pixels: 170 x 68 meets 6 columns of 3 rows.
    drawGridGlyphs(editor, {0, 0, 170, 68});
    EXPECT_EQ(glyphsDrawn(editor), 18u);
    drawGridGlyphs(editor, {0, 0, 170, 68});
    goToGlyph(editor, kAh);
    EXPECT_EQ(glyphsDrawn(editor), 19u);
    EXPECT_LE(*counted.asked, 2u * 19u);  // a position asks for at most two codes
    EXPECT_TRUE(currentDotInk(editor, 0, 0));

    std::vector<std::uint32_t> told;
    ASSERT_TRUE(drawAllGlyphs(editor, [&](std::uint32_t done, std::uint32_t total) {
        EXPECT_EQ(total, kChs16CodeCount - 19);
        told.push_back(done);
        return true;
    }));
    EXPECT_EQ(glyphsLeftToDraw(editor), 0u);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), kChs16CodeCount - 19);
}

// Stopped by its progress, the drawing keeps what it drew and says it is not done.
TEST(NewFont, StoppedDrawingIsNotDone) {
    TempWorkingDir dir;
    writeFewGlyphsHex("few.hex");
    auto drawn = drawNewFonts({"few.hex"}, "16");
    FontEditor editor = newFontEditor(std::move(std::get<std::vector<NewFont>>(drawn).front()));
    EXPECT_FALSE(drawAllGlyphs(editor, [](std::uint32_t, std::uint32_t) { return false; }));
    EXPECT_GT(glyphsLeftToDraw(editor), 0u);
    EXPECT_GT(glyphsDrawn(editor), 1u);
}

// A new font is modified until it is saved; an edit of a glyph not yet drawn works on the glyph as
// drawn, and its undo gives that glyph back, not paper.
TEST(NewFont, EditsTheGlyphAsDrawn) {
    TempWorkingDir dir;
    writeFewGlyphsHex("few.hex");
    auto drawn = drawNewFonts({"few.hex"}, "chs16");
    ASSERT_TRUE(std::holds_alternative<std::vector<NewFont>>(drawn));
    FontEditor editor = newFontEditor(std::move(std::get<std::vector<NewFont>>(drawn).front()));
    EXPECT_TRUE(isModified(editor));
    EXPECT_TRUE(editor.document.path.empty());
    EXPECT_EQ(editor.document.newName, "CHS16");

    FontEditor whole =
        newFontEditor(std::move(std::get<std::vector<NewFont>>(drawNewFonts({"few.hex"}, "chs16")).front()));
    drawAllGlyphs(whole);
    const std::vector<std::uint8_t> ah = glyphCopyInFont(kChs16Format, whole.document.bytes, kAh);
    ASSERT_NE(ah, std::vector<std::uint8_t>(ah.size(), 0));

    ASSERT_TRUE(changeGlyphs(editor, "Invert", {kAh},
                             [](std::uint32_t, std::span<std::uint8_t> glyph) { invertGlyph(kChs16Format, glyph); }));
    std::vector<std::uint8_t> inverted = ah;
    invertGlyph(kChs16Format, inverted);
    EXPECT_EQ(glyphCopyInFont(kChs16Format, editor.document.bytes, kAh), inverted);
    ASSERT_TRUE(undoEdit(editor));
    EXPECT_EQ(glyphCopyInFont(kChs16Format, editor.document.bytes, kAh), ah);

    drawAllGlyphs(editor);
    ASSERT_TRUE(saveFontDocument(editor.document, "CHS16").saved);
    markSaved(editor);
    EXPECT_FALSE(isModified(editor));
    EXPECT_EQ(readFile("CHS16"), whole.document.bytes);
}

struct RefusedCase {
    const char* name;
    std::string font;  // "hex" for the test's .hex, "odd" for 1,000 bytes of no font
    std::string size;
    std::string says;
};

class NewFontRefused : public testing::TestWithParam<RefusedCase> {};

// What cannot be drawn is refused, saying why.
TEST_P(NewFontRefused, SaysWhy) {
    TempWorkingDir dir;
    writeFewGlyphsHex("few.hex");
    writeFile("odd", Bytes(1000, 0));
    const auto drawn = drawNewFonts({GetParam().font}, GetParam().size);
    ASSERT_TRUE(std::holds_alternative<OpenFailure>(drawn));
    EXPECT_NE(std::get<OpenFailure>(drawn).message.find(GetParam().says), std::string::npos)
        << std::get<OpenFailure>(drawn).message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewFontRefused,
    testing::Values(RefusedCase{"SizeOfNoPreset", "few.hex", "20", "no GB2312 preset is 20 dots high"},
                    RefusedCase{"NoFormat", "few.hex", "nonsense", "\"nonsense\" is no font format"},
                    RefusedCase{"HexAtAnotherSize", "few.hex", "24", "Unifont .hex glyphs are 16 px"},
                    RefusedCase{"NoFont", "odd", "24", "odd"},
                    RefusedCase{"Missing", "missing.ttf", "24", "missing.ttf"}),
    CaseName());

struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;  // empty: read
};

class NewFontCommandLine : public testing::TestWithParam<LineCase> {};

// --from takes its size or format, face and hinting after it, and nothing else does.
TEST_P(NewFontCommandLine, ReadsOrRefuses) {
    std::vector<std::string> arguments = GetParam().arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    const auto read = readEditCommandLine(argv);
    if (GetParam().error.empty()) {
        ASSERT_TRUE(std::holds_alternative<std::vector<FontToEdit>>(read)) << std::get<std::string>(read);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find(GetParam().error), std::string::npos) << std::get<std::string>(read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewFontCommandLine,
    testing::Values(
        LineCase{"SizeAndFace", {"--from", "u.ttc", "--size", "48", "--face", "1", "--no-hinting"}, ""},
        LineCase{"FormatAfterFrom", {"chs16", "--from=u.ttc", "--font-format=asc12"}, ""},
        LineCase{"NoSize", {"--from", "u.ttc"}, "needs --size N or --font-format F"},
        LineCase{"NoSizeBeforeTheNext", {"--from", "u.ttc", "chs16"}, "needs --size N or --font-format F"},
        LineCase{"SizeWithoutFrom", {"chs16", "--size", "24"}, "goes after the --from FONT"},
        LineCase{"SizeOfNoPreset", {"--from", "u.ttc", "--size", "20"}, "no GB2312 preset is 20 dots high"},
        LineCase{"SizeNotANumber", {"--from", "u.ttc", "--size", "big"}, "a size is a number of dots"},
        LineCase{
            "SizeAndFormat", {"--from", "u.ttc", "--size", "24", "--font-format", "hzk24s"}, "both name the format"},
        LineCase{"FaceOutOfRange", {"--from", "u.ttc", "--size", "24", "--face", "70000"}, "a face is 0 to 65535"},
        LineCase{"HintingWithoutFrom", {"chs16", "--hinting"}, "goes after the --from FONT"}),
    CaseName());

}  // namespace
