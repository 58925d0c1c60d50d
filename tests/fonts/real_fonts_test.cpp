// Debian's fonts (installed by tools/scripts/install-deps.sh) through FreeType: Unifont's OpenType
// outlines against its .hex bitmaps, and the two 16-dot PCF fonts and the X fonts of Big5, JIS X
// 0208 and KS X 1001 against pcf2bdf, an independent reader, with its BDF parsed here and placed as
// a font of their cell is placed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/font_format.h"
#include "fonts/fonts_test_support.h"
#include "glyphs/glyph_source.h"
#include "karunel-fonts/font_build.h"
#include "support/case_name.h"

namespace {

// A case prints as its name, so the listed test names stay readable.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

namespace fs = std::filesystem;

BuildResult built(const std::string& path, FontKind kind, long face = 0) {
    const SourceOpening opening = openGlyphSource(path, {face, false});
    EXPECT_TRUE(opening.source) << opening.error;
    if (!opening.source) return {};
    BuildOptions options;
    options.kind = kind;
    return buildFont(*opening.source, options);
}

// Unhinted at 16 px, Unifont's outlines cover exactly its bitmap dots.
TEST(RealFonts, UnifontOpenTypeGivesTheBytesOfUnifontHex) {
    REQUIRE_FONT(fonts_test::kUnifontHex);
    REQUIRE_FONT(fonts_test::kUnifontOtf);
    for (const FontKind kind : {FontKind::Chs16, FontKind::Asc16}) {
        const BuildResult fromHex = built(fonts_test::kUnifontHex, kind);
        const BuildResult fromOtf = built(fonts_test::kUnifontOtf, kind);
        EXPECT_EQ(fromOtf.found, fromHex.found);
        EXPECT_EQ(fromOtf.cut, 0u);
        EXPECT_TRUE(fromOtf.bytes == fromHex.bytes) << "kind " << static_cast<int>(kind);
    }
    EXPECT_EQ(built(fonts_test::kUnifontOtf, FontKind::Chs16).found, 7'445u);
}

using fonts_test::BdfChar;
using fonts_test::BdfFile;
using fonts_test::readBdf;

// The cell by rows of `side` dots of a glyph whose baseline goes on row `baseline`: moved right by
// half of what its advance leaves free of the columns, its box where its offsets put it.
Bytes placedCell(const BdfChar& glyph, int side, int baseline) {
    const int rowBytes = (side + 7) / 8;
    Bytes cell(static_cast<std::size_t>(side * rowBytes), 0);
    const int x0 = (glyph.advance < side ? (side - glyph.advance) / 2 : 0) + glyph.xOffset;
    const int y0 = baseline - (glyph.yOffset + glyph.height);
    for (int r = 0; r < glyph.height; ++r) {
        const unsigned long bits = std::stoul(glyph.rows[static_cast<std::size_t>(r)], nullptr, 16);
        const int digits = static_cast<int>(glyph.rows[static_cast<std::size_t>(r)].size());
        for (int c = 0; c < glyph.width; ++c) {
            if (!((bits >> (digits * 4 - 1 - c)) & 1)) continue;
            const int x = x0 + c, y = y0 + r;
            if (x >= 0 && x < side && y >= 0 && y < side)
                cell[static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return cell;
}

// The chs16 cell of a glyph of a font whose baseline goes on row 14.
Bytes chs16Cell(const BdfChar& glyph) { return placedCell(glyph, 16, 14); }

struct PcfCase {
    std::string name;
    std::string font;
    int descent;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> glyphs;  // chs16 index, code in the font
};

class Pcf : public testing::TestWithParam<PcfCase> {};

TEST_P(Pcf, GlyphsEqualPcf2bdfsPlacedOnRow14) {
    const PcfCase& c = GetParam();
    REQUIRE_FONT(c.font);
    ASSERT_TRUE(std::string(KARUNEL_PCF2BDF).size() > 0) << "pcf2bdf is missing: run tools/scripts/install-deps.sh";
    TempWorkingDir dir;
    const auto run = fonts_test::runProgram(KARUNEL_PCF2BDF, fonts_test::quoted(c.font));
    ASSERT_EQ(run.status, 0) << run.err;
    const BdfFile bdf = readBdf(run.out);
    // Both are 16-dot fonts with 14 rows above the baseline, so it goes on row 14.
    ASSERT_EQ(bdf.ascent, 14);
    ASSERT_EQ(bdf.descent, c.descent);

    const BuildResult result = built(c.font, FontKind::Chs16);
    EXPECT_EQ(result.found, 7'445u);
    for (const auto& [index, code] : c.glyphs) {
        SCOPED_TRACE(testing::Message() << "index " << index << ", code 0x" << std::hex << code);
        ASSERT_TRUE(bdf.chars.contains(code));
        EXPECT_EQ(fonts_test::glyphAt(result.bytes, index, 32), chs16Cell(bdf.chars.at(code)));
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, Pcf,
                         testing::Values(
                             // GB2312-encoded: codes are the row/cell pair without the high bits.
                             PcfCase{"Guob16",
                                     fonts_test::kGuob16,
                                     2,
                                     {{1410, 0x3021},    // 啊
                                      {0, 0x2121},       // ideographic space
                                      {220, 0x2341},     // fullwidth A
                                      {8177, 0x777E},    // the last character, F7FE
                                      {846, 0x2A21},     // a narrow glyph where GB2312 has no character
                                      {8835, 0x7E7E}}},  // and the last position, FEFE
                             // Unicode, with narrow and odd-width glyphs among the GB2312 characters.
                             PcfCase{"WenQuanYi",
                                     fonts_test::kWenQuanYi16,
                                     4,
                                     {{1410, 0x554A},     // 啊
                                      {3, 0x30FB},        // A1A4, glibc's katakana middle dot
                                      {31, 0x00B1},       // ± , 8 wide
                                      {220, 0xFF21},      // fullwidth A
                                      {658, 0x0101},      // ā, 9 wide
                                      {8177, 0x9F44}}}),  // the last character, F7FE
                         CaseName{});

struct SetPcfCase {
    std::string name;
    std::string font;
    std::string preset;
    int side;
    std::string found;                                            // the report's count
    std::vector<std::pair<std::uint32_t, std::uint32_t>> glyphs;  // index in the preset, code in the font
};

class SetPcf : public testing::TestWithParam<SetPcfCase> {};

// The X fonts numbered in Big5, JIS X 0208 and KS X 1001 built into their set's preset: each glyph
// where its code puts it, pcf2bdf's bitmap on the font's baseline, and nothing of codes past the set
// (taipei's glyph at FA40).
TEST_P(SetPcf, GlyphsEqualPcf2bdfsWhereTheirCodesPutThem) {
    const SetPcfCase& c = GetParam();
    REQUIRE_FONT(c.font);
    ASSERT_TRUE(std::string(KARUNEL_PCF2BDF).size() > 0) << "pcf2bdf is missing: run tools/scripts/install-deps.sh";
    TempWorkingDir dir;
    const auto converted = fonts_test::runProgram(KARUNEL_PCF2BDF, fonts_test::quoted(c.font));
    ASSERT_EQ(converted.status, 0) << converted.err;
    const BdfFile bdf = readBdf(converted.out);

    const auto run = fonts_test::runFonts("build --hanzi-from " + fonts_test::quoted(c.font) + " --hanzi-format " +
                                          c.preset + " --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(c.found), std::string::npos) << run.err;
    std::string file = c.preset;
    for (char& ch : file) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const Bytes font = readFile("out/" + file);
    const std::uint32_t bytes = static_cast<std::uint32_t>(c.side * ((c.side + 7) / 8));
    EXPECT_EQ(font.size(), std::size_t{positionCount(*readFontFormat(c.preset).format)} * bytes);
    for (const auto& [index, code] : c.glyphs) {
        SCOPED_TRACE(testing::Message() << "index " << index << ", code 0x" << std::hex << code);
        ASSERT_TRUE(bdf.chars.contains(code));
        EXPECT_EQ(fonts_test::glyphAt(font, index, bytes), placedCell(bdf.chars.at(code), c.side, bdf.ascent));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Debian, SetPcf,
    testing::Values(
        // Big5.ETen by its FONT name alone, 16 x 15 glyphs; 157 cells a row from A1.
        SetPcfCase{"Taipei16",
                   "/usr/share/fonts/X11/misc/taipei16.pcf.gz",
                   "big5_16",
                   16,
                   "13,502 of 13,503 Big5 characters have a glyph",
                   {{0, 0xA140}, {3 * 157, 0xA440}, {88 * 157 + 63 + 0x34, 0xF9D5}, {89 * 157 - 1, 0xF9FE}}},
        SetPcfCase{"Taipei24",
                   "/usr/share/fonts/X11/misc/taipei24.pcf.gz",
                   "big5_24",
                   24,
                   "13,502 of 13,503 Big5 characters have a glyph",
                   {{3 * 157 + 62, 0xA47E}, {3 * 157 + 63, 0xA4A1}}},
        // JIS X 0208 by JIS's own codes, 2121 to 7424.
        SetPcfCase{"Jiskan16",
                   "/usr/share/fonts/X11/misc/jiskan16.pcf.gz",
                   "jis16",
                   16,
                   "6,877 of 6,879 JIS X 0208 characters have a glyph",
                   {{0, 0x2121}, {15 * 94, 0x3021}, {83 * 94 + 3, 0x7424}}},
        SetPcfCase{"Jiskan24",
                   "/usr/share/fonts/X11/misc/jiskan24.pcf.gz",
                   "jis24",
                   24,
                   "6,877 of 6,879 JIS X 0208 characters have a glyph",
                   {{3 * 94 + 1, 0x2422}}},
        // KS X 1001 by codes without the high bits: 2121 is EUC-KR's A1A1, 7D7E its FDFE.
        SetPcfCase{"Hanglm16",
                   "/usr/share/fonts/X11/misc/hanglm16.pcf.gz",
                   "ksc16",
                   16,
                   "8,224 of 8,227 KS X 1001 characters have a glyph",
                   {{0, 0x2121}, {15 * 94, 0x3021}, {92 * 94 + 93, 0x7D7E}}},
        SetPcfCase{"Hanglm24",
                   "/usr/share/fonts/X11/misc/hanglm24.pcf.gz",
                   "ksc24",
                   24,
                   "8,224 of 8,227 KS X 1001 characters have a glyph",
                   {{75 * 94 + 72, 0x6C69}}}),
    CaseName{});

// A collection's faces: WenQuanYi Zen Hei's third face carries a 16-px strike, the first only
// outlines, drawn unhinted unless hinting is asked for; each way gives every GB2312 character.
TEST(RealFonts, ZenHeiFacesGiveStrikeOrOutlines) {
    REQUIRE_FONT(fonts_test::kZenHei);
    struct Face {
        long index;
        bool hinting;
        std::string drawnAs;
    };
    for (const Face& face : {Face{0, false, "outlines at 16 px, unhinted"}, Face{0, true, "outlines at 16 px, hinted"},
                             Face{2, false, "its 16-px bitmap strike"}}) {
        SCOPED_TRACE(face.drawnAs);
        const SourceOpening opening = openGlyphSource(fonts_test::kZenHei, {face.index, face.hinting});
        ASSERT_TRUE(opening.source) << opening.error;
        EXPECT_EQ(opening.source->drawnAs, face.drawnAs);
        EXPECT_EQ(buildFont(*opening.source, {}).found, 7'445u);
    }
}

}  // namespace
