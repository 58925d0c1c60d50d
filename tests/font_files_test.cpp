// Opening the two fonts, their last indices and glyph reads, on small fonts made in each test.

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <cstring>
#include <string>

#include "core/font_files.h"
#include "support/temp_dir.h"

namespace {

const std::string kAsc16Failure = "\xD7\xD6\xBF\xE2 Asc16 \xCE\xDE\xD0\xA7";
const std::string kChs16Failure = "\xD7\xD6\xBF\xE2 CHS16 \xCE\xDE\xD0\xA7";

// The failure's text, or "" when both fonts opened (and are closed again).
std::string startupFailureText() {
    auto result = openFonts();
    if (auto* fonts = std::get_if<FontPair>(&result)) {
        closeFonts(*fonts);
        return "";
    }
    const StartupFailure failure = std::get<StartupFailure>(result);
    EXPECT_STREQ(failure.caption, "err");
    return failure.text;
}

struct StartupCase {
    const char* name;
    int asc16Bytes;  // -1: no file
    int chs16Bytes;
    std::string expectedFailure;
};

class OpenFonts : public testing::TestWithParam<StartupCase> {
protected:
    TempWorkingDir dir;
};

// Which message start-up gives for missing, empty and too-short fonts; the Asc16 one wins.
TEST_P(OpenFonts, ReportsFirstUnusableFont) {
    const StartupCase& c = GetParam();
    if (c.asc16Bytes >= 0) writeFile("Asc16", Bytes(std::size_t(c.asc16Bytes), 0x11));
    if (c.chs16Bytes >= 0) writeFile("chs16", Bytes(std::size_t(c.chs16Bytes), 0x22));
    EXPECT_EQ(startupFailureText(), c.expectedFailure);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFonts,
                         testing::Values(StartupCase{"BothMissing", -1, -1, kAsc16Failure},
                                         StartupCase{"Chs16Missing", 4096, -1, kChs16Failure},
                                         StartupCase{"Asc16MissingChs16Present", -1, 64, kAsc16Failure},
                                         StartupCase{"Asc16Empty", 0, 64, kAsc16Failure},
                                         StartupCase{"Asc16OneByteShort", 15, 64, kAsc16Failure},
                                         StartupCase{"Chs16Empty", 16, 0, kChs16Failure},
                                         StartupCase{"Chs16OneByteShort", 16, 31, kChs16Failure},
                                         StartupCase{"OneGlyphEach", 16, 32, ""},
                                         StartupCase{"FullSize", 4096, 282752, ""}),
                         CaseName());

// The exact GB2312 bytes of the two messages.
TEST(OpenFontsText, MessagesAreGb2312) {
    EXPECT_EQ(kAsc16Failure, std::string("\xD7\xD6\xBF\xE2\x20\x41\x73\x63\x31\x36\x20\xCE\xDE\xD0\xA7"));
    EXPECT_EQ(kChs16Failure, std::string("\xD7\xD6\xBF\xE2\x20\x43\x48\x53\x31\x36\x20\xCE\xDE\xD0\xA7"));
}

// A directory named like a font is not a font.
TEST(OpenFontsText, DirectoryIsNoFont) {
    TempWorkingDir dir;
    std::filesystem::create_directory("Asc16");
    writeFile("chs16", Bytes(64));
    EXPECT_EQ(startupFailureText(), kAsc16Failure);
}

// While the fonts are open, nobody else can open them, so a second copy of the tool stops with
// the Asc16 message; after the close they open again.
TEST(OpenFontsText, FontsAreHeldExclusively) {
    TempWorkingDir dir;
    writePatternFonts(256, 10);
    auto first = openFonts();
    ASSERT_TRUE(std::holds_alternative<FontPair>(first));
    EXPECT_EQ(startupFailureText(), kAsc16Failure);
    EXPECT_FALSE(isOpen(openExistingForExclusiveRead("chs16")));
    closeFonts(std::get<FontPair>(first));
    EXPECT_EQ(startupFailureText(), "");
}

// A chs16 that cannot be opened releases the Asc16 it had already opened.
TEST(OpenFontsText, FailedChs16ReleasesAsc16) {
    TempWorkingDir dir;
    writeFile("Asc16", Bytes(4096));
    EXPECT_EQ(startupFailureText(), kChs16Failure);
    FileHandle again = openExistingForExclusiveRead("Asc16");
    EXPECT_TRUE(isOpen(again));
    closeFile(again);
}

class OpenedFonts : public testing::Test {
protected:
    void open(const Bytes& asc16, const Bytes& chs16) {
        writeFile("Asc16", asc16);
        writeFile("chs16", chs16);
        auto result = openFonts();
        ASSERT_TRUE(std::holds_alternative<FontPair>(result));
        fonts = std::get<FontPair>(result);
        opened = true;
    }
    void TearDown() override {
        if (opened) closeFonts(fonts);
    }
    TempWorkingDir dir;
    FontPair fonts{};
    bool opened = false;
};

struct MaxIndexCase {
    std::uint32_t asc16Bytes;
    std::uint32_t chs16Bytes;
    std::uint32_t asc16Max;
    std::uint32_t chs16Max;
};

class MaxIndex : public OpenedFonts, public testing::WithParamInterface<MaxIndexCase> {};

// The last whole glyph; trailing bytes do not make a glyph.
TEST_P(MaxIndex, CountsWholeGlyphs) {
    const MaxIndexCase& c = GetParam();
    open(Bytes(c.asc16Bytes), Bytes(c.chs16Bytes));
    EXPECT_EQ(maxIndex(fonts.asc16), c.asc16Max);
    EXPECT_EQ(maxIndex(fonts.chs16), c.chs16Max);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MaxIndex,
                         testing::Values(MaxIndexCase{4096, 282752, 255, 8835}, MaxIndexCase{4100, 282783, 255, 8835},
                                         MaxIndexCase{16, 32, 0, 0}, MaxIndexCase{31, 63, 0, 0},
                                         MaxIndexCase{8192, 32 * 8000, 511, 7999}));

// Glyphs come from index times the glyph size, in each font.
TEST_F(OpenedFonts, ReadsGlyphAtItsOffset) {
    open(patternFont(FontKind::Asc16, 256), patternFont(FontKind::Chs16, 1500));
    GlyphBuffer glyph{};
    readGlyph(fonts.chs16, 1410, glyph);
    for (std::uint8_t b : glyph) EXPECT_EQ(b, patternByte(1410));

    readGlyph(fonts.asc16, 65, glyph);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(glyph[i], patternByte(65)) << i;
    // An Asc16 read leaves the second half as the Chs16 read left it.
    for (int i = 16; i < 32; ++i) EXPECT_EQ(glyph[i], patternByte(1410)) << i;
}

// A glyph cut short by the end of the file: the bytes that are there, then zeros.
TEST_F(OpenedFonts, PartialGlyphIsPaddedWithZeros) {
    Bytes asc16 = patternFont(FontKind::Asc16, 256);
    asc16.insert(asc16.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    open(asc16, patternFont(FontKind::Chs16, 1));
    GlyphBuffer glyph;
    glyph.fill(0x77);
    readGlyph(fonts.asc16, 256, glyph);
    const GlyphBuffer expected{0xDE, 0xAD, 0xBE, 0xEF, 0,    0,    0,    0,    0,    0,    0,
                               0,    0,    0,    0,    0,    0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
                               0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77};
    EXPECT_EQ(glyph, expected);
}

// A glyph wholly past the end reads as blank: nothing stale survives from the glyph before.
TEST_F(OpenedFonts, GlyphPastTheEndIsBlank) {
    open(patternFont(FontKind::Asc16, 256), patternFont(FontKind::Chs16, 8000));
    GlyphBuffer glyph;
    readGlyph(fonts.chs16, 7999, glyph);
    EXPECT_EQ(glyph[31], patternByte(7999));
    readGlyph(fonts.chs16, 8500, glyph);
    EXPECT_EQ(glyph, GlyphBuffer{});
    glyph.fill(0x5A);
    readGlyph(fonts.asc16, 0xFFFFFFF, glyph);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(glyph[i], 0) << i;
    for (int i = 16; i < 32; ++i) EXPECT_EQ(glyph[i], 0x5A) << i;
}

}  // namespace
