// The karunel-fonts program run as a user runs it: the files it writes and who can read them,
// its exit status and messages, and a failed run leaving every file as it was.

#include <png.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/font_files.h"
#include "fonts/fonts_test_support.h"
#include "karunel-fonts/font_sheet.h"
#include "support/case_name.h"

namespace {

// A case prints as its name, so the listed test names stay readable.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

namespace fs = std::filesystem;
using fonts_test::quoted;
using fonts_test::runFonts;

void writeText(const std::string& name, const std::string& text) { writeFile(name, Bytes(text.begin(), text.end())); }

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// With no font named, both files come from Unifont's .hex, the bytes make_default_fonts makes.
TEST(FontsBuild, WithoutASourceMakesTheDefaultFonts) {
    TempWorkingDir dir;
    const auto run = runFonts("build --out new");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto old = fonts_test::runProgram(MAKE_DEFAULT_FONTS_EXE, "--out old");
    ASSERT_EQ(old.status, 0) << old.err;
    for (const char* name : {"Asc16", "chs16"}) {
        SCOPED_TRACE(name);
        const Bytes made = readFile(std::string("new/") + name);
        EXPECT_FALSE(made.empty());
        EXPECT_TRUE(made == readFile(std::string("old/") + name));
    }
    EXPECT_NE(run.err.find("7,445 of 7,445 GB2312 characters have a glyph"), std::string::npos) << run.err;
    EXPECT_EQ(namesIn("new"), (std::vector<std::string>{"Asc16", "chs16"}));
}

// What karunel-fonts writes is what Karunel reads: the viewer's own reader and karunel-export
// open the files as they are.
TEST(FontsBuild, TheViewerAndTheExporterTakeTheBuiltFiles) {
    ASSERT_TRUE(fs::exists(fonts_test::kGuob16)) << "run tools/scripts/install-deps.sh";
    TempWorkingDir dir;
    const auto run = runFonts(std::string("build --chs16-from ") + fonts_test::kGuob16 + " --out fonts");
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes asc16 = readFile("fonts/Asc16");
    const Bytes chs16 = readFile("fonts/chs16");

    auto opened = openFontsFrom({"fonts/Asc16", "fonts/chs16"});
    ASSERT_TRUE(std::holds_alternative<FontPair>(opened));
    const FontPair fonts = std::get<FontPair>(opened);
    EXPECT_EQ(maxIndex(fonts.asc16), 255u);
    EXPECT_EQ(maxIndex(fonts.chs16), 8'835u);
    GlyphBuffer glyph{};
    readGlyph(fonts.chs16, fonts_test::kAhIndex, glyph);
    EXPECT_EQ(Bytes(glyph.begin(), glyph.end()), fonts_test::glyphAt(chs16, fonts_test::kAhIndex, 32));
    closeFonts(fonts);

    const auto exported =
        fonts_test::runProgram(KARUNEL_EXPORT_EXE, "--asc16 fonts/Asc16 --chs16 fonts/chs16 -f bin -o - 啊A");
    ASSERT_EQ(exported.status, 0) << exported.err;
    Bytes want = fonts_test::glyphAt(chs16, fonts_test::kAhIndex, 32);
    const Bytes a = fonts_test::glyphAt(asc16, 'A', 16);
    want.insert(want.end(), a.begin(), a.end());
    EXPECT_EQ(Bytes(exported.out.begin(), exported.out.end()), want);
    EXPECT_NE(want, Bytes(48, 0));
}

struct ExitCase {
    std::string name;
    std::string arguments;
    int status;
    std::string message;
};

class FontsExit : public testing::TestWithParam<ExitCase> {
protected:
    void SetUp() override {
        writeText("not-a-font.ttf", "hello\n");
        writeText("twelve.bdf", fonts_test::bdfFont("ISO10646", "1", 12, 10, 2,
                                                    {{0x41, 8, 8, 12, 0, -2, fonts_test::Art(12, "#.......")}}));
        // A GB2312-encoded font has no Asc16 codes beyond ASCII; this one not even those.
        writeText("gb.bdf", fonts_test::bdfFont("GB2312.1980", "0", 16, 14, 2,
                                                {{0x3021, 16, 16, 16, 0, -2, fonts_test::ahArt()}}));
        writeText("chs16-only", std::string(282'752, '\x55'));
        ASSERT_EQ(mkfifo("fifo", 0600), 0);
        fs::create_directories("out");
        fs::create_directories("blocked/chs16");
        writeText("blocked/Asc16", "old Asc16");
        writeText("out/Asc16", "old Asc16");
        writeText("out/chs16", "old chs16");
        writeText("a-file", "x");
    }
    TempWorkingDir dir;
};

// Bad usage exits 2, a font or an output that cannot be used exits 1; either way the files that
// were there stay exactly as they were, and no temporary is left.
TEST_P(FontsExit, ExitsWithItsStatusAndTouchesNothing) {
    const ExitCase& c = GetParam();
    const auto run = runFonts(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(namesIn("out"), (std::vector<std::string>{"Asc16", "chs16"}));
    EXPECT_EQ(readFile("out/Asc16"), Bytes({'o', 'l', 'd', ' ', 'A', 's', 'c', '1', '6'}));
    EXPECT_EQ(readFile("out/chs16"), Bytes({'o', 'l', 'd', ' ', 'c', 'h', 's', '1', '6'}));
    EXPECT_EQ(namesIn("blocked"), (std::vector<std::string>{"Asc16", "chs16"}));
    EXPECT_EQ(readFile("blocked/Asc16"), Bytes({'o', 'l', 'd', ' ', 'A', 's', 'c', '1', '6'}));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FontsExit,
    testing::Values(
        ExitCase{"NoCommand", "", 2, "A subcommand is required"},
        ExitCase{"UnknownCommand", "frobnicate", 2, "subcommand"},
        ExitCase{"UnknownOption", "build --out out --bogus", 2, "--bogus"},
        ExitCase{"BadCharset", "build --out out --ascii-charset ebcdic", 2, "ebcdic"},
        ExitCase{"BaselineOffTheCell", "build --out out --chs16-baseline 17", 2, "17"},
        ExitCase{"NegativeFace", "build --out out --chs16-face -1", 2, "-1 is outside 0 to 65535"},
        // Numbers are whole and in range before anything is opened. FreeType would read bits
        // 16-30 of a face as a named instance: 4294967298 opened face 2, the others face 0.
        ExitCase{"FaceWithInstanceBits", "build --out out --chs16-from twelve.bdf --chs16-face 4294967298", 2,
                 "4294967298 is outside 0 to 65535"},
        ExitCase{"FaceOfBit31And0", "build --out out --chs16-from twelve.bdf --chs16-face 2147483649", 2,
                 "outside 0 to 65535"},
        ExitCase{"FaceOfBit32", "build --out out --chs16-from twelve.bdf --chs16-face 4294967296", 2,
                 "outside 0 to 65535"},
        ExitCase{"FaceNotWhole", "build --out out --asc16-face 1.5", 2, "1.5 is not a whole number (0 to 65535)"},
        ExitCase{"BaselineNotWhole", "build --out out --chs16-baseline 1.5", 2, "1.5 is not a whole number (0 to 16)"},
        ExitCase{"ScaleNotWhole", "sheet out/chs16 --scale 1.5", 2, "1.5 is not a whole number (1 to 16)"},
        ExitCase{"OnlyWhat", "build --out out --only both", 2, "both"},
        ExitCase{"EmptySource", "build --out out --chs16-from ''", 2, "cannot be empty"},
        ExitCase{"SheetWithoutFile", "sheet", 2, "FILE is required"},
        ExitCase{"SheetScaleZero", "sheet out/chs16 --scale 0", 2, "0"},
        ExitCase{"SheetRowsOutside", "sheet chs16-only --rows A0-B0 -o out/x.png", 2, "--rows"},
        ExitCase{"SheetOfUnknownSize", "sheet a-file -o out/x.png", 2, "--font"},
        ExitCase{"SheetRowsOfAsc16", "sheet out/Asc16 --font asc16 --rows B0-B1 -o out/x.png", 2, "chs16 sheet only"},
        ExitCase{"SheetTooLarge", "sheet chs16-only --asc16 out/Asc16 --scale 16 -o out/x.png", 2, "smaller --scale"},
        ExitCase{"SheetOverItsFont", "sheet out/chs16 --font chs16 --asc16 out/Asc16 -o out/chs16", 2,
                 "would replace the font out/chs16"},
        ExitCase{"SheetOverItsNumbers", "sheet chs16-only --asc16 out/Asc16 -o ./out/Asc16", 2,
                 "would replace the font out/Asc16"},
        ExitCase{"MissingFont", "build --out out --chs16-from absent.ttf", 1, "absent.ttf: No such file"},
        // A name is never answered with another font, as a font matcher would.
        ExitCase{"UnknownFontName", "build --out out --chs16-from SimSun", 1,
                 "karunel-fonts: no installed font is named \"SimSun\"; the nearest are: \""},
        ExitCase{"UnknownFormatFontName", "build --out out --hanzi-from 'AR PL Mingti' --hanzi-format hzk12", 1,
                 "no installed font is named \"AR PL Mingti\"; the nearest are: \"AR PL UMing"},
        ExitCase{"SourceNameWithControls", "build --out out --chs16-from \"$(printf 'bad\\033[31m\\nname.ttf')\"", 1,
                 "bad\\x1B[31m\\x0Aname.ttf: No such file"},
        ExitCase{"NotAFont", "build --out out --chs16-from not-a-font.ttf", 1, "FreeType cannot open it"},
        ExitCase{"DirectoryAsFont", "build --out out --asc16-from out", 1, "is a directory"},
        ExitCase{"FifoAsFont", "build --out out --chs16-from fifo", 1, "not a regular file"},
        ExitCase{"NoSixteenPixels", "build --out out --chs16-from twelve.bdf", 1, "no glyphs at 16 px"},
        ExitCase{"NoAsc16Glyphs", "build --out out --asc16-from gb.bdf", 1, "has no glyph for any Asc16 code"},
        ExitCase{"NoSuchFace", "build --out out --chs16-from twelve.bdf --chs16-face 2", 1, "has no face 2"},
        ExitCase{"LastFaceNumber", "build --out out --chs16-from twelve.bdf --chs16-face 65535", 1,
                 "has no face 65535 (it has 1, numbered from 0)"},
        ExitCase{"OutputIsAFile", "build --out a-file", 1, "cannot create output directory"},
        ExitCase{"DirectoryWhereChs16Goes", "build --out blocked", 1, "blocked/chs16 is in the way"},
        ExitCase{"SheetOfMissingFile", "sheet absent -o out/x.png", 1, "absent: No such file"},
        ExitCase{"SheetOfANameWithControls", "sheet \"$(printf 'bad\\033[31m\\nname')\" -o out/x.png", 1,
                 "bad\\x1B[31m\\x0Aname: No such file"},
        ExitCase{"SheetWithoutAsc16ForNumbers", "sheet chs16-only --asc16 no-such-asc16 -o out/x.png", 1,
                 "name an Asc16 with --asc16"},
        ExitCase{"SheetIntoMissingFolder", "sheet out/chs16 --font chs16 --asc16 out/Asc16 -o no/such/x.png", 1,
                 "no/such/x.png"}),
    CaseName{});

// Each font may come from its own source, and a run may build just one of them.
TEST(FontsBuild, BuildsEachFontFromItsOwnSource) {
    TempWorkingDir dir;
    writeText("gb.bdf",
              fonts_test::bdfFont("GB2312.1980", "0", 16, 14, 2, {{0x3021, 16, 16, 16, 0, -2, fonts_test::ahArt()}}));
    fs::create_directories("out");
    writeText("out/Asc16", "mine");

    const auto run = runFonts("build --only chs16 --chs16-from gb.bdf --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("out/Asc16"), Bytes({'m', 'i', 'n', 'e'}));
    const Bytes chs16 = readFile("out/chs16");
    ASSERT_EQ(chs16.size(), 282'752u);
    EXPECT_EQ(fonts_test::glyphAt(chs16, fonts_test::kAhIndex, 32), fonts_test::bitsOf(fonts_test::ahArt()));
    EXPECT_NE(run.err.find("chs16 from gb.bdf: its 16-px bitmap strike, GB2312-encoded (GB2312.1980)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("1 of 7,445 GB2312 characters"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing: rows A1-A9 (all), B0 (93), B1-F7 (all)"), std::string::npos) << run.err;
}

// An installed font's family name builds what its file does: WenQuanYi's 16-px file of the five
// for chs16, and the face of a collection it names, which an explicit face overrides.
TEST(FontsBuild, FontsByTheirNames) {
    for (const char* path : {fonts_test::kWenQuanYi16, "/usr/share/fonts/truetype/arphic/uming.ttc"})
        REQUIRE_FONT(path);
    TempWorkingDir dir;
    struct Pair {
        std::string byName, byPath;
    };
    const std::string uming = " /usr/share/fonts/truetype/arphic/uming.ttc";
    for (const Pair& p : {Pair{"--only chs16 --chs16-from 'WenQuanYi Bitmap Song'",
                               std::string("--only chs16 --chs16-from ") + fonts_test::kWenQuanYi16},
                          Pair{"--hanzi-format hzk12 --hanzi-from 'AR PL UMing TW'",
                               "--hanzi-format hzk12 --hanzi-face 2 --hanzi-from" + uming},
                          Pair{"--hanzi-format hzk12 --hanzi-from 'AR PL UMing TW' --hanzi-face 1",
                               "--hanzi-format hzk12 --hanzi-face 1 --hanzi-from" + uming}}) {
        fs::remove_all("name");
        fs::remove_all("path");
        const auto byName = runFonts("build " + p.byName + " --out name");
        ASSERT_EQ(byName.status, 0) << p.byName << ": " << byName.err;
        const auto byPath = runFonts("build " + p.byPath + " --out path");
        ASSERT_EQ(byPath.status, 0) << p.byPath << ": " << byPath.err;
        EXPECT_EQ(namesIn("name"), namesIn("path")) << p.byName;
        for (const std::string& file : namesIn("path"))
            EXPECT_EQ(readFile("name/" + file), readFile("path/" + file)) << p.byName << ": " << file;
    }
}

// The list names each CJK face by family, style, file and face, with the strikes it draws best;
// --all lists every face.
TEST(FontsList, SaysEachFacesStrikes) {
    REQUIRE_FONT("/usr/share/fonts/truetype/arphic/uming.ttc");
    TempWorkingDir dir;
    const auto run = runFonts("list");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("AR PL UMing TW, Light: /usr/share/fonts/truetype/arphic/uming.ttc, face 2; strikes: 11 12 "
                           "13 14 15 16 px (drawn best at these sizes)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find("AR PL SungtiL GB [also 文鼎ＰＬ简报宋], Regular: "
                     "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf, face 0; no strikes (outlines only)\n"),
        std::string::npos)
        << run.out;
    const auto all = runFonts("list --all");
    ASSERT_EQ(all.status, 0) << all.err;
    // Every face, those without hanzi too.
    EXPECT_NE(all.out.find("/usr/share/fonts/X11/misc/6x12.pcf.gz, face 0\n"), std::string::npos) << all.out;
}

// A font that is a link to one elsewhere is replaced where it lives, keeping its permissions.
TEST(FontsBuild, ReplacesTheFileALinkPointsTo) {
    TempWorkingDir dir;
    fs::create_directories("shared");
    fs::create_directories("out");
    writeText("shared/chs16", "old chs16");
    fs::permissions("shared/chs16", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("../shared/chs16", "out/chs16");

    const auto run = runFonts("build --only chs16 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink("out/chs16"));
    EXPECT_EQ(fs::file_size("shared/chs16"), 282'752u);
    EXPECT_EQ(fs::status("shared/chs16").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesIn("shared"), std::vector<std::string>{"chs16"});
}

using fonts_test::Picture;
using fonts_test::readPng;

// Glyph byte b of glyph i: different across a glyph and between glyphs, with glyph 5 empty.
Bytes variedFont(FontKind kind, std::uint32_t glyphs) {
    Bytes font;
    for (std::uint32_t i = 0; i < glyphs; ++i)
        for (std::uint32_t b = 0; b < glyphSize(kind); ++b)
            font.push_back(i == 5 ? 0 : static_cast<std::uint8_t>(i * 3 + b * 17 + 1));
    return font;
}

// Whether the dots of `glyph` (`bytesPerRow` x 16) are drawn at (x, y), `scale` pixels each, with
// the given paper.
::testing::AssertionResult drawnAt(const Picture& picture, int x, int y, const Bytes& glyph, int bytesPerRow, int scale,
                                   std::uint8_t paper) {
    for (int r = 0; r < 16 * scale; ++r) {
        for (int c = 0; c < bytesPerRow * 8 * scale; ++c) {
            const int dx = c / scale, dy = r / scale;
            const bool ink = glyph[static_cast<std::size_t>(dy * bytesPerRow + dx / 8)] & (0x80 >> (dx % 8));
            const std::uint8_t want = ink ? kSheetInk : paper;
            if (picture.at(x + c, y + r) != want)
                return ::testing::AssertionFailure() << "pixel (" << x + c << ", " << y + r << ") is "
                                                     << int(picture.at(x + c, y + r)) << ", not " << int(want);
        }
    }
    return ::testing::AssertionSuccess();
}

struct SheetCase {
    std::string name;
    FontKind kind;
    std::string arguments;
    SheetOptions options;
    std::vector<std::uint32_t> glyphs;  // indices to look at
    std::uint32_t labelledRow;          // a row whose number is checked: its first glyph's index
    std::string rowNumber;              // what it reads
};

class Sheet : public testing::TestWithParam<SheetCase> {};

// Each glyph's dots are the font's bits, ink on paper, or on shade where the glyph is empty; the
// numbers along the edge are the Asc16 glyphs of their digits.
TEST_P(Sheet, DrawsTheFontsBytes) {
    const SheetCase& c = GetParam();
    TempWorkingDir dir;
    const bool chs16 = c.kind == FontKind::Chs16;
    const Bytes asc16 = variedFont(FontKind::Asc16, 256);
    const Bytes font = chs16 ? variedFont(FontKind::Chs16, 8836) : asc16;
    fs::create_directories("fonts");
    writeFile("fonts/Asc16", asc16);
    writeFile("fonts/chs16", font);
    const std::string file = chs16 ? "fonts/chs16" : "fonts/Asc16";

    const auto run = runFonts("sheet " + file + " " + c.arguments + " -o sheet.png");
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture = readPng("sheet.png");
    const auto layout = sheetLayout(c.kind, c.options);
    ASSERT_EQ(picture.width, layout.width);
    ASSERT_EQ(picture.height, layout.height);

    const int bytesPerRow = chs16 ? 2 : 1;
    const std::size_t size = chs16 ? 32 : 16;
    for (std::uint32_t index : c.glyphs) {
        SCOPED_TRACE(index);
        const auto origin = glyphOrigin(c.kind, c.options, index);
        ASSERT_TRUE(origin);
        const Bytes glyph = fonts_test::glyphAt(font, index, size);
        const bool empty = glyph == Bytes(size, 0);
        EXPECT_TRUE(drawnAt(picture, origin->x, origin->y, glyph, bytesPerRow, c.options.scale,
                            empty ? kSheetEmpty : kSheetPaper));
    }

    const auto rowStart = glyphOrigin(c.kind, c.options, c.labelledRow);
    ASSERT_TRUE(rowStart);
    for (std::size_t d = 0; d < c.rowNumber.size(); ++d) {
        SCOPED_TRACE(c.rowNumber[d]);
        EXPECT_TRUE(drawnAt(picture, static_cast<int>(d) * 8 * c.options.scale, rowStart->y,
                            fonts_test::glyphAt(asc16, static_cast<unsigned char>(c.rowNumber[d]), 16), 1,
                            c.options.scale, kSheetPaper));
    }
}

SheetOptions sheetOptions(int scale, unsigned firstRow = 0xA1, unsigned lastRow = 0xFE) {
    SheetOptions options;
    options.scale = scale;
    options.firstRow = firstRow;
    options.lastRow = lastRow;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, Sheet,
    testing::Values(SheetCase{"WholeChs16", FontKind::Chs16, "", sheetOptions(1), {0, 5, 93, 1410, 8835}, 1410, "B0"},
                    SheetCase{"Chs16RowsAtScale3",
                              FontKind::Chs16,
                              "--rows b0-b1 --scale 3",
                              sheetOptions(3, 0xB0, 0xB1),
                              {1410, 1503, 1504, 1597},
                              1504,
                              "B1"},
                    SheetCase{
                        "Asc16AtScale2", FontKind::Asc16, "--scale 2", sheetOptions(2), {0, 5, 0x41, 0xFF}, 0x40, "4"}),
    CaseName{});

struct NumbersCase {
    std::string name;
    Bytes asc16;  // the Asc16 named by --asc16
    std::vector<std::string> warnings;
};

class SheetNumbers : public testing::TestWithParam<NumbersCase> {};

// An Asc16 for the numbers that is not whole, or lacks the digits' glyphs, still gives the sheet,
// with a warning saying the numbers come out blank; a good one gives no warning.
TEST_P(SheetNumbers, WarnWhenTheyComeOutBlank) {
    const NumbersCase& c = GetParam();
    TempWorkingDir dir;
    writeFile("chs16", variedFont(FontKind::Chs16, 8836));
    writeFile("numbers", c.asc16);
    const auto run = runFonts("sheet chs16 --asc16 numbers --rows B0 -o sheet.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists("sheet.png"));
    for (const std::string& warning : c.warnings) EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
    if (c.warnings.empty()) {
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Asc16, SheetNumbers,
    testing::Values(
        NumbersCase{"Empty",
                    {},
                    {"numbers has 0 bytes, not an Asc16's 4,096", "16 of the 16 digits 0-9 and A-F have no glyph"}},
        // Ink up to byte 1,000: 0-9 (bytes 768-927) are there, A-F (from byte 1,040) are not.
        NumbersCase{
            "Short", Bytes(1000, 0xFF), {"numbers has 1000 bytes", "6 of the 16 digits 0-9 and A-F have no glyph"}},
        NumbersCase{"WholeWithoutInk", Bytes(4096, 0), {"16 of the 16 digits"}},
        NumbersCase{"Whole", Bytes(4096, 0x18), {}}),
    CaseName{});

}  // namespace
