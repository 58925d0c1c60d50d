// Opening the two fonts, their last indices and glyph reads, on small fonts made in each test.

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "core/font_files.h"
#include "core/shown_name.h"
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

// What stands at a font's name before start-up.
enum class Make { Nothing, File, Folder, Fifo };

struct FontOnDisk {
    Make make;
    std::uint64_t size = 0;  // of a file, made sparse: gigabytes cost no disk
};

void makeFont(const char* name, const FontOnDisk& font) {
    if (font.make == Make::File) {
        writeFile(name, {});
        std::filesystem::resize_file(name, font.size);
    }
    if (font.make == Make::Folder) std::filesystem::create_directory(name);
    if (font.make == Make::Fifo) {
        ASSERT_EQ(mkfifo(name, 0644), 0);
    }
}

struct StartupCase {
    const char* name;
    FontOnDisk asc16;
    FontOnDisk chs16;
    std::string expectedFailure;
    std::optional<FontProblem> problem;  // nothing when both open
};

class OpenFonts : public testing::TestWithParam<StartupCase> {
protected:
    TempWorkingDir dir;
};

// Which message start-up gives, and why, for fonts that cannot be used; the Asc16 one wins. A FIFO
// is refused at once rather than waited on (the alarm ends a test that would hang).
TEST_P(OpenFonts, ReportsFirstUnusableFont) {
    const StartupCase& c = GetParam();
    makeFont("Asc16", c.asc16);
    makeFont("chs16", c.chs16);
    alarm(20);
    auto result = openFonts();
    alarm(0);
    if (auto* fonts = std::get_if<FontPair>(&result)) {
        closeFonts(*fonts);
        EXPECT_EQ(c.expectedFailure, "");
        return;
    }
    const StartupFailure failure = std::get<StartupFailure>(result);
    EXPECT_STREQ(failure.caption, "err");
    EXPECT_EQ(failure.text, c.expectedFailure);
    EXPECT_EQ(failure.problem, c.problem);
}

constexpr FontOnDisk kNone{Make::Nothing};
constexpr FontOnDisk kAsc16Whole{Make::File, 4096};
constexpr FontOnDisk kChs16Whole{Make::File, 282752};
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFonts,
    testing::Values(
        StartupCase{"BothMissing", kNone, kNone, kAsc16Failure, FontProblem::Missing},
        StartupCase{"Chs16Missing", kAsc16Whole, kNone, kChs16Failure, FontProblem::Missing},
        StartupCase{"Asc16MissingChs16Present", kNone, {Make::File, 64}, kAsc16Failure, FontProblem::Missing},
        StartupCase{"Asc16Empty", {Make::File, 0}, {Make::File, 64}, kAsc16Failure, FontProblem::ShorterThanOneGlyph},
        StartupCase{
            "Asc16OneByteShort", {Make::File, 15}, {Make::File, 64}, kAsc16Failure, FontProblem::ShorterThanOneGlyph},
        StartupCase{"Chs16Empty", {Make::File, 16}, {Make::File, 0}, kChs16Failure, FontProblem::ShorterThanOneGlyph},
        StartupCase{
            "Chs16OneByteShort", {Make::File, 16}, {Make::File, 31}, kChs16Failure, FontProblem::ShorterThanOneGlyph},
        StartupCase{"Asc16IsFolder", {Make::Folder}, kChs16Whole, kAsc16Failure, FontProblem::Directory},
        StartupCase{"Asc16IsFifo", {Make::Fifo}, kChs16Whole, kAsc16Failure, FontProblem::NotRegularFile},
        StartupCase{"Chs16IsFifo", kAsc16Whole, {Make::Fifo}, kChs16Failure, FontProblem::NotRegularFile},
        // One glyph more than a 32-bit index reaches, and exactly as many as it reaches.
        StartupCase{
            "Asc16Of2To32Glyphs", {Make::File, 64 * kGiB}, kChs16Whole, kAsc16Failure, FontProblem::TooManyGlyphs},
        StartupCase{
            "Chs16Of2To32Glyphs", kAsc16Whole, {Make::File, 128 * kGiB}, kChs16Failure, FontProblem::TooManyGlyphs},
        StartupCase{"Chs16OfMostGlyphs", kAsc16Whole, {Make::File, 128 * kGiB - 32 + 31}, "", std::nullopt},
        StartupCase{"OneGlyphEach", {Make::File, 16}, {Make::File, 32}, "", std::nullopt},
        StartupCase{"FullSize", kAsc16Whole, kChs16Whole, "", std::nullopt}),
    CaseName());

// The exact GB2312 bytes of the two messages.
TEST(OpenFontsText, MessagesAreGb2312) {
    EXPECT_EQ(kAsc16Failure, std::string("\xD7\xD6\xBF\xE2\x20\x41\x73\x63\x31\x36\x20\xCE\xDE\xD0\xA7"));
    EXPECT_EQ(kChs16Failure, std::string("\xD7\xD6\xBF\xE2\x20\x43\x48\x53\x31\x36\x20\xCE\xDE\xD0\xA7"));
}

// While the fonts are open, nobody else can open them, so a second copy of the tool stops with
// the Asc16 message; after the close they open again.
TEST(OpenFontsText, FontsAreHeldExclusively) {
    TempWorkingDir dir;
    writePatternFonts(256, 10);
    auto first = openFonts();
    ASSERT_TRUE(std::holds_alternative<FontPair>(first));
    EXPECT_EQ(startupFailureText(), kAsc16Failure);
    EXPECT_FALSE(isOpen(openExistingForReading("chs16", ReadSharing::Exclusive, 0).handle));
    closeFonts(std::get<FontPair>(first));
    EXPECT_EQ(startupFailureText(), "");
}

struct SharingCase {
    const char* name;
    int holderLock;                // LOCK_SH or LOCK_EX, held on chs16 by another program
    int releaseAfterMilliseconds;  // -1: held throughout
    FontAccess access;
    std::optional<FontProblem> problem;  // nothing when the fonts open
};

class Sharing : public testing::TestWithParam<SharingCase> {
protected:
    TempWorkingDir dir;
};

// Readers take no lock, so no lock of another program stops them; the exclusive way takes a font
// only when nobody else has it locked, and does not wait.
TEST_P(Sharing, OpensBesideOtherPrograms) {
    const SharingCase& c = GetParam();
    writePatternFonts(256, 10);
    const int holder = open("chs16", O_RDONLY);
    ASSERT_EQ(flock(holder, c.holderLock), 0);
    std::thread releaser;
    if (c.releaseAfterMilliseconds >= 0) {
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMilliseconds));
            close(holder);
        });
    }
    auto result = openFontsFrom(kDefaultFontPaths, c.access);
    if (releaser.joinable())
        releaser.join();
    else
        close(holder);
    if (auto* fonts = std::get_if<FontPair>(&result)) {
        closeFonts(*fonts);
        EXPECT_EQ(c.problem, std::nullopt);
        return;
    }
    EXPECT_EQ(std::get<StartupFailure>(result).problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sharing,
    testing::Values(SharingCase{"ReaderBesideReader", LOCK_SH, -1, kReaderFontAccess, std::nullopt},
                    SharingCase{"ReaderBesideExclusiveLock", LOCK_EX, -1, kReaderFontAccess, std::nullopt},
                    SharingCase{"DialogBesideReader", LOCK_SH, -1, kExclusiveFontAccess, FontProblem::Held},
                    SharingCase{"DialogDoesNotWait", LOCK_EX, 100, kExclusiveFontAccess, FontProblem::Held}),
    CaseName());

// A chs16 that cannot be opened releases the Asc16 it had already opened.
TEST(OpenFontsText, FailedChs16ReleasesAsc16) {
    TempWorkingDir dir;
    writeFile("Asc16", Bytes(4096));
    EXPECT_EQ(startupFailureText(), kChs16Failure);
    FileHandle again = openExistingForReading("Asc16", ReadSharing::Exclusive, 0).handle;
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
    // Fonts of the given sizes, all zero and sparse.
    void openSparse(std::uint64_t asc16Bytes, std::uint64_t chs16Bytes) {
        for (const auto& [name, size] : {std::pair{"Asc16", asc16Bytes}, std::pair{"chs16", chs16Bytes}}) {
            writeFile(name, {});
            std::filesystem::resize_file(name, size);
        }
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
    const char* name;
    std::uint64_t asc16Bytes;
    std::uint64_t chs16Bytes;
    std::uint32_t asc16Max;
    std::uint32_t chs16Max;
};

class MaxIndex : public OpenedFonts, public testing::WithParamInterface<MaxIndexCase> {};

// The last whole glyph; trailing bytes do not make a glyph, and sizes past 4 GiB count whole.
TEST_P(MaxIndex, CountsWholeGlyphs) {
    const MaxIndexCase& c = GetParam();
    openSparse(c.asc16Bytes, c.chs16Bytes);
    EXPECT_EQ(maxIndex(fonts.asc16), c.asc16Max);
    EXPECT_EQ(maxIndex(fonts.chs16), c.chs16Max);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MaxIndex,
    testing::Values(MaxIndexCase{"FullSize", 4096, 282752, 255, 8835},
                    MaxIndexCase{"TrailingBytes", 4100, 282783, 255, 8835}, MaxIndexCase{"OneGlyph", 16, 32, 0, 0},
                    MaxIndexCase{"OneGlyphAndABit", 31, 63, 0, 0}, MaxIndexCase{"Partial", 8192, 32 * 8000, 511, 7999},
                    // Sizes whose low 32 bits alone would read as a small font.
                    MaxIndexCase{"Chs16Of5GiB", 16, 5 * kGiB + 32, 0, 167772160},
                    MaxIndexCase{"Asc16Of4GiB", 4 * kGiB + 16, 32, 268435456, 0},
                    MaxIndexCase{"MostGlyphs", 64 * kGiB - 16, 128 * kGiB - 32, 0xFFFFFFFE, 0xFFFFFFFE}),
    CaseName());

// A glyph 5 GiB into the file comes from there, not from where a 32-bit offset would wrap to.
TEST_F(OpenedFonts, ReadsGlyphPastFourGiB) {
    Bytes glyph32(32);
    for (std::uint8_t i = 0; i < 32; ++i) glyph32[i] = static_cast<std::uint8_t>(0xC0 + i);
    writeFile("chs16", Bytes(32, 0x11));
    std::filesystem::resize_file("chs16", 5 * kGiB);
    {
        std::ofstream out("chs16", std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(glyph32.data()), 32);
    }
    writeFile("Asc16", patternFont(FontKind::Asc16, 256));
    auto result = openFonts();
    ASSERT_TRUE(std::holds_alternative<FontPair>(result));
    fonts = std::get<FontPair>(result);
    opened = true;
    GlyphBuffer glyph{};
    readGlyph(fonts.chs16, 167772160, glyph);
    EXPECT_EQ(Bytes(glyph.begin(), glyph.end()), glyph32);
    // Index 2^27 lies at exactly 4 GiB, inside the hole, where a wrapped offset would find 0x11.
    readGlyph(fonts.chs16, 1u << 27, glyph);
    EXPECT_EQ(glyph, GlyphBuffer{});
}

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

// A name in a message: control characters (C0 and DEL) as \xNN, every other byte as it is, so a
// UTF-8 or GBK name reads as given and a backslash of a Windows path stays one.
TEST(ShownName, EscapesControlCharactersOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"fonts/chs16", "fonts/chs16"},
        {"two\nlines", "two\\x0Alines"},
        {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"tab\tand del\x7F", "tab\\x09and del\\x7F"},
        {"C:\\fonts\\\xE5\xAD\x97\xB0\xA1", "C:\\fonts\\\xE5\xAD\x97\xB0\xA1"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(shownName(name), shown);
}

}  // namespace
