// Building a whole Asc16 or chs16 from a source font held in memory: which code each position
// is looked up by, what is left out, and what the report says.

#include "karunel-fonts/font_build.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "fonts/fonts_test_support.h"
#include "support/case_name.h"

namespace {

// A case prints as its name, so the listed test names stay readable.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using fonts_test::Art;
using fonts_test::glyphOf;

// A source with the given glyphs by code, ascent 14 and descent 2 unless said otherwise.
GlyphSource sourceOf(CodeSpace codes, std::map<std::uint32_t, SourceGlyph> glyphs, double ascent = 14,
                     double descent = 2) {
    GlyphSource source;
    source.path = "memory";
    source.drawnAs = "test glyphs";
    source.codes = codes;
    source.ascent = ascent;
    source.descent = descent;
    auto table = std::make_shared<std::map<std::uint32_t, SourceGlyph>>(std::move(glyphs));
    source.glyphFor = [table](std::uint32_t code) -> std::optional<SourceGlyph> {
        const auto it = table->find(code);
        return it == table->end() ? std::nullopt : std::optional<SourceGlyph>(it->second);
    };
    return source;
}

// A dot drawn at a distinct column for each glyph, so the test can tell which glyph landed.
SourceGlyph marked(int column) { return glyphOf({std::string(static_cast<std::size_t>(column), '.') + "#"}, 0, 1, 8); }

Bytes glyphBytes(const BuildResult& result, std::uint32_t index, FontKind kind) {
    return fonts_test::glyphAt(result.bytes, index, kind == FontKind::Chs16 ? 32 : 16);
}

Bytes placedBytes(const SourceGlyph& glyph, FontKind kind) {
    const int width = kind == FontKind::Chs16 ? 16 : 8;
    const PlacedGlyph placed = placeGlyph(glyph, width, 14);
    return Bytes(placed.bytes.begin(), placed.bytes.begin() + width * 2);
}

struct LookupCase {
    std::string name;
    CodeSpace codes;
    FontKind kind;
    std::string asciiCharset;
    std::vector<std::uint32_t> fontCodes;  // the font has a marked glyph at each, in this order
    std::uint32_t index;                   // the position they are wanted at
    int landed;                            // which of them lands there (-1: none)
};

class BuildLookup : public testing::TestWithParam<LookupCase> {};

// Each position is looked up by its character's code in the font's own numbering; where two
// codes can stand for it, the first the font has wins.
TEST_P(BuildLookup, FindsEachPositionByItsCode) {
    const LookupCase& c = GetParam();
    std::map<std::uint32_t, SourceGlyph> glyphs;
    for (std::size_t i = 0; i < c.fontCodes.size(); ++i) glyphs[c.fontCodes[i]] = marked(static_cast<int>(i) + 1);
    BuildOptions options;
    options.kind = c.kind;
    options.asciiCharset = c.asciiCharset;
    const BuildResult result = buildFont(sourceOf(c.codes, glyphs), options);

    ASSERT_EQ(result.bytes.size(), c.kind == FontKind::Chs16 ? 282'752u : 4'096u);
    const Bytes want =
        c.landed < 0 ? Bytes(c.kind == FontKind::Chs16 ? 32 : 16, 0) : placedBytes(marked(c.landed + 1), c.kind);
    EXPECT_EQ(glyphBytes(result, c.index, c.kind), want);
    // Nothing lands anywhere else.
    Bytes rest = result.bytes;
    const std::size_t size = c.kind == FontKind::Chs16 ? 32 : 16;
    std::fill_n(rest.begin() + static_cast<std::ptrdiff_t>(c.index * size), size, 0);
    EXPECT_EQ(rest, Bytes(rest.size(), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BuildLookup,
    testing::Values(
        LookupCase{"UnicodeAh", CodeSpace::Unicode, FontKind::Chs16, "CP437", {0x554A}, 1410, 0},
        LookupCase{"Gb2312WithoutHighBits", CodeSpace::Gb2312, FontKind::Chs16, "CP437", {0x3021}, 1410, 0},
        LookupCase{"Gb2312WithHighBits", CodeSpace::Gb2312, FontKind::Chs16, "CP437", {0xB0A1}, 1410, 0},
        // Where glibc and code page 936 differ, glibc's character first, the other when it is all
        // the font has.
        LookupCase{"MiddleDotGlibcForm", CodeSpace::Unicode, FontKind::Chs16, "CP437", {0x00B7, 0x30FB}, 3, 1},
        LookupCase{"MiddleDotCodePage936Form", CodeSpace::Unicode, FontKind::Chs16, "CP437", {0x00B7}, 3, 0},
        LookupCase{"DashCodePage936Form", CodeSpace::Unicode, FontKind::Chs16, "CP437", {0x2014}, 9, 0},
        // A GB2312-encoded font keeps glyphs where GB2312 has no character (row AA here).
        LookupCase{"Gb2312EmptyRowKept", CodeSpace::Gb2312, FontKind::Chs16, "CP437", {0x2A21}, 846, 0},
        LookupCase{"UnicodeWithoutGb2312Character", CodeSpace::Unicode, FontKind::Chs16, "CP437", {0x00C7}, 0, -1},
        LookupCase{"Asc16CodePage437", CodeSpace::Unicode, FontKind::Asc16, "CP437", {0x00C7}, 0x80, 0},
        LookupCase{"Asc16Latin1", CodeSpace::Unicode, FontKind::Asc16, "ISO-8859-1", {0x00C7}, 0xC7, 0},
        LookupCase{"Asc16FromGb2312FontIsAscii", CodeSpace::Gb2312, FontKind::Asc16, "CP437", {0x41}, 0x41, 0}),
    CaseName{});

// Glyphs two cells wide are left out, not cut in half; they are counted apart from the missing.
TEST(BuildFont, LeavesOutDoubleWidthGlyphsAndCountsThem) {
    const SourceGlyph wide = glyphOf({"################"}, 0, 1, 16);
    const BuildResult result =
        buildFont(sourceOf(CodeSpace::Unicode, {{0x41, wide}, {0x42, marked(1)}}), {FontKind::Asc16, "CP437", {}});
    EXPECT_EQ(glyphBytes(result, 0x41, FontKind::Asc16), Bytes(16, 0));
    EXPECT_EQ(result.doubleWidth, 1u);
    EXPECT_EQ(result.found, 1u);
    EXPECT_EQ(result.cut, 0u);
    EXPECT_EQ(result.missing.size(), 255u);
}

// The report names the source, the baseline and where it came from, what was found, the missing
// characters by GB2312 row (runs of empty rows as one), and the cuts with a baseline that would
// cut fewer.
TEST(BuildReport, SummarisesWhatWasBuilt) {
    // A font whose metrics put the baseline on row 14 but whose glyph reaches 3 rows below it:
    // row 13 would keep it whole.
    const SourceGlyph low = glyphOf(Art(16, "################"), 0, 13, 16);
    const GlyphSource source = sourceOf(CodeSpace::Unicode, {{0x554A, low}, {0x963F, marked(1)}}, 16, 5);
    BuildOptions options;
    const BuildResult result = buildFont(source, options);
    EXPECT_EQ(result.baseline, 14);
    EXPECT_EQ(result.cut, 1u);
    EXPECT_EQ(result.betterBaseline, 13);
    EXPECT_EQ(buildReport(source, options, result),
              "chs16 from memory: test glyphs\n"
              "  baseline on row 14 (ascent 16, descent 5)\n"
              "  2 of 7,445 GB2312 characters have a glyph\n"
              "  missing: rows A1-A9 (all), B0 (92), B1-F7 (all)\n"
              "  cut to fit: 1 (baseline row 13 would cut 0: --chs16-baseline 13)\n");

    options.baseline = 13;
    const BuildResult asked = buildFont(source, options);
    EXPECT_EQ(asked.cut, 0u);
    EXPECT_NE(buildReport(source, options, asked).find("baseline on row 13 (as asked)\n"), std::string::npos);
}

}  // namespace
