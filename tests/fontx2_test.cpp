// FONTX2 files read and written as bytes: a few glyphs built here in both code types, the header
// and block table as the reader finds them, and every length it checks before it reads.

#include "core/fontx2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Glyph bytes that differ from glyph to glyph and byte to byte.
Bytes numberedGlyphs(std::uint32_t count, std::uint32_t bytesEach) {
    Bytes glyphs(std::size_t{count} * bytesEach);
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<std::uint8_t>(i * 7 + i / bytesEach);
    return glyphs;
}

// A 12x12 Shift-JIS font of two blocks: 889F-88A1 (亜 and two more) and 8140-8141.
Fontx2Font twoBlocks() {
    Fontx2Font font{"KANJI12", 12, 12, true, {{0x889F, 0x88A1}, {0x8140, 0x8141}}, {}};
    font.glyphs = numberedGlyphs(5, 24);
    return font;
}

}  // namespace

// A double-byte file is the header, the count, the blocks little-endian and the glyphs in block
// order; it reads back as it was, and a code's glyph is its place in its block after the blocks
// before it.
TEST(Fontx2, DoubleByteFileRoundTrips) {
    const Fontx2Font font = twoBlocks();
    ASSERT_EQ(fontx2Problem(font), "");
    const Bytes file = writeFontx2(font);
    const Bytes header = {'F', 'O', 'N', 'T', 'X', '2',  'K',  'A',  'N',  'J',  'I',  '1',  '2',
                          ' ', 12,  12,  1,   2,   0x9F, 0x88, 0xA1, 0x88, 0x40, 0x81, 0x41, 0x81};
    ASSERT_EQ(file.size(), header.size() + 5 * 24);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header.size())), header);

    const Fontx2Reading read = readFontx2(file);
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_EQ(read.font->name, "KANJI12");
    EXPECT_EQ(read.font->blocks, font.blocks);
    EXPECT_EQ(read.font->glyphs, font.glyphs);
    EXPECT_EQ(read.strayBytes, 0u);
    EXPECT_EQ(fontx2IndexOfCode(*read.font, 0x88A0), 1u);
    EXPECT_EQ(fontx2IndexOfCode(*read.font, 0x8141), 4u);
    EXPECT_EQ(fontx2IndexOfCode(*read.font, 0x88A2), std::nullopt);
    EXPECT_EQ(fontx2CodeOf(*read.font, 3), 0x8140u);
    EXPECT_EQ(fontx2CodeOf(*read.font, 5), std::nullopt);
}

// A single-byte file holds 256 glyphs by code, with no block table; bytes past them are counted
// and left.
TEST(Fontx2, SingleByteFileRoundTrips) {
    Fontx2Font font{"ANK8", 8, 16, false, {}, numberedGlyphs(256, 16)};
    Bytes file = writeFontx2(font);
    ASSERT_EQ(file.size(), 17u + 256 * 16);
    EXPECT_EQ(file[16], 0);
    file.push_back(0x1A);  // an end-of-file mark some DOS tools add
    const Fontx2Reading read = readFontx2(file);
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_EQ(read.font->name, "ANK8");
    EXPECT_EQ(read.font->glyphs, font.glyphs);
    EXPECT_EQ(read.strayBytes, 1u);
    EXPECT_EQ(fontx2IndexOfCode(*read.font, 0x41), 0x41u);
    EXPECT_EQ(fontx2IndexOfCode(*read.font, 0x100), std::nullopt);
    EXPECT_EQ(glyphBytes(fontx2CellFormat(*read.font)), 16u);
}

struct DamagedCase {
    const char* name;
    std::size_t keep;                                           // bytes of the good file kept; 0: all
    std::vector<std::pair<std::size_t, std::uint8_t>> changes;  // bytes set after the cut
    const char* why;
};

class DamagedFontx2 : public testing::TestWithParam<DamagedCase> {};

// Each damage is found from the lengths and values there are, before anything past the bytes is read.
TEST_P(DamagedFontx2, IsRefusedWithWhy) {
    const DamagedCase& c = GetParam();
    Bytes file = writeFontx2(twoBlocks());
    if (c.keep != 0) file.resize(c.keep);
    for (const auto& [at, value] : c.changes) file[at] = value;
    const Fontx2Reading read = readFontx2(file);
    EXPECT_FALSE(read.font);
    EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFontx2,
    testing::Values(
        DamagedCase{"OtherSignature", 0, {{5, '1'}}, "it does not start with FONTX2"},
        DamagedCase{"TruncatedHeader", 16, {}, "its header is 17 bytes, and the file has 16"},
        DamagedCase{"NoBlockCount", 17, {}, "ends before the count of its code blocks"},
        DamagedCase{"ZeroBlocks", 0, {{17, 0}}, "holds no block of codes"},
        DamagedCase{
            "BlockTablePastTheEnd", 0, {{17, 200}}, "table of 200 code blocks (800 bytes) reaches past the end"},
        DamagedCase{"BlockTableCut", 22, {}, "table of 2 code blocks (8 bytes) reaches past the end"},
        DamagedCase{"WidthZero", 0, {{14, 0}}, "its glyphs are 0x12 dots"},
        DamagedCase{"HeightPastTheLargest", 0, {{15, 200}}, "its glyphs are 12x200 dots"},
        DamagedCase{"CodeType2", 0, {{16, 2}}, "code type 2"},
        DamagedCase{"BlockBackwards", 0, {{18, 0xA2}}, "code block 1 ends (88A1) before it starts (88A2)"},
        DamagedCase{"GlyphsCut", 26 + 4 * 24, {}, "its 5 glyphs take 120 bytes after the header, and the file has 96"}),
    CaseName());

// What cannot be written is said before any byte is.
TEST(Fontx2, ProblemsBeforeWriting) {
    Fontx2Font longName = twoBlocks();
    longName.name = "NINECHARS";
    EXPECT_NE(fontx2Problem(longName).find("at most 8 bytes"), std::string::npos);
    Fontx2Font noBlocks = twoBlocks();
    noBlocks.blocks.clear();
    EXPECT_NE(fontx2Problem(noBlocks).find("1 to 255 code blocks, not 0"), std::string::npos);
    Fontx2Font shortGlyphs = twoBlocks();
    shortGlyphs.glyphs.pop_back();
    EXPECT_NE(fontx2Problem(shortGlyphs).find("not the 120"), std::string::npos);
}
