// karunel-fonts import: putting glyphs read back from the exporter's outputs into a font all or
// nothing, and the round trip through the real karunel-export and
// karunel-fonts in every output format, scan order, bit order and ink.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/chr_asm_record.h"
#include "core/font_format.h"
#include "core/fontx2.h"
#include "export/export_layout.h"
#include "fonts/fonts_test_support.h"
#include "karunel-fonts/font_import.h"
#include "support/case_name.h"
#include "support/chr_asm_text.h"

namespace {

using fonts_test::runProgram;

// A case prints as its name, so a failure says which row broke.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A font of `glyphs` glyphs of `format` with dots drawn from `seed`, every padding bit zero.
Bytes dotFont(const FontFormat& format, std::uint32_t glyphs, std::uint32_t seed) {
    Bytes font(std::size_t{glyphs} * glyphBytes(format), 0);
    std::uint32_t state = seed;
    for (std::uint32_t g = 0; g < glyphs; ++g) {
        const auto glyph = std::span(font).subspan(std::size_t{g} * glyphBytes(format), glyphBytes(format));
        for (std::uint32_t y = 0; y < format.height; ++y)
            for (std::uint32_t x = 0; x < format.width; ++x) {
                state = state * 1103515245u + 12345u;
                setDot(format, glyph, x, y, (state >> 16 & 3) == 0);
            }
    }
    return font;
}

std::optional<std::uint16_t> noUnicode(std::uint32_t) { return std::nullopt; }

// ---------------------------------------------------------------- into a font

const FontFormat kHzk12 = findPreset("hzk12")->format;

struct PlacementRefusal {
    const char* name;
    GlyphPlace place;
    std::size_t bytes;
    const char* error;
};

class IntoAFont : public testing::TestWithParam<PlacementRefusal> {};

// A glyph that has no place in the font, or the wrong number of bytes for the layout, stops the
// import with its line, and the font is as it was, the glyph before it included.
TEST_P(IntoAFont, RefusesAGlyphThatDoesNotFit) {
    const Bytes original = dotFont(kHzk12, 4, 3);
    Bytes font = original;
    ImportedRecords records;
    records.glyphs.push_back({CommentCharacter{"\xA1\xA1"}, Bytes(24, 0xF0), 3});
    records.glyphs.push_back({GetParam().place, Bytes(GetParam().bytes, 0), 9});
    const ImportResult result = importGlyphs(records, {kHzk12, {ByteOrder::Rows, false, false}}, noUnicode, font);
    EXPECT_EQ(result.error.substr(0, std::string(GetParam().error).size()), GetParam().error) << result.error;
    EXPECT_EQ(font, original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntoAFont,
    testing::Values(
        PlacementRefusal{"PastTheFontsEnd", CommentCharacter{"\xA1\xA5"}, 24, "line 9: glyph 4 is past the font's end"},
        PlacementRefusal{"RowBeforeTheFont", TableCode{true, 0xA0A1}, 24, "line 9: the code 0xA0A1 has no place"},
        PlacementRefusal{"UnknownFontsName", FontIndex{"big5", 1}, 24, "line 9: \"big5\" is none"},
        PlacementRefusal{"TooFewBytes", FontIndex{"hanzi", 1}, 23, "line 9: 23 bytes, and a glyph of 12x12"},
        PlacementRefusal{"OtherDotsForTheSamePlace", FontIndex{"chs16", 0}, 24, "line 9: glyph 0 again"}),
    CaseName());

// Only the glyphs named change; the rest of the font, its stray bytes past the last glyph
// included, stays byte for byte.
TEST(IntoAFont, ChangesOnlyTheNamedGlyphs) {
    Bytes font = dotFont(kHzk12, 5, 9);
    font.push_back(0x5A);
    Bytes expected = font;
    const Bytes glyph = dotFont(kHzk12, 1, 77);
    std::copy(glyph.begin(), glyph.end(), expected.begin() + 3 * 24);
    ImportedRecords records;
    records.glyphs.push_back({CommentCharacter{"\xA1\xA4"}, glyph, 1});
    const ImportResult result = importGlyphs(records, {kHzk12, {}}, noUnicode, font);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.glyphs, 1u);
    EXPECT_EQ(font, expected);
}

// Glyphs of the other character set's font (a lookup's other table, a CHR.ASM record or an array
// of an ASCII character) are left out and counted, not refused.
TEST(IntoAFont, LeavesOutTheOtherCharacterSet) {
    Bytes font(4 * 24, 0);
    ImportedRecords records;
    records.glyphs.push_back({TableCode{false, 'A'}, Bytes(16, 0x11), 1});
    records.glyphs.push_back({TableCode{true, 0xA1A2}, Bytes(24, 0xF0), 1});
    records.glyphs.push_back({CommentCharacter{"A"}, Bytes(16, 0x22), 3});
    records.glyphs.push_back({FontIndex{"asc16", 65}, Bytes(16, 0x33), 5});
    const ImportResult result = importGlyphs(records, {kHzk12, {}}, noUnicode, font);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.glyphs, 1u);
    EXPECT_EQ(result.skipped, 3u);
    EXPECT_EQ(fonts_test::glyphAt(font, 1, 24), Bytes(24, 0xF0));
}

// A flash image whose table has another cell than the font's is refused, though its glyphs have
// the font's number of bytes.
TEST(IntoAFont, RefusesAnImageOfAnotherCell) {
    const Bytes original = dotFont(kHzk12, 4, 5);
    Bytes font = original;
    ImportedRecords records;
    records.glyphs.push_back({TableCode{true, 0xA1A2}, Bytes(24, 0xF0), 1});
    records.cells[1] = {16, 12};
    const ImportResult result = importGlyphs(records, {kHzk12, {}}, noUnicode, font);
    EXPECT_EQ(result.error.substr(0, 63), "its GB2312 table's glyphs are 16x12, and the font's are 12x12 (")
        << result.error;
    EXPECT_EQ(font, original);
}

// ---------------------------------------------------------------- through the programs

// The layouts the round trip goes through: every scan order, both bit orders, both inks, and
// the old and the Chinese names.
std::vector<std::string> everyLayout() {
    std::vector<std::string> layouts;
    for (const char* order : {"stored", "row", "column", "row-column", "page"})
        for (const char* bits : {"msb", "lsb"})
            for (const char* ink : {"1", "0"})
                layouts.push_back(std::string("--layout ") + order + " --bit-order " + bits + " --ink " + ink);
    layouts.push_back("--layout col --lsb-first --invert");
    layouts.push_back("--layout 列行 --bit-order 顺向 --ink 阳码");
    return layouts;
}

struct RoundTripCase {
    const char* name;
    const char* preset;
    const char* role;  // the exporter's option for the file: hanzi, ascii, or chs16 for the 16-dot run
    std::uint32_t glyphs;
    const char* format;       // asm, c, gas or bin: the export's -f and the import's --from
    const char* lookup = "";  // the export's --lookup options; the import takes its --key
};

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

// What karunel-export writes, karunel-fonts import puts back: a blank font of the same size gets
// the fixture's bytes again, in every layout.
TEST_P(RoundTrip, GivesTheFontBack) {
    const RoundTripCase& c = GetParam();
    TempWorkingDir dir;
    const FontFormat format = findPreset(c.preset)->format;
    const Bytes font = dotFont(format, c.glyphs, 11);
    writeFile("FONT", font);
    // asc16 and chs16 are the 16-dot run of old, which takes both fonts and no format.
    const bool classic = std::string(c.role) == "chs16";
    const std::string source = classic ? std::string("--asc16 FONT --chs16 FONT")
                                       : std::string("--") + c.role + " FONT --" + c.role + "-format " + c.preset;
    const std::string output = std::string("out.") + c.format;
    const std::string lookup = c.lookup;
    const std::string key = lookup.find("--key") == std::string::npos ? "" : lookup.substr(lookup.find("--key"));
    for (const std::string& layout : everyLayout()) {
        SCOPED_TRACE(layout);
        std::remove(output.c_str());
        const auto exported = runProgram(KARUNEL_EXPORT_EXE, source + " --all " + c.role + " -f " + c.format + " " +
                                                                 lookup + " " + layout + " -o " + output);
        ASSERT_EQ(exported.status, 0) << exported.err;
        // The output says its layout: the options that agree with it may be given or left out.
        for (const std::string& options : {layout, std::string()}) {
            writeFile("BLANK", Bytes(font.size(), 0));
            const auto imported = fonts_test::runFonts("import " + output + " --from " + c.format + " " + key + " " +
                                                       options + " --font BLANK --font-format " + c.preset);
            ASSERT_EQ(imported.status, 0) << options << ": " << imported.err;
            EXPECT_EQ(readFile("BLANK"), font) << options;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTrip,
    testing::Values(
        RoundTripCase{"Hzk12Asm", "hzk12", "hanzi", 96, "asm"}, RoundTripCase{"Hzk12C", "hzk12", "hanzi", 96, "c"},
        RoundTripCase{"Hzk12Gas", "hzk12", "hanzi", 96, "gas"}, RoundTripCase{"Hzk24sAsm", "hzk24s", "hanzi", 3, "asm"},
        RoundTripCase{"Hzk24sC", "hzk24s", "hanzi", 3, "c"}, RoundTripCase{"Hzk24sGas", "hzk24s", "hanzi", 3, "gas"},
        RoundTripCase{"Asc16EveryByteAsm", "asc16", "ascii", 256, "asm"},
        // Rows 81 and 82 of GBK: the records carry GBK's codes, trail bytes 40-7E and 80-FE.
        RoundTripCase{"Gbk16Asm", "gbk16", "hanzi", 2 * 190, "asm"},
        RoundTripCase{"Gbk16C", "gbk16", "hanzi", 2 * 190, "c"},
        RoundTripCase{"Gbk16LookupCGbk", "gbk16", "hanzi", 2 * 190, "c", "--lookup --key gbk"},
        RoundTripCase{"Gbk16LookupBinGbk", "gbk16", "hanzi", 2 * 190, "bin", "--lookup --key gbk"},
        // Row A1 of Big5 (157 cells) and of KS X 1001, row 21 of JIS X 0208: each set's codes, and
        // the lookups keyed by them (JIS X 0208's by Shift-JIS and EUC-JP codes, read back as JIS's).
        RoundTripCase{"Big5_16Asm", "big5_16", "hanzi", 157, "asm"},
        RoundTripCase{"Big5_16LookupBinBig5", "big5_16", "hanzi", 157, "bin", "--lookup --key big5"},
        RoundTripCase{"Ksc16C", "ksc16", "hanzi", 94, "c"},
        RoundTripCase{"Ksc16LookupCEucKr", "ksc16", "hanzi", 94, "c", "--lookup --key euc-kr"},
        RoundTripCase{"Jis16Gas", "jis16", "hanzi", 94, "gas"},
        RoundTripCase{"Jis16LookupBinSjis", "jis16", "hanzi", 94, "bin", "--lookup --key sjis"},
        RoundTripCase{"Jis16LookupCEucJp", "jis16", "hanzi", 94, "c", "--lookup --key euc-jp"},
        RoundTripCase{"Chs16ClassicAsm", "chs16", "chs16", 94, "asm"},
        RoundTripCase{"Chs16ClassicC", "chs16", "chs16", 94, "c"},
        RoundTripCase{"Chs16ClassicGas", "chs16", "chs16", 94, "gas"},
        // Row A1 whole: a lookup leaves out positions GB2312 leaves empty.
        RoundTripCase{"Hzk12LookupC", "hzk12", "hanzi", 94, "c", "--lookup"},
        RoundTripCase{"Hzk12LookupBin", "hzk12", "hanzi", 94, "bin", "--lookup"},
        RoundTripCase{"Hzk24sLookupCUnicode", "hzk24s", "hanzi", 3, "c", "--lookup --key unicode"},
        RoundTripCase{"Hzk24sLookupBinUnicode", "hzk24s", "hanzi", 3, "bin", "--lookup --key unicode"},
        RoundTripCase{"Asc16LookupBin", "asc16", "ascii", 128, "bin", "--lookup"}),
    CaseName());

struct ContradictionCase {
    const char* name;
    const char* exported;  // the export's format and layout options
    const char* imported;  // the import's --from and layout options
};

class LayoutOptions : public testing::TestWithParam<ContradictionCase> {};

// Layout options that contradict the layout the output says are refused, and the font is left
// as it was; an output in the stored layout says so by having no layout line.
TEST_P(LayoutOptions, ThatContradictTheOutputAreRefused) {
    const ContradictionCase& c = GetParam();
    TempWorkingDir dir;
    const Bytes font = dotFont(kHzk12, 4, 17);
    writeFile("FONT", font);
    ASSERT_EQ(runProgram(KARUNEL_EXPORT_EXE,
                         std::string("--hanzi FONT --hanzi-format hzk12 --all hanzi -o out ") + c.exported)
                  .status,
              0);
    const auto run = fonts_test::runFonts(std::string("import out --font FONT --font-format hzk12 ") + c.imported);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("and the options say"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("FONT was left as it was"), std::string::npos) << run.err;
    EXPECT_EQ(readFile("FONT"), font);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutOptions,
                         testing::Values(ContradictionCase{"AsmColumnAsRow", "-f asm --layout column",
                                                           "--from asm --layout row"},
                                         ContradictionCase{"CStoredAsPage", "-f c", "--from c --layout page"},
                                         ContradictionCase{"GasInkZeroAsOne", "-f gas --ink 0", "--from gas --ink 1"},
                                         ContradictionCase{"ImageColumnAsStored", "-f bin --lookup --layout column",
                                                           "--from bin --layout stored"},
                                         ContradictionCase{"ImageLsbAsMsb", "-f bin --lookup --bit-order lsb",
                                                           "--from bin --bit-order msb"}),
                         CaseName());

// Glyphs exported from a single-byte FONTX2 file go back into another: the glyphs land by code
// after the header, which stays as it was with the bytes after the glyphs; a Shift-JIS one is refused.
TEST(ImportCommand, IntoASingleByteFontx2) {
    TempWorkingDir dir;
    const FontFormat cell = *readFontFormat("8x8,rows,ascii@00+256").format;
    const Fontx2Font drawn{"ANK8", 8, 8, false, {}, dotFont(cell, 256, 5)};
    writeFile("ANK8.FNT", writeFontx2(drawn));
    ASSERT_EQ(runProgram(KARUNEL_EXPORT_EXE, "--ascii ANK8.FNT -f c -o az.c Az").status, 0);
    Bytes blank = writeFontx2(Fontx2Font{"BLANK", 8, 8, false, {}, Bytes(256 * 8, 0)});
    blank.push_back(0x1A);
    writeFile("BLANK.FNT", blank);
    const auto imported = fonts_test::runFonts("import az.c --from c --font BLANK.FNT");
    ASSERT_EQ(imported.status, 0) << imported.err;
    Bytes expected = blank;
    for (const std::size_t code : {std::size_t{'A'}, std::size_t{'z'}})
        std::copy_n(drawn.glyphs.begin() + static_cast<std::ptrdiff_t>(code * 8), 8,
                    expected.begin() + static_cast<std::ptrdiff_t>(kFontx2HeaderBytes + code * 8));
    EXPECT_EQ(readFile("BLANK.FNT"), expected);

    writeFile("KANJI.FNT", writeFontx2(Fontx2Font{"K", 16, 16, true, {{0x889F, 0x889F}}, Bytes(32, 0)}));
    const auto kanji = fonts_test::runFonts("import az.c --from c --font KANJI.FNT");
    EXPECT_EQ(kanji.status, 2);
    EXPECT_NE(kanji.err.find("is a Shift-JIS FONTX2 font"), std::string::npos) << kanji.err;
}

// CHR.ASM as the exporter writes it for 啊A holds a record of each font: importing it into the
// GB2312 font leaves the ASCII one out and says so, and --ascii FILE takes it into that font.
TEST(ImportCommand, ChrAsmOfBothFonts) {
    TempWorkingDir dir;
    const Bytes chs16 = dotFont(kChs16Format, 94 * 16 + 1, 3);
    const Bytes asc16 = dotFont(kAsc16Format, 256, 4);
    writeFile("CHS16", chs16);
    writeFile("ASC16", asc16);
    ASSERT_EQ(runProgram(KARUNEL_EXPORT_EXE, "--asc16 ASC16 --chs16 CHS16 啊A").status, 0);
    const Bytes blankHanzi(chs16.size(), 0), blankAscii(asc16.size(), 0);

    writeFile("HANZI", blankHanzi);
    const auto one = fonts_test::runFonts("import CHR.ASM --from asm --font HANZI --font-format chs16");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.err.find("CHR.ASM: 1 glyphs of the other character set's font left out"), std::string::npos)
        << one.err;
    const std::size_t ah = 94 * 15;  // 啊, B0A1, after the rows A1 to AF
    EXPECT_EQ(fonts_test::glyphAt(readFile("HANZI"), ah, 32), fonts_test::glyphAt(chs16, ah, 32));

    writeFile("HANZI", blankHanzi);
    writeFile("ASCII", blankAscii);
    const auto both = fonts_test::runFonts("import CHR.ASM --from asm --font HANZI --font-format chs16 --ascii ASCII");
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.err.find("left out"), std::string::npos) << both.err;
    EXPECT_EQ(fonts_test::glyphAt(readFile("HANZI"), ah, 32), fonts_test::glyphAt(chs16, ah, 32));
    Bytes expectedAscii = blankAscii;
    std::copy_n(asc16.begin() + 'A' * 16, 16, expectedAscii.begin() + 'A' * 16);
    EXPECT_EQ(readFile("ASCII"), expectedAscii);
}

// An input larger than the records of every glyph of the font could take is refused by its size,
// and a font of a size no preset is known by gets the presets it holds whole glyphs of.
TEST(ImportCommand, RefusesWhatNoExportWrote) {
    TempWorkingDir dir;
    const Bytes font = dotFont(kHzk12, 4, 21);
    writeFile("FONT", font);
    writeFile("big.gas", Bytes(std::size_t{2} << 20, ' '));
    const auto big = fonts_test::runFonts("import big.gas --from gas --font FONT --font-format hzk12");
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.err.find("big.gas: it has 2097152 bytes, more than the records of every glyph of the font could "
                           "take (1052672 bytes)"),
              std::string::npos)
        << big.err;
    EXPECT_EQ(readFile("FONT"), font);

    const auto unknown = fonts_test::runFonts("import big.gas --from gas --font FONT");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("FONT has 96 bytes, a size no preset is known by (it holds whole glyphs of "),
              std::string::npos)
        << unknown.err;
}

// --new makes the font the format names, blank but for the glyphs imported; it will not make a
// font over one that is there.
TEST(ImportCommand, NewMakesABlankFont) {
    TempWorkingDir dir;
    const FontFormat format = findPreset("hzk24s")->format;
    const Bytes font = dotFont(format, 2, 5);
    writeFile("FONT", font);
    ASSERT_EQ(runProgram(KARUNEL_EXPORT_EXE, "--hanzi FONT --hanzi-format hzk24s --range hanzi:1 -f c -o one.c").status,
              0);
    const auto made = fonts_test::runFonts("import one.c --from c --new --font-format hzk24s --font NEW");
    ASSERT_EQ(made.status, 0) << made.err;
    Bytes expected(std::size_t{positionCount(format)} * glyphBytes(format), 0);
    std::copy(font.begin() + 72, font.end(), expected.begin() + 72);
    EXPECT_EQ(readFile("NEW"), expected);

    const auto again = fonts_test::runFonts("import one.c --from c --new --font-format hzk24s --font NEW");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("NEW exists"), std::string::npos) << again.err;
}

// Two imports into one font at once take turns: both succeed and the font holds the glyphs of
// both, round after round.
TEST(ImportCommand, TwoAtOnceKeepBothImports) {
    TempWorkingDir dir;
    const FontFormat format = findPreset("hzk24s")->format;
    const Bytes source = dotFont(format, 2, 9);
    writeFile("SOURCE", source);
    for (const char* glyph : {"0", "1"}) {
        const std::string arguments = std::string("--hanzi SOURCE --hanzi-format hzk24s --range hanzi:") + glyph +
                                      " -f c -o glyph" + glyph + ".c";
        ASSERT_EQ(runProgram(KARUNEL_EXPORT_EXE, arguments).status, 0);
    }
    const Bytes blank(std::size_t{positionCount(format)} * glyphBytes(format), 0);
    Bytes both = blank;
    std::copy(source.begin(), source.end(), both.begin());
    const std::string fonts = fonts_test::fontsCommand();
    for (int round = 0; round < 20; ++round) {
        writeFile("FONT", blank);
        const std::string one = fonts + " import glyph0.c --from c --font FONT --font-format hzk24s 2>>errors";
        const std::string two = fonts + " import glyph1.c --from c --font FONT --font-format hzk24s 2>>errors";
        const std::string command = "(" + one + " || echo 0 >>failed) & (" + two + " || echo 1 >>failed) & wait";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Bytes errors = readFile("errors");
        EXPECT_TRUE(readFile("failed").empty()) << std::string(errors.begin(), errors.end());
        ASSERT_TRUE(readFile("FONT") == both) << "round " << round << ": an import's glyph was lost";
    }
}

// An input with a line that is none of the exporter's, or a glyph outside the font, ends the run
// with status 2 naming the file and the line; the font is left byte for byte as it was.
TEST(ImportCommand, RefusedInputLeavesTheFont) {
    TempWorkingDir dir;
    const Bytes font = dotFont(kHzk12, 4, 21);
    writeFile("FONT", font);
    const std::string good = asmRecord("\xA1\xA1", Bytes(24, 0xF0)).substr(2);
    const std::pair<std::string, const char*> inputs[] = {
        {good + "\r\nthis is no record\r\n", "bad.asm: line 6: \"this is no record\""},
        {good + asmRecord("\xA1\xA9", Bytes(24, 0)), "bad.asm: line 6: glyph 8 is past the font's end"},
    };
    for (const auto& [text, message] : inputs) {
        writeFile("bad.asm", Bytes(text.begin(), text.end()));
        const auto run = fonts_test::runFonts("import bad.asm --from asm --font FONT --font-format hzk12");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("FONT was left as it was"), std::string::npos) << run.err;
        EXPECT_EQ(readFile("FONT"), font);
    }
}

// A font longer than the format named for it is warned of (a chs16 read from row B0 would take
// its symbols for hanzi); one of the format's own size is not.
TEST(ImportCommand, WarnsOfAFontLongerThanItsFormat) {
    TempWorkingDir dir;
    writeFile("FONT", Bytes(282752, 0));
    const std::string rowB0 = "16x16,rows,gb2312@B0";
    ASSERT_EQ(runProgram(KARUNEL_EXPORT_EXE, "--hanzi FONT --hanzi-format " + rowB0 + " --range hanzi:0 -f c -o one.c")
                  .status,
              0);
    const auto longer = fonts_test::runFonts("import one.c --from c --font FONT --font-format " + rowB0);
    EXPECT_EQ(longer.status, 0) << longer.err;
    EXPECT_NE(longer.err.find("warning: FONT holds 282752 bytes, more than the 7426 glyphs of"), std::string::npos)
        << longer.err;
    const auto whole = fonts_test::runFonts("import one.c --from c --font FONT --font-format chs16");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err.find("warning"), std::string::npos) << whole.err;
}

}  // namespace
