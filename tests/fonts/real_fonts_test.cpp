// Debian's fonts (installed by tools/scripts/install-deps.sh) through FreeType: Unifont's OpenType
// outlines against its .hex bitmaps, and the two 16-dot PCF fonts against pcf2bdf, an independent
// reader, with its BDF parsed here and placed as a 16-dot font is placed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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

// The chs16 cell of a glyph of a font whose baseline goes on row 14: moved right by half of what
// its advance leaves free of the 16 columns, its box where its offsets put it.
Bytes chs16Cell(const BdfChar& glyph) {
    Bytes cell(32, 0);
    const int x0 = (glyph.advance < 16 ? (16 - glyph.advance) / 2 : 0) + glyph.xOffset;
    const int y0 = 14 - (glyph.yOffset + glyph.height);
    for (int r = 0; r < glyph.height; ++r) {
        const unsigned long bits = std::stoul(glyph.rows[static_cast<std::size_t>(r)], nullptr, 16);
        const int digits = static_cast<int>(glyph.rows[static_cast<std::size_t>(r)].size());
        for (int c = 0; c < glyph.width; ++c) {
            if (!((bits >> (digits * 4 - 1 - c)) & 1)) continue;
            const int x = x0 + c, y = y0 + r;
            if (x >= 0 && x < 16 && y >= 0 && y < 16)
                cell[static_cast<std::size_t>(y * 2 + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return cell;
}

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
