// How a glyph's dots become bytes in each layout, shown one dot at a time, and the preview picture.

#include <gtest/gtest.h>

#include "export/export_layout.h"
#include "support/case_name.h"

namespace {

struct DotCase {
    const char* name;
    FontKind kind;
    unsigned x, y;  // the one ink dot
    GlyphLayout layout;
    unsigned byteIndex;  // where it lands
    std::uint8_t value;
};

// A glyph in the font's own rows with only the dot at (x, y) inked.
GlyphBuffer singleDot(FontKind kind, unsigned x, unsigned y) {
    GlyphBuffer rows{};
    const unsigned bytesPerRow = kind == FontKind::Chs16 ? 2 : 1;
    rows[y * bytesPerRow + x / 8] = static_cast<std::uint8_t>(0x80 >> (x % 8));
    return rows;
}

constexpr GlyphLayout kRows{ByteOrder::Rows, false, false};
constexpr GlyphLayout kRowsLsb{ByteOrder::Rows, true, false};
constexpr GlyphLayout kColumns{ByteOrder::Columns, false, false};
constexpr GlyphLayout kColumnsLsb{ByteOrder::Columns, true, false};

class DotPlacement : public testing::TestWithParam<DotCase> {};

// The dot sets exactly one bit of one byte; inverted, every other bit of the glyph is set and
// nothing past the glyph's own bytes is touched.
TEST_P(DotPlacement, LandsInOneBit) {
    const DotCase& c = GetParam();
    const GlyphBuffer rows = singleDot(c.kind, c.x, c.y);
    GlyphBuffer expected{};
    expected[c.byteIndex] = c.value;
    EXPECT_EQ(arrangeGlyph(c.kind, rows, c.layout), expected);

    GlyphLayout inverted = c.layout;
    inverted.invert = true;
    for (unsigned i = 0; i < glyphSize(c.kind); ++i) expected[i] = static_cast<std::uint8_t>(~expected[i]);
    EXPECT_EQ(arrangeGlyph(c.kind, rows, inverted), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DotPlacement,
                         testing::Values(
                             // The font's rows: bit 7 is the leftmost dot.
                             DotCase{"Asc16TopLeftRows", FontKind::Asc16, 0, 0, kRows, 0, 0x80},
                             DotCase{"Asc16TopLeftRowsLsb", FontKind::Asc16, 0, 0, kRowsLsb, 0, 0x01},
                             DotCase{"Chs16RightHalfRows", FontKind::Chs16, 9, 3, kRows, 7, 0x40},
                             DotCase{"Chs16RightHalfRowsLsb", FontKind::Chs16, 9, 3, kRowsLsb, 7, 0x02},
                             // Columns: page 0 is rows 0-7, one byte per column left to right, bit 0 at the top.
                             DotCase{"Asc16TopLeftColumns", FontKind::Asc16, 0, 0, kColumns, 0, 0x01},
                             DotCase{"Asc16TopLeftColumnsLsb", FontKind::Asc16, 0, 0, kColumnsLsb, 0, 0x80},
                             DotCase{"Asc16BottomRightColumns", FontKind::Asc16, 7, 15, kColumns, 15, 0x80},
                             DotCase{"Asc16SecondPageFirstColumn", FontKind::Asc16, 0, 8, kColumns, 8, 0x01},
                             DotCase{"Chs16FirstPageColumns", FontKind::Chs16, 9, 3, kColumns, 9, 0x08},
                             DotCase{"Chs16SecondPageColumns", FontKind::Chs16, 15, 12, kColumns, 31, 0x10},
                             DotCase{"Chs16SecondPageColumnsLsb", FontKind::Chs16, 15, 12, kColumnsLsb, 31, 0x08}),
                         CaseName());

// "A" drawn top row first, and the same with ink and paper swapped.
TEST(Preview, DrawsTheFontsRows) {
    const GlyphBuffer letterA{0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                              0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
    const std::vector<std::string> picture = previewRows(FontKind::Asc16, letterA, false);
    const std::vector<std::string> expected{"........", "........", "...#....", "..###...", ".##.##..", "##...##.",
                                            "##...##.", "#######.", "##...##.", "##...##.", "##...##.", "##...##.",
                                            "........", "........", "........", "........"};
    EXPECT_EQ(picture, expected);
    EXPECT_EQ(previewRows(FontKind::Asc16, letterA, true)[3], "##...###");
    EXPECT_EQ(previewRows(FontKind::Chs16, singleDot(FontKind::Chs16, 9, 3), false)[3], ".........#......");
}

}  // namespace
