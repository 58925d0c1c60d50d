// How a glyph's dots become bytes in each layout, shown one dot at a time, and the preview picture.

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>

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
constexpr GlyphLayout kPages{ByteOrder::Pages, false, false};
constexpr GlyphLayout kPagesLsb{ByteOrder::Pages, true, false};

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
                             DotCase{"Asc16TopLeftColumns", FontKind::Asc16, 0, 0, kPages, 0, 0x01},
                             DotCase{"Asc16TopLeftColumnsLsb", FontKind::Asc16, 0, 0, kPagesLsb, 0, 0x80},
                             DotCase{"Asc16BottomRightColumns", FontKind::Asc16, 7, 15, kPages, 15, 0x80},
                             DotCase{"Asc16SecondPageFirstColumn", FontKind::Asc16, 0, 8, kPages, 8, 0x01},
                             DotCase{"Chs16FirstPageColumns", FontKind::Chs16, 9, 3, kPages, 9, 0x08},
                             DotCase{"Chs16SecondPageColumns", FontKind::Chs16, 15, 12, kPages, 31, 0x10},
                             DotCase{"Chs16SecondPageColumnsLsb", FontKind::Chs16, 15, 12, kPagesLsb, 31, 0x08}),
                         CaseName());

// A 10 x 10 glyph in rows: wide enough for a padded byte in every order.
constexpr FontFormat k10x10{10, 10, GlyphStorage::Rows, CharacterSet::SingleByte, 0, 0, 0, 1};

struct OrderDotCase {
    const char* name;
    const char* order;
    const char* bitOrder;
    unsigned x, y;  // the one ink dot
    unsigned byteIndex;
    std::uint8_t value;
};

class OrderPlacement : public testing::TestWithParam<OrderDotCase> {};

// In each scan order and bit order one dot of a 10 x 10 glyph sets one bit of one byte of 20;
// with ink 0 every other dot is set and the padding bits stay clear.
TEST_P(OrderPlacement, LandsInOneBit) {
    const OrderDotCase& c = GetParam();
    std::vector<std::uint8_t> glyph(glyphBytes(k10x10), 0);
    setDot(k10x10, glyph, c.x, c.y, true);
    LayoutWords words;
    words.order = c.order;
    words.bitOrder = c.bitOrder;
    const GlyphLayout layout = *readLayout(words).layout;
    std::vector<std::uint8_t> expected(20, 0);
    expected[c.byteIndex] = c.value;
    EXPECT_EQ(arrangeDots(k10x10, glyph, layout), expected);

    GlyphLayout inkZero = layout;
    inkZero.invert = true;
    const std::vector<std::uint8_t> paper = arrangeDots(k10x10, glyph, inkZero);
    int setBits = 0;
    for (const std::uint8_t byte : paper) setBits += std::popcount(byte);
    EXPECT_EQ(setBits, 99) << "every dot but the one, and no padding bit";
    EXPECT_EQ(paper[c.byteIndex] & c.value, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderPlacement,
    testing::Values(
        // 逐行: two bytes a row, the leftmost dot in bit 7.
        OrderDotCase{"RowFirstDot", "row", "", 0, 0, 0, 0x80}, OrderDotCase{"RowNinthDot", "row", "", 8, 3, 7, 0x80},
        OrderDotCase{"RowLsb", "row", "lsb", 9, 3, 7, 0x02},
        // 逐列: two bytes a column top to bottom, the top dot in bit 7; as the 24-dot files store.
        OrderDotCase{"ColumnTopDot", "column", "", 0, 0, 0, 0x80},
        OrderDotCase{"ColumnNinthRow", "column", "", 3, 8, 7, 0x80},
        OrderDotCase{"ColumnLsb", "column", "lsb", 3, 9, 7, 0x02},
        // 行列: the band of columns 0-7 row by row (bytes 0-9), then columns 8-9 (bytes 10-19).
        OrderDotCase{"RowColumnFirstBand", "row-column", "", 2, 4, 4, 0x20},
        OrderDotCase{"RowColumnSecondBand", "row-column", "", 9, 4, 14, 0x40},
        OrderDotCase{"RowColumnLsb", "row-column", "lsb", 9, 4, 14, 0x02},
        // 列行: the page of rows 0-7 column by column (bytes 0-9), then rows 8-9; the top dot in bit 0.
        OrderDotCase{"PageTopDot", "page", "", 0, 0, 0, 0x01},
        OrderDotCase{"PageSecondPage", "page", "", 4, 9, 14, 0x02},
        OrderDotCase{"PageMsb", "page", "msb", 4, 9, 14, 0x40}, OrderDotCase{"ColIsPage", "col", "", 4, 9, 14, 0x02}),
    CaseName());

// The formats the round trip is tried on: padded rows, padded columns, whole bytes.
const FontFormat kRoundTripFormats[] = {
    k10x10,
    {12, 12, GlyphStorage::Rows, CharacterSet::Gb2312, 0xA1, 0xF7},
    {24, 24, GlyphStorage::Columns, CharacterSet::Gb2312, 0xB0, 0xF7},
    {7, 13, GlyphStorage::Columns, CharacterSet::SingleByte, 0, 0, 0x20, 95},
};

// Every layout read back gives the glyph it was made from, padding bits zero, and only the
// font's own bytes untouched keep their padding bits as they were.
TEST(LayoutRoundTrip, StoredDotsUndoArrangeDots) {
    std::uint32_t state = 5;
    for (const FontFormat& format : kRoundTripFormats) {
        std::vector<std::uint8_t> glyph(glyphBytes(format), 0);
        for (std::uint32_t y = 0; y < format.height; ++y)
            for (std::uint32_t x = 0; x < format.width; ++x) {
                state = state * 1103515245u + 12345u;
                setDot(format, glyph, x, y, (state >> 16 & 1) != 0);
            }
        for (const ByteOrder order :
             {ByteOrder::Rows, ByteOrder::Columns, ByteOrder::RowColumns, ByteOrder::Pages, ByteOrder::Stored})
            for (const bool reverse : {false, true})
                for (const bool invert : {false, true}) {
                    SCOPED_TRACE(describeFontFormat(format) + " " + byteOrderName(order) +
                                 (reverse ? " reversed" : "") + (invert ? " ink 0" : ""));
                    const GlyphLayout layout{order, reverse, invert};
                    const std::vector<std::uint8_t> bytes = arrangeDots(format, glyph, layout);
                    EXPECT_EQ(bytes.size(), layoutBytes(format, order));
                    EXPECT_EQ(storedDots(format, bytes, layout), glyph);
                }
    }
}

struct WordsCase {
    const char* name;
    LayoutWords words;
    ByteOrder order;
    bool reverse, invert;
};

class LayoutFromWords : public testing::TestWithParam<WordsCase> {};

// --lsb-first is --bit-order lsb in every order, so on a page (bit 0 on top already) it changes
// nothing; --invert is --ink 0.
TEST_P(LayoutFromWords, GivesTheLayout) {
    const WordsCase& c = GetParam();
    const LayoutReading reading = readLayout(c.words);
    ASSERT_TRUE(reading.layout) << reading.error;
    EXPECT_EQ(reading.layout->order, c.order);
    EXPECT_EQ(reading.layout->reverseBits, c.reverse);
    EXPECT_EQ(reading.layout->invert, c.invert);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutFromWords,
    testing::Values(
        WordsCase{"Default", {}, ByteOrder::Stored, false, false},
        WordsCase{"RowLsbFirst", {"row", "", "", true, false}, ByteOrder::Rows, true, false},
        WordsCase{"RowBitOrderLsb", {"row", "lsb", "", false, false}, ByteOrder::Rows, true, false},
        WordsCase{"PageLsbFirst", {"page", "", "", true, false}, ByteOrder::Pages, false, false},
        WordsCase{"LsbFirstAndBitOrderLsb", {"row", "lsb", "", true, false}, ByteOrder::Rows, true, false},
        WordsCase{"PageBitOrderMsb", {"page", "msb", "", false, false}, ByteOrder::Pages, true, false},
        WordsCase{"PageBitOrderLsb", {"page", "lsb", "", false, false}, ByteOrder::Pages, false, false},
        WordsCase{"ColumnInkZero", {"column", "", "0", false, false}, ByteOrder::Columns, false, true},
        WordsCase{"InvertAndInkZero", {"row-column", "", "0", false, true}, ByteOrder::RowColumns, false, true},
        // The Chinese names firmware developers know the choices by.
        WordsCase{"RowsInChinese", {"逐行", "逆向", "阳码", false, false}, ByteOrder::Rows, true, true},
        WordsCase{"ColumnsInChinese", {"逐列", "顺向", "阴码", false, false}, ByteOrder::Columns, false, false},
        WordsCase{"RowColumnsInChinese", {"行列", "", "", false, false}, ByteOrder::RowColumns, false, false},
        WordsCase{"PagesInChinese", {"列行", "顺向", "", false, false}, ByteOrder::Pages, true, false}),
    CaseName());

// Words that say two different things, or nothing the layouts know, are refused by name.
TEST(LayoutFromWords, RefusesWhatItCannotTake) {
    const std::pair<LayoutWords, const char*> refused[] = {
        {{"diagonal", "", "", false, false}, "--layout takes row, column, row-column, page"},
        {{"row", "high", "", false, false}, "--bit-order takes msb or lsb"},
        {{"row", "msb", "", true, false}, "--lsb-first is --bit-order lsb"},
        {{"row", "", "2", false, false}, "--ink takes 1 or 0"},
        {{"row", "", "1", false, true}, "--invert is --ink 0"},
    };
    for (const auto& [words, message] : refused) {
        const LayoutReading reading = readLayout(words);
        EXPECT_FALSE(reading.layout);
        EXPECT_NE(reading.error.find(message), std::string::npos) << reading.error;
    }
}

std::string sourceText(const std::string& path) {
    std::ifstream in(std::string(KARUNEL_SOURCE_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The manual page and the exporter's page draw the scan orders as --help does, from the layout
// code: a change to an order shows here until the pages are drawn again.
TEST(LayoutDrawings, ThePagesDrawWhatTheCodeDraws) {
    const std::string manual = sourceText("docs/man/karunel-export.1.in");
    const std::string page = sourceText("docs/karunel-export.md");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(page.empty());
    for (const ByteOrder order : {ByteOrder::Rows, ByteOrder::Columns, ByteOrder::RowColumns, ByteOrder::Pages}) {
        std::string drawnForManual, drawnForPage;
        for (const std::string& line : layoutDrawing(order, 10, 10)) {
            std::string roff;
            for (const char c : line) roff += c == '-' ? std::string("\\-") : std::string(1, c);
            drawnForManual += roff + "\n";
            drawnForPage += "  " + line + "\n";
        }
        EXPECT_NE(manual.find(drawnForManual.substr(drawnForManual.find('\n') + 1)), std::string::npos)
            << byteOrderName(order) << " in the manual page:\n"
            << drawnForManual;
        EXPECT_NE(manual.find(drawnForManual.substr(0, drawnForManual.find('\n'))), std::string::npos);
        EXPECT_NE(page.find(drawnForPage), std::string::npos) << byteOrderName(order) << " in the page:\n"
                                                              << drawnForPage;
    }
}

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
