// Fonts of any format: real Debian fonts built at 12 and 24 dots against pcf2bdf's reading of
// their strikes and against FreeType's own glyphs, and the program with fixture fonts for the
// names, the storage, the symbols file and the sheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/charset_tables.h"
#include "core/font_format.h"
#include "core/fontx2.h"
#include "core/gb2312_forms.h"
#include "core/gb2312_grid.h"
#include "fonts/fonts_test_support.h"
#include "glyphs/font_builder.h"
#include "glyphs/glyph_source.h"
#include "karunel-fonts/font_build.h"
#include "support/case_name.h"

namespace {

template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

namespace fs = std::filesystem;

constexpr char kWenQuanYi12[] = "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf";  // its 12-px strike
constexpr char kGb24st[] = "/usr/share/fonts/X11/misc/gb24st.pcf.gz";
constexpr char kSungtiL[] = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";

FontFormat preset(const char* name) { return findPreset(name)->format; }

struct Built {
    GlyphSource source;
    BuildResult result;
};

// `path` drawn at the format's height, every glyph from a strike when it has one, as the program does.
Built builtFrom(const std::string& path, const FontFormat& format) {
    SourceOptions options;
    options.pixels = static_cast<int>(format.height);
    options.strikeOnly = true;
    SourceOpening opening = openGlyphSource(path, options);
    EXPECT_TRUE(opening.source) << opening.error;
    if (!opening.source) return {};
    FormatBuildOptions build;
    build.format = format;
    BuildResult result = buildFormatFont(*opening.source, build);
    return {std::move(*opening.source), std::move(result)};
}

// The baseline at other heights: a line box that fits is centred, a taller one keeps its ascent
// but leaves an eighth of the cell below the baseline.
TEST(FormatFonts, BaselineRowAtEveryHeight) {
    struct Case {
        double ascent, descent;
        int height, row;
    };
    for (const Case c : {Case{12, 3, 12, 11}, Case{10, 1, 12, 10}, Case{22, 2, 24, 22}, Case{20, 2, 24, 21},
                         Case{22, 3, 24, 21}, Case{43, 6, 48, 42}, Case{40, 4, 48, 42}})
        EXPECT_EQ(baselineRow(c.ascent, c.descent, c.height), c.row)
            << c.ascent << " + " << c.descent << " in " << c.height;
}

struct CellCase {
    std::string name;
    const char* format;
    fonts_test::Art art;
    int left, top, advance, baseline;
    fonts_test::Dots dots;  // read back by the format's storage
    bool cut;
};

class PlaceInCell : public testing::TestWithParam<CellCase> {};

// The rule at every cell: the dots land where the baseline and centring put them, in the format's
// storage, ink outside the cell cut, and what is cut agrees with what the builder counts beforehand.
TEST_P(PlaceInCell, PutsTheInkWhereTheRuleSays) {
    const CellCase& c = GetParam();
    const FontFormat format = readFontFormat(c.format).format.value();
    const SourceGlyph glyph = fonts_test::glyphOf(c.art, c.left, c.top, c.advance);
    Bytes cell(glyphBytes(format), 0);
    EXPECT_EQ(placeGlyphInCell(glyph, format, c.baseline, cell), c.cut);
    fonts_test::Dots dots;
    for (std::uint32_t y = 0; y < format.height; ++y)
        for (std::uint32_t x = 0; x < format.width; ++x)
            if (dotAt(format, cell, x, y)) dots.insert({static_cast<int>(x), static_cast<int>(y)});
    EXPECT_EQ(dots, c.dots);
    EXPECT_EQ(
        !inkFits(glyph, inkBox(glyph), static_cast<int>(format.width), c.baseline, static_cast<int>(format.height)),
        c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, PlaceInCell,
    testing::Values(
        CellCase{"BottomRowsOf24ByColumn", "hzk24s", {"#", "#", "#"}, 0, 0, 24, 21, {{0, 21}, {0, 22}, {0, 23}}, false},
        CellCase{"CutBelow24", "hzk24s", {"#", "#", "#", "#"}, 5, 0, 24, 21, {{5, 21}, {5, 22}, {5, 23}}, true},
        CellCase{"NarrowCentredIn12", "hzk12", {"#"}, 0, 1, 6, 11, {{3, 10}}, false},
        CellCase{"RightEdgeOf48", "hzk48s", {"#"}, 47, 1, 48, 42, {{47, 41}}, false},
        CellCase{"CutRightOf48", "hzk48s", {"##"}, 47, 1, 48, 42, {{47, 41}}, true},
        CellCase{"TwelveWideOf24High", "asc24", {"#..........#"}, 0, 20, 12, 20, {{0, 0}, {11, 0}}, false}),
    CaseName{});

// Padding bits of a 12-dot row stay zero whatever ink the glyph has.
TEST(FormatFonts, PaddingBitsStayZero) {
    const FontFormat format = preset("hzk12");
    const SourceGlyph glyph = fonts_test::glyphOf(fonts_test::Art(12, std::string(14, '#')), -1, 11, 12);
    Bytes cell(glyphBytes(format), 0);
    EXPECT_TRUE(placeGlyphInCell(glyph, format, 11, cell));
    for (std::size_t row = 0; row < 12; ++row) {
        EXPECT_EQ(cell[row * 2], 0xFF);
        EXPECT_EQ(cell[row * 2 + 1], 0xF0);
    }
}

using fonts_test::BdfChar;
using fonts_test::BdfFile;

// The BDF that pcf2bdf makes of `font`.
BdfFile pcf2bdf(const std::string& font) {
    const auto run = fonts_test::runProgram(KARUNEL_PCF2BDF, fonts_test::quoted(font));
    EXPECT_EQ(run.status, 0) << run.err;
    return fonts_test::readBdf(run.out);
}

// The cell of `format` holding a BDF glyph with the baseline on `baseline`: moved right by half
// of what its advance leaves free, its box where its offsets put it, ink outside the cell dropped.
Bytes cellOf(const BdfChar& glyph, const FontFormat& format, int baseline) {
    Bytes cell(glyphBytes(format), 0);
    const int width = static_cast<int>(format.width), height = static_cast<int>(format.height);
    const int x0 = (glyph.advance < width ? (width - glyph.advance) / 2 : 0) + glyph.xOffset;
    const int y0 = baseline - (glyph.yOffset + glyph.height);
    for (int r = 0; r < glyph.height; ++r) {
        const std::string& hex = glyph.rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < glyph.width; ++c) {
            const char letter = hex[static_cast<std::size_t>(c / 4)];
            const int digit = letter <= '9' ? letter - '0' : (letter | 0x20) - 'a' + 10;
            if (!((digit >> (3 - c % 4)) & 1)) continue;
            const int x = x0 + c, y = y0 + r;
            if (x >= 0 && x < width && y >= 0 && y < height)
                setDot(format, cell, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), true);
        }
    }
    return cell;
}

// The code of the font's glyph that position `index` of `format` holds by the builder's rule, when
// the font has one: a GB2312-encoded font's row/cell code less 0x8080; a Unicode font's code point
// of the GB2312 character, or its code page 936 form where glibc's is not in the font.
std::optional<std::uint32_t> sourceCodeAt(const FontFormat& format, std::uint32_t index, CodeSpace codes,
                                          const BdfFile& bdf) {
    static const auto codePoints = gb2312CodePoints();
    const Gb2312Code code = gb2312CodeOf(format, index).value();
    std::vector<std::uint32_t> candidates;
    if (codes == CodeSpace::Gb2312) {
        candidates.push_back((code.row << 8 | code.cell) - 0x8080u);
    } else if (const auto point = codePoints[chs16IndexOf(code.row, code.cell)]) {
        candidates.push_back(*point);
        for (const Gb2312Form& form : kGb2312Forms)
            if (form.row == code.row && form.cell == code.cell) candidates.push_back(form.codePage936);
    }
    for (const std::uint32_t candidate : candidates)
        if (bdf.chars.contains(candidate)) return candidate;
    return std::nullopt;
}

struct StrikeCase {
    std::string name;
    std::string font;
    const char* preset;
    CodeSpace codes;  // how the font numbers its glyphs
    int ascent, descent;
    int baseline;  // where the rule puts it
    std::vector<std::pair<std::uint32_t, std::uint32_t>>
        glyphs;  // index in the file, code in the font: pairs that pin the rule
};

class Strike : public testing::TestWithParam<StrikeCase> {};

// Every position of the built font holds pcf2bdf's glyph of the code the rule gives it, placed by
// the rule, or is blank where the font has no glyph for it.
TEST_P(Strike, GlyphsEqualPcf2bdfsPlacedByTheRule) {
    const StrikeCase& c = GetParam();
    REQUIRE_FONT(c.font);
    TempWorkingDir dir;
    const BdfFile bdf = pcf2bdf(c.font);
    ASSERT_EQ(bdf.ascent, c.ascent);
    ASSERT_EQ(bdf.descent, c.descent);
    const FontFormat format = preset(c.preset);
    const Built built = builtFrom(c.font, format);
    EXPECT_EQ(built.source.codes, c.codes);
    EXPECT_EQ(built.result.baseline, c.baseline);
    ASSERT_EQ(built.result.bytes.size(), std::size_t{positionCount(format)} * glyphBytes(format));
    for (const auto& [index, code] : c.glyphs)
        EXPECT_EQ(sourceCodeAt(format, index, c.codes, bdf), code) << "index " << index;

    const Bytes blank(glyphBytes(format), 0);
    std::size_t withGlyph = 0;
    std::vector<std::string> differing;
    for (std::uint32_t index = 0; index < positionCount(format); ++index) {
        const auto code = sourceCodeAt(format, index, c.codes, bdf);
        withGlyph += code.has_value();
        if (fonts_test::glyphAt(built.result.bytes, index, glyphBytes(format)) ==
            (code ? cellOf(bdf.chars.at(*code), format, c.baseline) : blank))
            continue;
        const Gb2312Code gb = gb2312CodeOf(format, index).value();
        std::ostringstream what;
        what << std::hex << std::uppercase << "index " << std::dec << index << std::hex << " (GB2312 "
             << (gb.row << 8 | gb.cell);
        if (code)
            what << ", code 0x" << *code << " in the font) differs from pcf2bdf's glyph placed by the rule";
        else
            what << ", no glyph in the font) is not blank";
        differing.push_back(what.str());
    }
    std::string shown;
    for (std::size_t i = 0; i < differing.size() && i < 5; ++i) shown += "\n  " + differing[i];
    EXPECT_TRUE(differing.empty()) << differing.size() << " positions differ, first:" << shown;
    EXPECT_EQ(withGlyph, built.result.found + built.result.extra);
}

INSTANTIATE_TEST_SUITE_P(
    Debian, Strike,
    testing::Values(
        // 12 + 3 rows do not fit 12: the ascent is kept, less the eighth of the cell (1 row) the
        // bottom strokes keep below the baseline. A1AA is U+2014 here: glibc's U+2015 is not in it.
        StrikeCase{"WenQuanYi12",
                   kWenQuanYi12,
                   "hzk12",
                   CodeSpace::Unicode,
                   12,
                   3,
                   11,
                   {{1410, 0x554A}, {31, 0x00B1}, {220, 0xFF21}, {658, 0x0101}, {8177, 0x9F44}, {9, 0x2014}}},
        // 22 + 2 rows fill 24: the baseline on row 22. Stored by column, from row B0.
        StrikeCase{
            "Gb24st", kGb24st, "hzk24s", CodeSpace::Gb2312, 22, 2, 22, {{0, 0x3021}, {1, 0x3022}, {6767, 0x777E}}},
        StrikeCase{"Gb24stSymbols",
                   kGb24st,
                   "hzk24t",
                   CodeSpace::Gb2312,
                   22,
                   2,
                   22,
                   {{0, 0x2121}, {220, 0x2341}, {3, 0x2124}}}),
    CaseName{});

// SungtiL GB has no strikes: at 24 px its outlines are drawn, and the file's dots, read back by
// column, are FreeType's glyphs where the rule puts them.
TEST(FormatFonts, SungtiLOutlinesAt24ReadBackByColumn) {
    REQUIRE_FONT(kSungtiL);
    const FontFormat format = preset("hzk24s");
    const Built built = builtFrom(kSungtiL, format);
    EXPECT_EQ(built.source.drawnAs, "outlines at 24 px, unhinted");
    EXPECT_EQ(built.result.found, 6'763u);
    for (const auto& [index, code] : {std::pair{0u, 0x554Au}, std::pair{6767u, 0x9F44u}}) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        const SourceGlyph glyph = *built.source.glyphFor(code);
        const int x0 = centringShift(glyph, 24) + glyph.left, y0 = built.result.baseline - glyph.top;
        const Bytes cell = fonts_test::glyphAt(built.result.bytes, index, glyphBytes(format));
        int ink = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const int r = y - y0, c = x - x0;
                const bool inSource = r >= 0 && r < glyph.height && c >= 0 && c < glyph.width &&
                                      (glyph.bits[static_cast<std::size_t>(r * ((glyph.width + 7) / 8) + c / 8)] &
                                       (0x80 >> (c % 8))) != 0;
                // By column: column x is bytes 3x..3x+2, the top dot in bit 7 of the first.
                const bool inFile = (cell[static_cast<std::size_t>(x * 3 + y / 8)] & (0x80 >> (y % 8))) != 0;
                EXPECT_EQ(inFile, inSource) << "dot " << x << "," << y;
                ink += inFile;
            }
        }
        EXPECT_GT(ink, 40);
    }
}

// ---------------------------------------------------------------- the program, with fixtures

void writeText(const std::string& name, const std::string& text) { writeFile(name, Bytes(text.begin(), text.end())); }

using fonts_test::runFonts;

// A 24-px GB2312 font whose 啊 (B0A1) is two dots side by side on the top row, and whose fullwidth
// A (A3C1) is one dot; written as `name`.
void write24PxFont(const std::string& name, bool withAh = true) {
    std::vector<fonts_test::BdfGlyph> glyphs = {{0x2341, 24, 1, 1, 3, 21, {"#"}}};
    if (withAh) glyphs.push_back({0x3021, 24, 2, 1, 0, 21, {"##"}});
    writeText(name, fonts_test::bdfFont("GB2312.1980", "0", 24, 22, 2, glyphs));
}

// The files a build wrote into `folder`, by name, with their sizes.
std::map<std::string, std::size_t> filesIn(const std::string& folder) {
    std::map<std::string, std::size_t> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = static_cast<std::size_t>(entry.file_size());
    return files;
}

struct NamingCase {
    std::string name;
    std::string options;
    std::map<std::string, std::size_t> files;  // name and size
    Bytes ahBytes;                             // the first bytes of glyph 0 of the first file
};

class Naming : public testing::TestWithParam<NamingCase> {};

// The files are named after the preset (in upper case) or --hanzi-out, sized by the format, and
// hold 啊's two dots in the format's storage; the report names each file.
TEST_P(Naming, FilesNamedAndStoredByTheFormat) {
    const NamingCase& c = GetParam();
    TempWorkingDir dir;
    write24PxFont("gb24.bdf");
    const auto run = runFonts("build --hanzi-from gb24.bdf " + c.options + " --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(filesIn("out"), c.files);
    const Bytes first = readFile("out/" + c.files.begin()->first);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(c.ahBytes.size())), c.ahBytes);
    for (const auto& [name, size] : c.files) {
        EXPECT_NE(run.err.find(name + " from gb24.bdf: its 24-px bitmap strike"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("wrote out/" + name), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Naming,
                         testing::Values(
                             // By column: column 0, then column 1, 3 bytes each, the top dot in bit 7.
                             NamingCase{"Hzk24sWithItsSymbols",
                                        "--hanzi-format hzk24s",
                                        {{"HZK24S", 487'296}, {"HZK24T", 101'520}},
                                        {0x80, 0x00, 0x00, 0x80, 0x00, 0x00}},
                             // By row: both dots in the first byte. A descriptor's file has the name it is given.
                             NamingCase{"DescriptorByRow",
                                        "--hanzi-format 24x24,rows,gb2312@B0-F7 --hanzi-out R24",
                                        {{"R24", 487'296}},
                                        {0xC0, 0x00, 0x00, 0x00}},
                             NamingCase{"DescriptorFromA1",
                                        "--hanzi-format 24x24,columns,gb2312@A1-A9 --hanzi-out SYM",
                                        {{"SYM", 9 * 94 * 72}},
                                        {0x00, 0x00, 0x00}}),
                         CaseName{});

// A symbols file drawn from a font of its own, the hanzi from another.
TEST(FormatFonts, SymbolsFromTheirOwnFont) {
    TempWorkingDir dir;
    write24PxFont("gb24.bdf");
    writeText("sym.bdf", fonts_test::bdfFont("GB2312.1980", "0", 24, 22, 2, {{0x2341, 24, 2, 1, 0, 21, {"##"}}}));
    const auto run = runFonts("build --hanzi-from gb24.bdf --hanzi-format hzk24s --symbols-from sym.bdf --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes symbols = readFile("out/HZK24T");
    // A3C1 is glyph 2 * 94 + 32 of a file from A1: sym.bdf's two dots, not gb24.bdf's one.
    EXPECT_EQ(fonts_test::glyphAt(symbols, 220, 72)[0], 0x80);
    EXPECT_EQ(fonts_test::glyphAt(symbols, 220, 72)[3], 0x80);
    EXPECT_NE(run.err.find("HZK24T from sym.bdf"), std::string::npos) << run.err;
}

struct RefusalCase {
    std::string name;
    std::string options;
    int status;
    std::string says;
};

class FormatRefusal : public testing::TestWithParam<RefusalCase> {};

// A build that cannot be done as asked says why and writes nothing.
TEST_P(FormatRefusal, SaysWhyAndWritesNothing) {
    const RefusalCase& c = GetParam();
    TempWorkingDir dir;
    write24PxFont("gb24.bdf");
    const auto run = runFonts("build " + c.options + " --out out");
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists("out"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, FormatRefusal,
    testing::Values(
        RefusalCase{"DescriptorWithoutName", "--hanzi-from gb24.bdf --hanzi-format 24x24,columns,gb2312@B0", 2,
                    "name its file with --hanzi-out"},
        RefusalCase{"SingleByteForHanzi", "--hanzi-from gb24.bdf --hanzi-format asc12", 2, "takes a GB2312 format"},
        RefusalCase{"UnknownFormat", "--hanzi-from gb24.bdf --hanzi-format hzk99", 2, "--hanzi-format"},
        RefusalCase{"FormatWithoutFont", "--hanzi-format hzk24s", 2, "--hanzi-format needs --hanzi-from"},
        RefusalCase{"SymbolsOfAOneFileFamily", "--hanzi-from gb24.bdf --hanzi-format hzk12 --symbols-from gb24.bdf", 2,
                    "keeps its symbols in its own rows"},
        RefusalCase{"TwoFontsOfOneName",
                    "--hanzi-from gb24.bdf --hanzi-format 24x24,columns,gb2312@A1-AF --hanzi-out X "
                    "--ascii-from gb24.bdf --ascii-format 12x24,rows,ascii@20+95 --ascii-out X",
                    2, "two fonts would be written as X"},
        RefusalCase{"AsciiFromWithoutItsFormat", "--hanzi-from gb24.bdf --hanzi-format hzk24s --ascii-from gb24.bdf", 2,
                    "--ascii-from and --ascii-out need --ascii-format"},
        RefusalCase{"Asc12NamedWithoutItsFormat", "--hanzi-from gb24.bdf --hanzi-format hzk12 --ascii-out A12", 2,
                    "--ascii-out needs --ascii-format"},
        RefusalCase{"HintingBothWays", "--hanzi-from gb24.bdf --hanzi-format hzk24s --hinting --no-hinting", 2,
                    "--hinting and --no-hinting ask for opposite things"},
        RefusalCase{"MixedWithChs16", "--hanzi-from gb24.bdf --hanzi-format hzk24s --chs16-from gb24.bdf", 2,
                    "--chs16-from"},
        // A bitmap font of one size has nothing at another.
        RefusalCase{"NoStrikeOfThatSize", "--hanzi-from gb24.bdf --hanzi-format hzk48s", 1, "no glyphs at 48 px"},
        RefusalCase{"UnifontHexAt24", "--hanzi-from any.hex --hanzi-format hzk24s", 1,
                    "any.hex: Unifont .hex glyphs are 16 px; this font is drawn at 24 px"}),
    CaseName{});

// ---------------------------------------------------------------- small sizes

// A 12-px GB2312 font whose line box (10 + 2) fills the cell, but whose first character, A1A1
// (the first of the baseline's sample), reaches four rows below the baseline; 啊 is one dot.
void write12PxLowFont(const std::string& name) {
    writeText(name, fonts_test::bdfFont(
                        "GB2312.1980", "0", 12, 10, 2,
                        {{0x2121, 12, 1, 12, 0, -4, fonts_test::Art(12, "#")}, {0x3021, 12, 1, 1, 0, 0, {"#"}}}));
}

// The baseline goes where the fewest sampled glyphs are cut, the report saying so and where the
// ascent and descent would have put it; a row given by --hanzi-baseline still wins.
TEST(FormatFonts, BaselineCutsTheFewest) {
    TempWorkingDir dir;
    write12PxLowFont("gb12.bdf");
    const auto chosen = runFonts("build --hanzi-from gb12.bdf --hanzi-format hzk12 --out chosen");
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.err.find("baseline on row 8, where the fewest of "), std::string::npos) << chosen.err;
    EXPECT_NE(chosen.err.find("sampled glyphs are cut (0); ascent 10, descent 2 would put it on row 10"),
              std::string::npos)
        << chosen.err;
    EXPECT_NE(chosen.err.find("cut to fit: 0"), std::string::npos) << chosen.err;
    // A1A1 fills all 12 rows of glyph 0, two bytes a row.
    Bytes filled(24, 0);
    for (std::size_t r = 0; r < 12; ++r) filled[r * 2] = 0x80;
    EXPECT_EQ(fonts_test::glyphAt(readFile("chosen/HZK12"), 0, 24), filled);
    const auto asked = runFonts("build --hanzi-from gb12.bdf --hanzi-format hzk12 --hanzi-baseline 10 --out asked");
    ASSERT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(asked.err.find("baseline on row 10 (as asked)"), std::string::npos) << asked.err;
    EXPECT_NE(asked.err.find("cut to fit: 1 (baseline row 8 would cut 0"), std::string::npos) << asked.err;
}

// SungtiL GB at 12 px, hinted: on the row its ascent and descent give (11), 3,497 of its glyphs
// lose ink; the row chosen from the sample is the one the whole set would choose, and cuts 349.
TEST(FormatFonts, SungtiLHintedAt12OnTheLeastCuttingRow) {
    REQUIRE_FONT(kSungtiL);
    SourceOptions options;
    options.pixels = 12;
    options.hinting = true;
    const SourceOpening opening = openGlyphSource(kSungtiL, options);
    ASSERT_TRUE(opening.source) << opening.error;
    FormatBuildOptions build;
    build.format = preset("hzk12");
    const BuildResult chosen = buildFormatFont(*opening.source, build);
    EXPECT_EQ(chosen.baseline, 10);
    EXPECT_EQ(chosen.cut, 349u);
    EXPECT_FALSE(chosen.betterBaseline) << "row " << *chosen.betterBaseline << " cuts " << chosen.cutAtBetterBaseline;
    build.baseline = 11;
    const BuildResult onMetrics = buildFormatFont(*opening.source, build);
    EXPECT_EQ(onMetrics.cut, 3'497u);
    EXPECT_EQ(onMetrics.betterBaseline, 10);
}

struct HintingCase {
    std::string name;
    std::string options;  // after --hanzi-from SungtiL GB, or the chs16 build's
    std::string says;     // the report's first line, after the font's name
};

class Hinting : public testing::TestWithParam<HintingCase> {};

// Outlines are hinted at 12 to 16 px and left unhinted above, unless told; the report says which.
TEST_P(Hinting, BySizeUnlessTold) {
    REQUIRE_FONT(kSungtiL);
    const HintingCase& c = GetParam();
    TempWorkingDir dir;
    const auto run = runFonts("build " + c.options + " --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(std::string(" from ") + kSungtiL + ": " + c.says + "\n"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Hinting,
    testing::Values(HintingCase{"HintedAt12", std::string("--hanzi-from ") + kSungtiL + " --hanzi-format hzk12",
                                "outlines at 12 px, hinted"},
                    HintingCase{"NoHintingAt12",
                                std::string("--hanzi-from ") + kSungtiL + " --hanzi-format hzk12 --no-hinting",
                                "outlines at 12 px, unhinted"},
                    HintingCase{"HintedChs16", std::string("--chs16-from ") + kSungtiL + " --only chs16",
                                "outlines at 16 px, hinted"},
                    HintingCase{"UnhintedAt24", std::string("--hanzi-from ") + kSungtiL + " --hanzi-format hzk32",
                                "outlines at 32 px, unhinted"},
                    HintingCase{"HintingAt24",
                                std::string("--hanzi-from ") + kSungtiL + " --hanzi-format hzk32 --hinting",
                                "outlines at 32 px, hinted"}),
    CaseName{});

// A 12-px font of single bytes (ISO 8859-1) whose A is a dot in the top left corner.
void write12PxAsciiFont(const std::string& name) {
    writeText(name, fonts_test::bdfFont("ISO8859", "1", 12, 10, 2, {{0x41, 8, 1, 1, 0, 9, {"#"}}}));
}

struct MatchedAsciiCase {
    std::string name;
    std::string options;  // after --hanzi-format hzk12 --hanzi-from gb12.bdf
    std::map<std::string, std::size_t> files;
    std::string says;
    Bytes asciiA;  // A's 12 bytes in ASC12, when it is written
};

class MatchedAscii : public testing::TestWithParam<MatchedAsciiCase> {};

// hzk12 comes with its 12-dot ASCII: from the hanzi's font, or from --ascii-from; a hanzi font
// without ASCII gives HZK12 alone and says so.
TEST_P(MatchedAscii, Asc12BesideHzk12) {
    const MatchedAsciiCase& c = GetParam();
    TempWorkingDir dir;
    write12PxLowFont("gb12.bdf");
    write12PxAsciiFont("a12.bdf");
    // The hanzi font with an A of its own: two dots on the baseline's row.
    writeText("gb12a.bdf", fonts_test::bdfFont("GB2312.1980", "0", 12, 10, 2,
                                               {{0x3021, 12, 1, 1, 0, 0, {"#"}}, {0x41, 8, 2, 1, 0, 0, {"##"}}}));
    const auto run = runFonts("build --hanzi-format hzk12 " + c.options + " --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(filesIn("out"), c.files);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    if (!c.asciiA.empty()) {
        EXPECT_EQ(fonts_test::glyphAt(readFile("out/ASC12"), 0x41 - 0x20, 12), c.asciiA);
    }
}

Bytes asciiCell(std::size_t row, std::uint8_t bits) {
    Bytes cell(12, 0);
    cell[row] = bits;
    return cell;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MatchedAscii,
    testing::Values(MatchedAsciiCase{"FromTheHanziFont",
                                     "--hanzi-from gb12a.bdf",
                                     {{"HZK12", 196'272}, {"ASC12", 1'140}},
                                     "ASC12 from gb12a.bdf: its 12-px bitmap strike",
                                     asciiCell(9, 0xC0)},
                    MatchedAsciiCase{"FromItsOwnFont",
                                     "--hanzi-from gb12.bdf --ascii-from a12.bdf",
                                     {{"HZK12", 196'272}, {"ASC12", 1'140}},
                                     "ASC12 from a12.bdf: its 12-px bitmap strike",
                                     asciiCell(0, 0x80)},
                    MatchedAsciiCase{"HanziFontWithoutAscii",
                                     "--hanzi-from gb12.bdf",
                                     {{"HZK12", 196'272}},
                                     "gb12.bdf has no glyph for any character of ASC12 at 12 px: ASC12 left out",
                                     {}}),
    CaseName{});

// A column-stored symbols file, told by its size, is drawn 94 a row from A1 with each dot where
// its column puts it.
TEST(FormatFonts, SheetOfAColumnStoredFont) {
    TempWorkingDir dir;
    const FontFormat format = preset("hzk24t");
    Bytes font(std::size_t{positionCount(format)} * glyphBytes(format), 0);
    // A3C1: one dot in column 5, row 7 (byte 5 * 3, bit 0).
    font[220 * 72 + 15] = 0x01;
    writeFile("HZK24T", font);
    const auto run = runFonts("sheet HZK24T --asc16 " + fonts_test::quoted(fonts_test::kUnifontHex) + " -o s.png");
    // The numbers' Asc16 is any file; its size only draws a warning.
    ASSERT_EQ(run.status, 0) << run.err;
    const fonts_test::Picture picture = fonts_test::readPng("s.png");
    // 16 px of numbers, then cells of 24 + 1 grid line: 94 across, rows A1-AF down.
    ASSERT_EQ(picture.width, 16 + 94 * 25 + 1);
    ASSERT_EQ(picture.height, 16 + 15 * 25 + 1);
    const int x = 16 + 32 * 25 + 1, y = 16 + 2 * 25 + 1;  // row A3, cell C1
    EXPECT_EQ(picture.at(x + 5, y + 7), 0x00);
    EXPECT_EQ(picture.at(x + 7, y + 5), 0xFF);
}

// A file of a size no format has is refused, naming the presets it holds whole glyphs of.
TEST(FormatFonts, SheetOfAnUnknownSizeListsTheCandidates) {
    TempWorkingDir dir;
    writeFile("odd", Bytes(200 * 7, 0));
    const auto run = runFonts("sheet odd -o s.png");
    EXPECT_EQ(run.status, 2);
    // 1,400 bytes: 50 glyphs of 28 bytes, or 7 of 200.
    EXPECT_NE(run.err.find("whole glyphs of hzk14, hzk40s, hzk40t"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--font-format"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists("s.png"));
}

// The code of glyph `index` of a whole GBK font: row 81 + index / 190, the cell's trail byte
// counted through 40-7E, then 80-FE.
DoubleByteCode gbkCodeAt(std::uint32_t index) {
    const std::uint32_t cell = index % 190;
    return {static_cast<std::uint8_t>(0x81 + index / 190),
            static_cast<std::uint8_t>(cell < 63 ? 0x40 + cell : 0x80 + (cell - 63))};
}

// Unifont's full-width (16 x 16) bitmaps by code point, 32 bytes each, as its .hex lines give them.
std::map<char32_t, Bytes> unifontFullWidth(const std::string& path) {
    std::map<char32_t, Bytes> glyphs;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.size() - colon - 1 != 64) continue;
        Bytes bits;
        for (std::size_t at = colon + 1; at + 1 < line.size(); at += 2)
            bits.push_back(static_cast<std::uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
        glyphs[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = bits;
    }
    return glyphs;
}

// GBK16 drawn from Unifont's .hex, position by position against GBK's table: an assigned code
// holds its character's Unifont glyph (a full-width one dot for dot, on the 16-dot cell's row 14
// baseline), and every code GBK leaves empty, 0x7F trail bytes' cells among them, is blank.
TEST(FormatFonts, Gbk16FromUnifontFollowsGbksTable) {
    REQUIRE_FONT(fonts_test::kUnifontHex);
    TempWorkingDir dir;
    const auto run =
        runFonts(std::string("build --hanzi-from ") + fonts_test::kUnifontHex + " --hanzi-format gbk16 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("21,791 of 21,791 GBK characters have a glyph"), std::string::npos) << run.err;
    const Bytes font = readFile("out/GBK16");
    ASSERT_EQ(font.size(), 766'080u);
    const std::map<char32_t, Bytes> unifont = unifontFullWidth(fonts_test::kUnifontHex);
    std::size_t fullWidth = 0;
    for (std::uint32_t index = 0; index < 126 * 190; ++index) {
        const DoubleByteCode code = gbkCodeAt(index);
        const Bytes glyph = fonts_test::glyphAt(font, index, 32);
        const bool blank = glyph == Bytes(32, 0);
        const std::optional<char32_t> codePoint = doubleByteCodePoint(CharacterSet::Gbk, code);
        if (!codePoint) {
            EXPECT_TRUE(blank) << std::hex << int{code.lead} << int{code.trail};
            continue;
        }
        const auto drawn = unifont.find(*codePoint);
        if (drawn == unifont.end()) continue;  // a half-width glyph, placed in the cell
        ++fullWidth;
        EXPECT_EQ(glyph, drawn->second) << std::hex << int{code.lead} << int{code.trail};
    }
    EXPECT_GT(fullWidth, 21'000u);
}

// The whole plane drawn from Unifont's .hex as unicode16: glyph i is code point i, a full-width
// glyph dot for dot; the file's size names its format for a sheet, which draws the rows of 16 code
// points --rows names.
TEST(FormatFonts, Unicode16FromUnifontIsByCodePoint) {
    REQUIRE_FONT(fonts_test::kUnifontHex);
    TempWorkingDir dir;
    const auto run = runFonts(std::string("build --hanzi-from ") + fonts_test::kUnifontHex +
                              " --hanzi-format unicode16 --ascii-from " + fonts_test::kUnifontHex +
                              " --ascii-format asc16 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(" code points have a glyph"), std::string::npos) << run.err;
    const Bytes font = readFile("out/UNICODE16");
    ASSERT_EQ(font.size(), 2'097'152u);
    const std::map<char32_t, Bytes> unifont = unifontFullWidth(fonts_test::kUnifontHex);
    for (const char32_t codePoint : {U'一', U'镕', U'堃', U'가', U'あ'}) {
        ASSERT_TRUE(unifont.contains(codePoint));
        EXPECT_EQ(fonts_test::glyphAt(font, codePoint, 32), unifont.at(codePoint))
            << std::hex << static_cast<std::uint32_t>(codePoint);
    }
    EXPECT_EQ(fonts_test::glyphAt(font, 0xD800, 32), Bytes(32, 0));

    for (const char* rows : {"4E00-4E3F", "4E00"}) {
        const auto sheet =
            runFonts("sheet out/UNICODE16 --asc16 out/ASC16 --rows " + std::string(rows) + " -o sheet.png");
        EXPECT_EQ(sheet.status, 0) << rows << sheet.err;
    }
    const auto outside = runFonts("sheet out/UNICODE16 --rows 4E00-10000 -o outside.png");
    EXPECT_EQ(outside.status, 2);
    EXPECT_NE(outside.err.find("--rows takes code points FIRST-LAST in hex between 0000 and FFFF"), std::string::npos)
        << outside.err;
}

// --ascii-format fontx2 writes the 8x16 ASCII a build draws as a single-byte FONTX2 file: its
// header names the cell and ANK16, and its glyphs are those of asc16 drawn from the same font.
TEST(FormatFonts, AsciiAsFontx2HoldsTheAsc16Glyphs) {
    REQUIRE_FONT(fonts_test::kUnifontHex);
    TempWorkingDir dir;
    const std::string from = std::string(" --ascii-from ") + fonts_test::kUnifontHex;
    ASSERT_EQ(runFonts("build" + from + " --ascii-format fontx2 --out out").status, 0);
    ASSERT_EQ(runFonts("build" + from + " --ascii-format asc16 --out out").status, 0);
    const Fontx2Reading read = readFontx2(readFile("out/ANK16.FNT"));
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_EQ(read.font->name, "ANK16");
    EXPECT_EQ(read.font->width, 8u);
    EXPECT_EQ(read.font->height, 16u);
    EXPECT_FALSE(read.font->doubleByte);
    EXPECT_EQ(read.font->glyphs, readFile("out/ASC16"));
    const auto hanzi =
        runFonts("build --hanzi-from " + std::string(fonts_test::kUnifontHex) + " --hanzi-format fontx2 --out out");
    EXPECT_EQ(hanzi.status, 2);
    EXPECT_NE(hanzi.err.find("give it as --ascii-format"), std::string::npos) << hanzi.err;
}

// Every preset built from SungtiL GB's outlines at its own size, then drawn by a sheet that tells
// its format from the file's size alone.
TEST(FormatFonts, EveryPresetBuildsAndSheets) {
    REQUIRE_FONT(kSungtiL);
    TempWorkingDir dir;
    ASSERT_EQ(runFonts("build --ascii-from " + std::string(kSungtiL) + " --ascii-format asc16 --out out").status, 0);
    for (const FontPreset& preset : fontPresets()) {
        SCOPED_TRACE(preset.name);
        const bool hanzi = isDoubleByte(preset.format);
        const std::string kind = hanzi || preset.format.characters == CharacterSet::Unicode ? "--hanzi" : "--ascii";
        const auto built =
            runFonts("build " + kind + "-from " + kSungtiL + " " + kind + "-format " + preset.name + " --out out");
        ASSERT_EQ(built.status, 0) << built.err;
        std::string name = preset.name;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string file = "out/" + name;
        EXPECT_EQ(fs::file_size(file), std::size_t{positionCount(preset.format)} * glyphBytes(preset.format));
        // GBK's 126 rows of 190 cells, 23,940 glyphs, as the boards' flash holds them.
        const std::map<std::string, std::uintmax_t> gbkSizes = {
            {"gbk12", 574'560}, {"gbk16", 766'080}, {"gbk24", 1'723'680}, {"gbk32", 3'064'320}};
        if (const auto gbk = gbkSizes.find(preset.name); gbk != gbkSizes.end()) {
            EXPECT_EQ(fs::file_size(file), gbk->second);
        }
        std::string rows;
        if (hanzi) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const unsigned row = preset.format.firstRow;
            rows = std::string(" --rows ") + kHex[row >> 4] + kHex[row & 0xF];
        }
        const auto sheet = runFonts("sheet " + file + " --asc16 out/ASC16" + rows + " -o sheet.png");
        EXPECT_EQ(sheet.status, 0) << sheet.err;
        EXPECT_EQ(sheet.err.find("warning"), std::string::npos) << sheet.err;
    }
}

}  // namespace
