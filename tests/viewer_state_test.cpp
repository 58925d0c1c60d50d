// Typing and scrolling through the viewer, with the dialog in memory.

#include <gtest/gtest.h>

#include "support/case_name.h"

#include "support/view_cases.h"
#include "support/viewer_fixture.h"
#include "viewer/dialog_controls.h"

namespace {

const std::string kChs16Label = "\xD7\xD6\xBF\xE2:CHS16";
const std::string kAsc16Label = "\xD7\xD6\xBF\xE2:ASC16";
const std::string kIndexPrefix = "\xD0\xF2\xBA\xC5:";

// What the dialog shows right after start: nothing read or drawn yet.
TEST_F(ViewerFixture, StartState) {
    start();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.indexLabel.data())), kIndexPrefix + "   0");
    EXPECT_EQ(dialog.indexLabel, kIndexPrefix + "   0");
    EXPECT_EQ(dialog.fontLabel, kChs16Label);
    EXPECT_EQ(dialog.scrollMaximum, 8835);
    EXPECT_EQ(dialog.scrollPosition, 0);
    EXPECT_EQ(state.kind, FontKind::Chs16);
    EXPECT_EQ(state.asc16Max, 255u);
    EXPECT_EQ(state.glyph, AnyGlyphBuffer{});
    EXPECT_FALSE(dialog.client.needsPaint);
}

// Typing "A" shows Asc16 glyph 65 with its label, font and range.
TEST_F(ViewerFixture, TypingAsciiShowsAsc16Glyph) {
    start();
    type("A");
    EXPECT_EQ(state.kind, FontKind::Asc16);
    EXPECT_EQ(state.currentIndex, 65u);
    EXPECT_EQ(dialog.indexLabel, kIndexPrefix + "  65");
    EXPECT_EQ(dialog.fontLabel, kAsc16Label);
    EXPECT_EQ(dialog.scrollMaximum, 255);
    EXPECT_EQ(dialog.scrollPosition, 65);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(state.glyph[i], patternByte(65));
    EXPECT_TRUE(dialog.client.needsPaint);
}

// Typing 啊 shows chs16 glyph 1,410 (read from offset 45,120).
TEST_F(ViewerFixture, TypingChineseShowsChs16Glyph) {
    start();
    type("\xB0\xA1");
    EXPECT_EQ(state.kind, FontKind::Chs16);
    EXPECT_EQ(state.currentIndex, 1410u);
    EXPECT_EQ(dialog.indexLabel, kIndexPrefix + "1410");
    EXPECT_EQ(dialog.fontLabel, kChs16Label);
    for (std::uint8_t b : std::span(state.glyph).first(32)) EXPECT_EQ(b, patternByte(1410));
}

// After a switch of font the thumb stands at the new index, not at the end of the old range.
TEST_F(ViewerFixture, FontSwitchPutsThumbAtNewIndex) {
    start();
    type("A");
    type("\xB0\xA1");
    EXPECT_EQ(dialog.scrollMaximum, 8835);
    EXPECT_EQ(dialog.scrollPosition, 1410);
}

// Clearing the field keeps the glyph, index and font on show.
TEST_F(ViewerFixture, ClearingFieldKeepsView) {
    start();
    type("\xB0\xA1");
    const AnyGlyphBuffer shown = state.glyph;
    type("");
    EXPECT_EQ(state.currentIndex, 1410u);
    EXPECT_EQ(state.kind, FontKind::Chs16);
    EXPECT_EQ(state.glyph, shown);
    EXPECT_EQ(state.charBuffer[0], 0);
}

// The second of two typed ASCII characters changes nothing.
TEST_F(ViewerFixture, SecondTypedCharacterIsIgnored) {
    start();
    type("A");
    type("AB");
    EXPECT_EQ(state.currentIndex, 65u);
    EXPECT_EQ(state.kind, FontKind::Asc16);
}

class Scrolling : public ViewerFixture, public testing::WithParamInterface<ScrollCase> {};

// Each scroll action from a given index, in a font whose last index is 255 or 8,835.
TEST_P(Scrolling, MovesToExpectedIndex) {
    const ScrollCase& c = GetParam();
    start();
    type(characterOf(c.kind));
    state.currentIndex = c.from;
    const int reportsBefore = dialog.fieldChangeReports;
    scroll(c.action, c.position);
    EXPECT_EQ(state.currentIndex, c.expected);
    EXPECT_EQ(state.kind, c.kind);
    EXPECT_EQ(dialog.fieldChangeReports > reportsBefore, c.moves);
    if (c.moves) {
        // The bar keeps its thumb inside its range, also for an index past the last glyph.
        EXPECT_EQ(static_cast<std::uint32_t>(dialog.scrollPosition), std::min(c.expected, state.currentMax));
        EXPECT_EQ(std::stoul(indexNumber()), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Scrolling, testing::ValuesIn(kScrollCases), CaseName());

class Typing : public ViewerFixture, public testing::WithParamInterface<TypingCase> {};

// Texts typed one after another pick the font, the glyph, the labels and the range.
TEST_P(Typing, ShowsTheGlyphOfTheText) {
    const TypingCase& c = GetParam();
    start();
    for (const char* text : c.texts) {
        if (text) type(text);
    }
    const bool chs16 = c.kind == FontKind::Chs16;
    EXPECT_EQ(state.kind, c.kind);
    EXPECT_EQ(state.currentIndex, c.index);
    EXPECT_EQ(std::stoul(indexNumber()), c.index);
    EXPECT_EQ(dialog.fontLabel, chs16 ? kChs16Label : kAsc16Label);
    EXPECT_EQ(dialog.scrollMaximum, chs16 ? 8835 : 255);
    EXPECT_EQ(dialog.scrollPosition, static_cast<int>(c.index));
    for (std::size_t i = 0; i < glyphSize(c.kind); ++i) EXPECT_EQ(state.glyph[i], patternByte(c.index));
}

INSTANTIATE_TEST_SUITE_P(Table, Typing, testing::ValuesIn(kTypingCases), CaseName());

// A scroll sets the field's text, which re-enters the change handler from inside the call; the
// view ends on the scrolled glyph, with its character in the field.
TEST_F(ViewerFixture, ScrollReentersThroughTheField) {
    start();
    type("A");
    const int reportsBefore = dialog.fieldChangeReports;
    scroll(ScrollAction::LineRight);
    EXPECT_EQ(dialog.fieldChangeReports, reportsBefore + 1);
    EXPECT_EQ(dialog.charField, "B ");
    EXPECT_EQ(state.currentIndex, 66u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(state.glyph[i], patternByte(66));

    type("\xB0\xA1");
    scroll(ScrollAction::LineRight);
    EXPECT_EQ(dialog.charField, "\xB0\xA2");
    EXPECT_EQ(state.currentIndex, 1411u);
}

struct LossyFieldCase {
    const char* name;
    std::uint32_t index;
};

class LossyField : public ViewerFixture, public testing::WithParamInterface<LossyFieldCase> {};

// Bytes the edit control cannot give back (a lone lead byte, a control character) must not move
// the view away from the glyph the scroll chose.
TEST_P(LossyField, ScrollShowsItsOwnIndex) {
    start();
    type("A");
    scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(GetParam().index));
    EXPECT_EQ(state.kind, FontKind::Asc16);
    EXPECT_EQ(state.currentIndex, GetParam().index);
    EXPECT_EQ(std::stoul(indexNumber()), GetParam().index);
    EXPECT_EQ(dialog.scrollPosition, static_cast<int>(GetParam().index));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(state.glyph[i], patternByte(GetParam().index));
    EXPECT_EQ(state.charBuffer[0], GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Cases, LossyField,
                         testing::Values(LossyFieldCase{"LeadByte81", 0x81}, LossyFieldCase{"LeadByteB0", 0xB0},
                                         LossyFieldCase{"LeadByteFE", 0xFE}, LossyFieldCase{"Control01", 0x01},
                                         LossyFieldCase{"Byte80", 0x80}, LossyFieldCase{"ByteFF", 0xFF}),
                         CaseName());

// Scrolling to Asc16 index 0 empties the field; the view still shows glyph 0.
TEST_F(ViewerFixture, ScrollToIndexZeroEmptiesField) {
    start();
    type("A");
    scroll(ScrollAction::ThumbPosition, 0);
    EXPECT_EQ(dialog.charField, "");
    EXPECT_EQ(state.currentIndex, 0u);
    EXPECT_EQ(state.kind, FontKind::Asc16);
    EXPECT_EQ(dialog.indexLabel, kIndexPrefix + "   0");
}

// A code typed past the end of a short chs16: the label shows it, the glyph is blank, and
// line-right keeps counting past the code space with an empty field.
TEST_F(ViewerFixture, CodePastShortFontEnd) {
    start(256, 8000);
    type("\xB0\xA1");
    type("\xFB\xC9");
    EXPECT_EQ(state.currentIndex, 8500u);
    EXPECT_EQ(dialog.indexLabel, kIndexPrefix + "8500");
    EXPECT_EQ(state.glyph, AnyGlyphBuffer{});
    EXPECT_EQ(dialog.scrollPosition, 7999);

    state.currentIndex = 8835;
    scroll(ScrollAction::LineRight);
    EXPECT_EQ(state.currentIndex, 8836u);
    EXPECT_EQ(dialog.charField, "");
    EXPECT_EQ(dialog.indexLabel, kIndexPrefix + "8836");
}

// Indices of five digits are shown whole in the label.
TEST_F(ViewerFixture, LongIndexIsShownWhole) {
    start(256, 20000);
    type("\xB0\xA1");
    scroll(ScrollAction::ThumbTrack, 12345);
    EXPECT_EQ(dialog.indexLabel, kIndexPrefix + "12345");
}

struct FieldCase {
    const char* name;
    std::uint32_t value;
    std::size_t width;
    const char* expected;
};

class FormatIndexField : public testing::TestWithParam<FieldCase> {};

// Right-aligned, space-filled, never cut.
TEST_P(FormatIndexField, WritesNumber) {
    const FieldCase& c = GetParam();
    std::uint8_t field[16];
    std::fill(std::begin(field), std::end(field), std::uint8_t{'#'});
    const std::size_t written = formatIndexField(c.value, field, c.width);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), written), c.expected);
    EXPECT_EQ(field[written], '#');
}

INSTANTIATE_TEST_SUITE_P(Values, FormatIndexField,
                         testing::Values(FieldCase{"Zero", 0, 4, "   0"}, FieldCase{"TwoDigits", 65, 4, "  65"},
                                         FieldCase{"FourDigits", 1410, 4, "1410"},
                                         FieldCase{"FiveDigits", 12345, 4, "12345"},
                                         FieldCase{"Largest", 4294967295u, 4, "4294967295"},
                                         FieldCase{"NarrowField", 7, 1, "7"}),
                         CaseName());

}  // namespace
