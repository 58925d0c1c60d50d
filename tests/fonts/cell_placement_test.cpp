// Where a glyph lands in its cell: the baseline row from the font's ascent and descent, narrower
// glyphs centred on their advance, ink outside the cell cut and said to be.

#include "glyphs/cell_placement.h"

#include "glyphs/baseline_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "fonts/fonts_test_support.h"
#include "support/case_name.h"

namespace {

// A case prints as its name, so the listed test names stay readable.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using fonts_test::Art;
using fonts_test::Dots;

struct BaselineCase {
    std::string name;
    double ascent, descent;
    int row;
};

class BaselineRow : public testing::TestWithParam<BaselineCase> {};

// The line box is centred when it fits the 16 rows; a taller one keeps its ascent, but leaves at
// least the 2 rows below the baseline that 16-dot Chinese fonts draw their bottom strokes in.
TEST_P(BaselineRow, FollowsTheAscentAndDescent) {
    EXPECT_EQ(baselineRow(GetParam().ascent, GetParam().descent), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, BaselineRow,
    testing::Values(BaselineCase{"SixteenDotChinese", 14, 2, 14}, BaselineCase{"ShortBoxCentred", 12, 2, 13},
                    BaselineCase{"OddSpareRowGoesBelow", 11, 2, 12}, BaselineCase{"FullLatinBox", 12, 4, 12},
                    BaselineCase{"DeepDescentsTrimmed", 14, 4, 14}, BaselineCase{"TallAscentTrimmed", 16, 5, 14},
                    BaselineCase{"ShortAscentKept", 11, 7, 11}, BaselineCase{"FractionsRounded", 13.6, 2.4, 14},
                    BaselineCase{"NoMetrics", 0, 0, 8}),
    CaseName{});

// A glyph `rows` rows high whose top row is `top` rows above the baseline (negative: below).
SourceGlyph columnOfInk(int rows, int top) {
    return fonts_test::glyphOf(Art(static_cast<std::size_t>(rows), "#"), 0, top, 8);
}

struct ChoiceCase {
    std::string name;
    std::vector<SourceGlyph> sample;
    int cellHeight, preferred;
    int row;
    std::size_t cut;
};

class LeastCuttingBaseline : public testing::TestWithParam<ChoiceCase> {};

// The row the line box gives stays while nothing is cut on it; otherwise the row that cuts the
// fewest glyphs above or below the cell, the nearest to it among equals. Ink beside the cell is
// no reason to move, and a blank glyph counts for nothing.
TEST_P(LeastCuttingBaseline, MovesOnlyToCutFewer) {
    const ChoiceCase& c = GetParam();
    const BaselineChoice choice = leastCuttingBaseline(c.sample, c.cellHeight, c.preferred);
    EXPECT_EQ(choice.row, c.row);
    EXPECT_EQ(choice.cut, c.cut);
    EXPECT_EQ(choice.metricsRow, c.preferred);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, LeastCuttingBaseline,
    testing::Values(
        // 12 rows, 10 above the baseline and 2 below: row 10 and no other.
        ChoiceCase{"FitsOnTheMetricsRow", {columnOfInk(12, 10)}, 12, 10, 10, 0},
        // Hinting lifted the ink a row: one row lower keeps all of it.
        ChoiceCase{"HintedInkMovesItDown", {columnOfInk(12, 11), columnOfInk(5, 11)}, 12, 10, 11, 0},
        ChoiceCase{"DeepInkMovesItUp", {columnOfInk(4, 1), columnOfInk(11, 8)}, 12, 10, 9, 0},
        // 13 rows fit no row of 12: every row cuts both, and the line box's stays.
        ChoiceCase{"NoneFitsStays", {columnOfInk(13, 10), columnOfInk(13, 11)}, 12, 10, 10, 2},
        ChoiceCase{
            "FewestWhenNoneFitsAll", {columnOfInk(14, 11), columnOfInk(12, 11), columnOfInk(12, 11)}, 12, 10, 11, 1},
        // Rows 1 and 3 each cut one, row 2 both.
        ChoiceCase{"EqualDistanceTakesTheLower", {columnOfInk(1, 3), columnOfInk(1, -2)}, 4, 2, 1, 1},
        ChoiceCase{"InkBesideTheCellIgnored", {fonts_test::glyphOf({"#"}, 30, 1, 8)}, 12, 10, 10, 0},
        ChoiceCase{"BlankGlyphsIgnored", {fonts_test::glyphOf({"...", "..."}, 0, 20, 8)}, 12, 10, 10, 0},
        ChoiceCase{"NoSample", {}, 16, 14, 14, 0}),
    CaseName{});

struct PlacementCase {
    std::string name;
    Art art;
    int left, top, advance;
    int cellWidth, baseline;
    Dots dots;
    bool cut;
};

class PlaceGlyph : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceGlyph, PutsTheInkWhereTheRuleSays) {
    const PlacementCase& c = GetParam();
    const SourceGlyph glyph = fonts_test::glyphOf(c.art, c.left, c.top, c.advance);
    const PlacedGlyph placed = placeGlyph(glyph, c.cellWidth, c.baseline);
    EXPECT_EQ(fonts_test::dotsOf(placed.bytes.data(), c.cellWidth / 8), c.dots);
    EXPECT_EQ(placed.cut, c.cut);
    // What the builder counts as cut before placing must agree with what placing cuts.
    EXPECT_EQ(!inkFits(glyph, inkBox(glyph), c.cellWidth, c.baseline), c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, PlaceGlyph,
    testing::Values(PlacementCase{"TopRowOnRowZero", {"#..............#"}, 0, 14, 16, 16, 14, {{0, 0}, {15, 0}}, false},
                    PlacementCase{"BottomRowTwoBelowBaseline", {"#", "#"}, 0, 0, 16, 16, 14, {{0, 14}, {0, 15}}, false},
                    PlacementCase{"NarrowCentredInChs16", {"##"}, 0, 1, 8, 16, 14, {{4, 13}, {5, 13}}, false},
                    PlacementCase{"OddAdvanceCentredLeftOfMiddle", {"#"}, 0, 1, 5, 8, 14, {{1, 13}}, false},
                    PlacementCase{"FullAdvanceInAsc16NotMoved", {"##"}, 0, 1, 8, 8, 14, {{0, 13}, {1, 13}}, false},
                    PlacementCase{"BearingKept", {"#.#"}, 3, 5, 16, 16, 10, {{3, 5}, {5, 5}}, false},
                    PlacementCase{"BearingAddedToCentring", {"#"}, 2, 1, 8, 16, 14, {{6, 13}}, false},
                    PlacementCase{"WiderAdvanceNotCentred", {"#"}, 0, 1, 18, 16, 14, {{0, 13}}, false},
                    PlacementCase{"CutBelowTheCell", {"#", ".", "#"}, 0, 0, 16, 16, 14, {{0, 14}}, true},
                    PlacementCase{"CutAboveTheCell", {"#", "#"}, 0, 15, 16, 16, 14, {{0, 0}}, true},
                    PlacementCase{"CutRightOfTheCell", {"##"}, 15, 1, 16, 16, 14, {{15, 13}}, true},
                    PlacementCase{"CutLeftOfTheCell", {"##"}, -1, 1, 16, 16, 14, {{0, 13}}, true},
                    PlacementCase{
                        "BlankBoxOutsideIsNoCut", {"....", ".#..", "...."}, -1, 15, 16, 16, 14, {{0, 0}}, false}),
    CaseName{});

}  // namespace
