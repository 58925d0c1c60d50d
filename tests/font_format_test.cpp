// Font formats: the presets of the classic files, descriptors, dot positions in both storages,
// codes to glyph indexes, and what a file's size says of its format.

#include "core/font_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

// Every preset reads back as its own descriptor, and the descriptor names the same format.
TEST(FontFormat, EveryPresetSurvivesItsDescriptor) {
    for (const FontPreset& preset : fontPresets()) {
        const FormatReading read = readFontFormat(describeFontFormat(preset.format));
        ASSERT_TRUE(read.format) << preset.name << ": " << read.error;
        EXPECT_EQ(*read.format, preset.format) << preset.name;
        for (const std::uint64_t size : preset.sizesSeen)
            EXPECT_EQ(size % glyphBytes(preset.format), 0u) << preset.name << " " << size;
    }
}

struct BytesCase {
    const char* name;
    const char* format;
    std::uint32_t glyphBytes;
    std::uint32_t positions;
};

class GlyphBytes : public testing::TestWithParam<BytesCase> {};

// Padding bits round each row (or column) up to whole bytes.
TEST_P(GlyphBytes, FollowFromTheCellAndStorage) {
    const FormatReading read = readFontFormat(GetParam().format);
    ASSERT_TRUE(read.format) << read.error;
    EXPECT_EQ(glyphBytes(*read.format), GetParam().glyphBytes);
    EXPECT_EQ(positionCount(*read.format), GetParam().positions);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, GlyphBytes,
    testing::Values(
        BytesCase{"Asc16", "asc16", 16, 256}, BytesCase{"Chs16", "CHS16", 32, 8836},
        BytesCase{"Hzk12", "hzk12", 24, 87 * 94}, BytesCase{"Hzk14", "hzk14", 28, 87 * 94},
        BytesCase{"Hzk24s", "hzk24s", 72, 72 * 94}, BytesCase{"Hzk48t", "hzk48t", 288, 9 * 94},
        BytesCase{"Asc24", "asc24", 48, 95}, BytesCase{"ColumnsOf12", "10x12,columns,gb2312@B0", 20, 79 * 94},
        BytesCase{"Gbk12", "gbk12", 24, 126 * 190}, BytesCase{"Gbk32", "GBK32", 128, 126 * 190},
        BytesCase{"GbkByColumn", "24x24,columns,gbk", 72, 126 * 190},
        BytesCase{"Ascii", "8x16,rows,ascii@00+256", 16, 256}, BytesCase{"Unicode16", "unicode16", 32, 65'536},
        BytesCase{"UnicodeWholePlane", "8x8,columns,unicode", 8, 65'536},
        BytesCase{"UnicodeHanzi", "16x16,rows,unicode@4E00-9FFF", 32, 0x9FFF - 0x4E00 + 1},
        BytesCase{"Big5_16", "big5_16", 32, 89 * 157}, BytesCase{"Big5_24", "big5_24", 72, 89 * 157},
        BytesCase{"Big5ByColumn", "24x24,columns,big5", 72, 89 * 157}, BytesCase{"Jis16", "jis16", 32, 84 * 94},
        BytesCase{"Jis24", "jis24", 72, 84 * 94}, BytesCase{"JisOf94Rows", "16x16,rows,jis0208@21-7E", 32, 94 * 94},
        BytesCase{"Ksc16", "ksc16", 32, 94 * 94}, BytesCase{"Ksc24", "ksc24", 72, 94 * 94}),
    CaseName());

// The same dot lands in different bytes by row and by column: (x=1, y=9) of a 24-dot cell.
TEST(FontFormat, ADotByRowAndByColumn) {
    const FontFormat rows{24, 24, GlyphStorage::Rows, CharacterSet::Gb2312};
    const FontFormat columns{24, 24, GlyphStorage::Columns, CharacterSet::Gb2312};
    std::vector<std::uint8_t> glyph(72, 0);
    setDot(rows, glyph, 1, 9, true);
    EXPECT_EQ(glyph[9 * 3], 0x40);  // row 9's first byte, the second dot from the left
    EXPECT_TRUE(dotAt(rows, glyph, 1, 9));
    glyph.assign(72, 0);
    setDot(columns, glyph, 1, 9, true);
    EXPECT_EQ(glyph[1 * 3 + 1], 0x40);  // column 1's second byte, its second dot from the top
    EXPECT_TRUE(dotAt(columns, glyph, 1, 9));
    setDot(columns, glyph, 1, 9, false);
    EXPECT_EQ(glyph, std::vector<std::uint8_t>(72, 0));
}

// Codes to indexes from the format's first row or code; none outside.
TEST(FontFormat, CodesAndIndexes) {
    const FontFormat hanzi = *readFontFormat("hzk24s").format;
    EXPECT_EQ(indexOfGb2312(hanzi, 0xB0, 0xA1), 0u);  // 啊, the first hanzi
    EXPECT_EQ(indexOfGb2312(hanzi, 0xB1, 0xA2), 95u);
    EXPECT_EQ(indexOfGb2312(hanzi, 0xA1, 0xA1), std::nullopt);  // a symbol: in hzk24t
    EXPECT_EQ(indexOfGb2312(hanzi, 0xF8, 0xA1), std::nullopt);  // past F7
    EXPECT_EQ(gb2312CodeOf(hanzi, 95)->row, 0xB1);
    EXPECT_EQ(gb2312CodeOf(hanzi, 95)->cell, 0xA2);
    const FontFormat ascii = *readFontFormat("asc12").format;
    EXPECT_EQ(indexOfByte(ascii, 'A'), 'A' - 0x20);
    EXPECT_EQ(indexOfByte(ascii, 0x1F), std::nullopt);
    EXPECT_EQ(indexOfByte(ascii, 0x7F), std::nullopt);
}

struct GbkCornerCase {
    const char* name;
    std::uint8_t lead;
    std::uint8_t trail;
    std::optional<std::uint32_t> index;  // nothing: no code of GBK
};

class GbkCorner : public testing::TestWithParam<GbkCornerCase> {};

// GBK's rows are 190 cells, trail bytes 40-7E then 80-FE; index and code turn into each other at
// the corners of the grid, and bytes outside it have no place.
TEST_P(GbkCorner, IndexAndCodeBothWays) {
    const GbkCornerCase& c = GetParam();
    const FontFormat gbk = *readFontFormat("16x16,rows,gbk").format;
    EXPECT_EQ(indexOfDoubleByte(gbk, c.lead, c.trail), c.index);
    if (!c.index) return;
    const std::optional<DoubleByteCode> code = doubleByteCodeOf(gbk, *c.index);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->lead, c.lead);
    EXPECT_EQ(code->trail, c.trail);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, GbkCorner,
    testing::Values(GbkCornerCase{"First", 0x81, 0x40, 0u}, GbkCornerCase{"LastBelow7F", 0x81, 0x7E, 62u},
                    GbkCornerCase{"FirstAbove7F", 0x81, 0x80, 63u}, GbkCornerCase{"EndOfFirstRow", 0x81, 0xFE, 189u},
                    GbkCornerCase{"SecondRow", 0x82, 0x40, 190u}, GbkCornerCase{"Ah", 0xB0, 0xA1, 47u * 190 + 96},
                    GbkCornerCase{"LastRow", 0xFE, 0x40, 125u * 190}, GbkCornerCase{"Last", 0xFE, 0xFE, 23'939u},
                    GbkCornerCase{"Trail7F", 0x81, 0x7F, std::nullopt},
                    GbkCornerCase{"TrailBelow40", 0x81, 0x3F, std::nullopt},
                    GbkCornerCase{"TrailFF", 0x81, 0xFF, std::nullopt},
                    GbkCornerCase{"Lead80", 0x80, 0x40, std::nullopt},
                    GbkCornerCase{"LeadFF", 0xFF, 0x40, std::nullopt}),
    CaseName());

// Past the last glyph there is no code; a GB2312 format's codes are not GBK's indexes, nor the
// other way round, and GBK's descriptor reads back whole.
TEST(FontFormat, GbkEndsAtFEFEAndKeepsToItsOwnFormats) {
    const FontFormat gbk = *readFontFormat("gbk16").format;
    EXPECT_EQ(doubleByteCodeOf(gbk, 23'940), std::nullopt);
    EXPECT_EQ(indexOfGb2312(gbk, 0xB0, 0xA1), std::nullopt);
    EXPECT_EQ(gb2312CodeOf(gbk, 0), std::nullopt);
    EXPECT_EQ(indexOfDoubleByte(kChs16Format, 0x81, 0x40), std::nullopt);
    EXPECT_EQ(describeFontFormat(gbk), "16x16,rows,gbk");
    EXPECT_EQ(wholeFontBytes(gbk), 766'080u);
}

struct SetCornerCase {
    const char* name;
    const char* format;
    std::uint8_t lead;
    std::uint8_t trail;
    std::optional<std::uint32_t> index;  // nothing: no code of the format
};

class SetCorner : public testing::TestWithParam<SetCornerCase> {};

// Big5's rows of 157 cells (40-7E, then A1-FE), and the 94-cell rows of JIS X 0208 (21-7E, as JIS
// numbers them) and KS X 1001 (A1-FE): each code's index and back.
TEST_P(SetCorner, IndexAndCodeAgree) {
    const SetCornerCase& c = GetParam();
    const FontFormat format = *readFontFormat(c.format).format;
    EXPECT_EQ(indexOfDoubleByte(format, c.lead, c.trail), c.index);
    if (!c.index) return;
    const std::optional<DoubleByteCode> code = doubleByteCodeOf(format, *c.index);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->lead, c.lead);
    EXPECT_EQ(code->trail, c.trail);
}

INSTANTIATE_TEST_SUITE_P(Formats, SetCorner,
                         testing::Values(SetCornerCase{"Big5First", "big5_16", 0xA1, 0x40, 0u},
                                         SetCornerCase{"Big5Last7E", "big5_16", 0xA1, 0x7E, 62u},
                                         SetCornerCase{"Big5FirstA1", "big5_16", 0xA1, 0xA1, 63u},
                                         SetCornerCase{"Big5Yi", "big5_16", 0xA4, 0x40, 3u * 157},
                                         SetCornerCase{"Big5Last", "big5_16", 0xF9, 0xFE, 89u * 157 - 1},
                                         SetCornerCase{"Big5Trail80", "big5_16", 0xA4, 0x80, std::nullopt},
                                         SetCornerCase{"Big5TrailA0", "big5_16", 0xA4, 0xA0, std::nullopt},
                                         SetCornerCase{"Big5RowFA", "big5_16", 0xFA, 0x40, std::nullopt},
                                         SetCornerCase{"JisFirst", "jis16", 0x21, 0x21, 0u},
                                         SetCornerCase{"JisAh", "jis16", 0x30, 0x21, 15u * 94},
                                         SetCornerCase{"JisLast", "jis16", 0x74, 0x7E, 84u * 94 - 1},
                                         SetCornerCase{"JisRow75", "jis16", 0x75, 0x21, std::nullopt},
                                         SetCornerCase{"JisRow7EOf94", "16x16,rows,jis0208@21-7E", 0x7E, 0x7E,
                                                       94u * 94 - 1},
                                         SetCornerCase{"JisHighBits", "jis16", 0xB0, 0xA1, std::nullopt},
                                         SetCornerCase{"KscFirst", "ksc16", 0xA1, 0xA1, 0u},
                                         SetCornerCase{"KscGa", "ksc16", 0xB0, 0xA1, 15u * 94},
                                         SetCornerCase{"KscLast", "ksc16", 0xFE, 0xFE, 94u * 94 - 1},
                                         SetCornerCase{"KscWithoutHighBits", "ksc16", 0x30, 0x21, std::nullopt}),
                         CaseName());

// The sets' descriptors read back whole, JIS X 0208's two row spans each as itself.
TEST(FontFormat, NewSetsDescribeThemselves) {
    for (const char* descriptor : {"16x16,rows,big5", "24x24,columns,big5", "16x16,rows,jis0208",
                                   "16x16,rows,jis0208@21-7E", "16x16,rows,ksc5601"}) {
        const FormatReading read = readFontFormat(descriptor);
        ASSERT_TRUE(read.format) << read.error;
        EXPECT_EQ(describeFontFormat(*read.format), descriptor);
    }
    EXPECT_EQ(*readFontFormat("jis16").format, *readFontFormat("16x16,rows,jis0208").format);
    EXPECT_EQ(*readFontFormat("ksc24").format, *readFontFormat("24x24,rows,ksc5601").format);
    EXPECT_EQ(*readFontFormat("big5_24").format, *readFontFormat("24x24,rows,big5").format);
}

struct BadCase {
    const char* name;
    const char* text;
    const char* why = "";  // the reason the message gives, where the case is about it
};

class BadDescriptor : public testing::TestWithParam<BadCase> {};

TEST_P(BadDescriptor, IsRefusedWithWhy) {
    const FormatReading read = readFontFormat(GetParam().text);
    EXPECT_FALSE(read.format);
    EXPECT_NE(read.error.find("is no font format"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(GetParam().why), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BadDescriptor,
    testing::Values(BadCase{"UnknownName", "hzk99"}, BadCase{"NoCell", "x,rows,gb2312@A1"},
                    BadCase{"ZeroWide", "0x16,rows,gb2312@A1"}, BadCase{"TooTall", "16x400,rows,gb2312@A1"},
                    BadCase{"Storage", "16x16,diagonal,gb2312@A1"},
                    BadCase{"RowBeforeA1", "16x16,rows,gb2312@A0", "starts at a row A1 to FE"},
                    BadCase{"RowsBackwards", "16x16,rows,gb2312@B0-A1", "the first row (B0) is after the last (A1)"},
                    BadCase{"RowsBackwardsFromF7", "16x16,rows,gb2312@F7-A1",
                            "the first row (F7) is after the last (A1)"},
                    BadCase{"PastFF", "8x16,rows,ascii@80+200"}, BadCase{"NoCount", "8x16,rows,ascii@20"},
                    BadCase{"Charset", "8x16,rows,big5@A1"},
                    BadCase{"GbkHoldsAllItsRows", "16x16,rows,gbk@B0", "gbk holds all its rows"},
                    BadCase{"UnicodeOneEnd", "16x16,rows,unicode@4E00", "unicode@FIRST-LAST within 0000-FFFF"},
                    BadCase{"UnicodePastThePlane", "16x16,rows,unicode@0000-10000", "within 0000-FFFF"},
                    BadCase{"UnicodeBackwards", "16x16,rows,unicode@9FFF-4E00",
                            "the first code point (9FFF) is after the last (4E00)"},
                    BadCase{"Big5HoldsAllItsRows", "16x16,rows,big5@A4", "big5 holds all its rows"},
                    BadCase{"JisOtherRows", "16x16,rows,jis0208@30-7E", "or all of them with @21-7E"},
                    BadCase{"UnknownSet", "16x16,rows,sjis", "the characters are"}),
    CaseName());

struct SizeCase {
    const char* name;
    std::uint64_t size;
    CharacterSet characters;
    const char* preset;  // empty: refused
    std::uint64_t stray;
};

class SizeDetection : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeDetection, NamesThePresetOrRefuses) {
    const SizeCase& c = GetParam();
    const FormatDetection found = detectFontFormat(c.size, c.characters);
    if (*c.preset == 0) {
        EXPECT_FALSE(found.format);
        return;
    }
    ASSERT_TRUE(found.format) << c.size;
    EXPECT_EQ(found.presetName, c.preset);
    EXPECT_EQ(found.strayBytes, c.stray);
}

INSTANTIATE_TEST_SUITE_P(Formats, SizeDetection,
                         testing::Values(SizeCase{"Chs16", 282752, CharacterSet::Gb2312, "chs16", 0},
                                         SizeCase{"Chs16ToF7", 261696, CharacterSet::Gb2312, "chs16", 0},
                                         SizeCase{"Hzk12", 196272, CharacterSet::Gb2312, "hzk12", 0},
                                         SizeCase{"Hzk24sLong", 498528, CharacterSet::Gb2312, "hzk24s", 0},
                                         SizeCase{"Hzk32WithStrayBytes", 1046784 + 5, CharacterSet::Gb2312, "hzk32", 5},
                                         SizeCase{"Hzk48t", 243648, CharacterSet::Gb2312, "hzk48t", 0},
                                         SizeCase{"Asc12", 1140, CharacterSet::SingleByte, "asc12", 0},
                                         SizeCase{"Asc12Of256", 12 * 256, CharacterSet::SingleByte, "asc12", 0},
                                         SizeCase{"Asc16", 4096, CharacterSet::SingleByte, "asc16", 0},
                                         SizeCase{"UnknownHanzi", 72 * 1001, CharacterSet::Gb2312, "", 0},
                                         SizeCase{"Empty", 0, CharacterSet::Gb2312, "", 0}),
                         CaseName());

// Which preset each preset's sizes detect, the hanzi sets first: every size a GB2312 or single-byte
// preset is known by keeps its meaning, and GBK is found only by sizes that are its alone. A size
// that is GBK's with stray bytes is GBK's too; the full sizes of GB2312's are never GBK's.
TEST(FontFormat, EachSizeDetectsOnePreset) {
    const std::vector<std::pair<std::uint64_t, const char*>> sizes = {
        {4096, "asc16"},
        {1140, "asc12"},
        {13680, "asc48"},
        {282752, "chs16"},
        {261696, "chs16"},
        {267616, "chs16"},
        {196272, "hzk12"},
        {212064, "hzk12"},
        {228984, "hzk14"},
        {247408, "hzk14"},
        {498528, "hzk24s"},
        {487296, "hzk24s"},
        {534672, "hzk24s"},
        {101520, "hzk24t"},
        {1046784, "hzk32"},
        {1131008, "hzk32"},
        {1353600, "hzk40s"},
        {1485200, "hzk40s"},
        {169200, "hzk40t"},
        {1949184, "hzk48s"},
        {2138688, "hzk48s"},
        {243648, "hzk48t"},
        {574560, "gbk12"},
        {574560 + 23, "gbk12"},
        {766080, "gbk16"},
        {766080 + 31, "gbk16"},
        {1723680, "gbk24"},
        {1723680 + 71, "gbk24"},
        {3064320, "gbk32"},
        {3064320 + 127, "gbk32"},
        // Big5's 89 rows of 157, and JIS X 0208's 84 rows of 94: sizes of their own.
        {447136, "big5_16"},
        {1006056, "big5_24"},
        {1006056 + 71, "big5_24"},
        {252672, "jis16"},
        {568512, "jis24"},
    };
    for (const auto& [size, preset] : sizes) {
        const FormatDetection found = detectAnyFontFormat(size);
        ASSERT_TRUE(found.format) << size;
        EXPECT_EQ(found.presetName, preset) << size;
        const CharacterSet set = findPreset(preset)->format.characters;
        EXPECT_EQ(detectHanziFontFormat(size).format.has_value(), preset[0] != 'a') << size;
        EXPECT_EQ(detectFontFormat(size, set).format.has_value(), true) << size;
        // A later set's size is no other set's (GB2312's sizes are shared, below).
        for (const CharacterSet other : {CharacterSet::Gb2312, CharacterSet::Gbk, CharacterSet::Big5,
                                         CharacterSet::Jis0208, CharacterSet::Ksc5601})
            if (set != CharacterSet::Gb2312 && set != CharacterSet::SingleByte && other != set) {
                EXPECT_FALSE(detectFontFormat(size, other).format) << size;
            }
    }
    // Sizes another set's file has too stay GB2312's: a 16-dot KS X 1001 file, or JIS X 0208 of 94
    // rows, is chs16's size; 24-dot JIS X 0208 of 94 rows and KS X 1001 are hzk24t's rows to FE. Those
    // files are named with the format option.
    for (const auto& [size, preset] : {std::pair<std::uint64_t, const char*>{282752, "chs16"}, {636192, "hzk24t"}})
        EXPECT_EQ(detectAnyFontFormat(size).presetName, preset) << size;
    EXPECT_TRUE(detectFontFormat(636192, CharacterSet::Jis0208).format);
    EXPECT_TRUE(detectFontFormat(636192, CharacterSet::Ksc5601).format);
    // Every whole file of every preset, and the same with a stray remainder, is on the list, but
    // for the presets whose size is shared.
    for (const FontPreset& preset : fontPresets()) {
        for (const std::uint64_t extra : {std::uint64_t{0}, std::uint64_t{glyphBytes(preset.format)} - 1}) {
            const std::uint64_t size = wholeFontBytes(preset.format) + extra;
            const FormatDetection found = detectAnyFontFormat(size);
            const std::string name = preset.name;
            if (name == "hzk16") continue;                     // chs16's format, found as chs16
            if (name == "ksc16" || name == "ksc24") continue;  // GB2312's sizes, above
            EXPECT_EQ(found.presetName, preset.name) << size;
        }
    }
}

// A Unicode font's glyph i is code point first + i, both ways, and nothing outside its range; its
// descriptor reads back whole.
TEST(FontFormat, UnicodeIndexIsTheCodePointFromItsFirst) {
    const FontFormat hanzi = *readFontFormat("16x16,rows,unicode@4E00-9FFF").format;
    EXPECT_EQ(indexOfCodePoint(hanzi, U'一'), 0u);
    EXPECT_EQ(indexOfCodePoint(hanzi, U'镕'), 0x9555u - 0x4E00);
    EXPECT_EQ(codePointOf(hanzi, 0x9555 - 0x4E00), U'镕');
    EXPECT_EQ(indexOfCodePoint(hanzi, 0x4DFF), std::nullopt);
    EXPECT_EQ(indexOfCodePoint(hanzi, 0xA000), std::nullopt);
    EXPECT_EQ(codePointOf(hanzi, 0x9FFF - 0x4E00 + 1), std::nullopt);
    EXPECT_EQ(indexOfCodePoint(kChs16Format, U'一'), std::nullopt);
    EXPECT_EQ(indexOfDoubleByte(hanzi, 0xD2, 0xBB), std::nullopt);
    EXPECT_EQ(describeFontFormat(hanzi), "16x16,rows,unicode@4E00-9FFF");
    EXPECT_EQ(describeFontFormat(*readFontFormat("unicode16").format), "16x16,rows,unicode");
}

// The whole plane at 16 x 16 by row has a size of its own, found among the hanzi sets and by any
// set, which no GB2312, GBK or single-byte file shares; a Unicode range is named, never found.
TEST(FontFormat, WholePlaneOfUnicodeIsFoundByItsSizeAlone) {
    constexpr std::uint64_t kPlane = 2'097'152;
    for (const CharacterSet other : {CharacterSet::Gb2312, CharacterSet::Gbk, CharacterSet::SingleByte})
        EXPECT_FALSE(detectFontFormat(kPlane, other).format);
    for (const FormatDetection& found : {detectHanziFontFormat(kPlane), detectAnyFontFormat(kPlane)}) {
        ASSERT_TRUE(found.format);
        EXPECT_EQ(found.presetName, "unicode16");
    }
    EXPECT_FALSE(detectAnyFontFormat(std::uint64_t{0x9FFF - 0x4E00 + 1} * 32).format);
}

// A size no preset explains lists the presets it holds whole glyphs of.
TEST(FontFormat, UnknownSizeListsCandidates) {
    const FormatDetection found = detectFontFormat(72 * 1001, CharacterSet::Gb2312);
    EXPECT_FALSE(found.format);
    EXPECT_EQ(found.candidates, (std::vector<std::string>{"hzk12", "hzk14", "hzk24s", "hzk24t"}));
}

}  // namespace

// 12-dot hanzi, by preset or descriptor, have asc12 as their ASCII; no other size or set has one.
TEST(FontFormat, MatchingAsciiOnlyAtTwelveDots) {
    for (const char* hanzi : {"hzk12", "12x12,columns,gb2312@B0"}) {
        const FontPreset* ascii = matchingAsciiPreset(*readFontFormat(hanzi).format);
        ASSERT_NE(ascii, nullptr) << hanzi;
        EXPECT_STREQ(ascii->name, "asc12");
    }
    for (const char* other : {"hzk16", "hzk14", "hzk24s", "asc12"})
        EXPECT_EQ(matchingAsciiPreset(*readFontFormat(other).format), nullptr) << other;
}
