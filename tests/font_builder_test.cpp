/*
 * Tests the path from Unifont hex text to the two bitmap fonts: reading single hex lines and whole
 * hex files, laying glyphs into 8x16 and 16x16 cells, mapping code page 437 bytes and GB2312
 * positions to code points, building the Asc16 and chs16 images, writing them as whole files, and
 * running the generator binary end to end. Glyph fixtures are built from hex strings that a local
 * helper decodes. Each test that touches the disk works in its own temporary directory, which is
 * removed when the test ends. Command-line tests start the binary through the shell and check its
 * exit status and the stderr it leaves in a file.
 */
#include "glyphs/font_builder.h"
#include "glyphs/glyph_source.h"
#include "karunel-fonts/font_build.h"

#include "core/charset_tables.h"
#include "core/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Only MatchesUnifontForTheRealFile reads this path, and it skips itself when the file is absent.
constexpr const char* kUnifontHex = KARUNEL_UNIFONT_HEX;  // the build's, as the tools' default

// Decodes hex text independently of parseHexLine, so fixtures and the
// end-to-end check do not lean on the code under test.
std::vector<std::uint8_t> bytesOf(const std::string& hex) {
    std::vector<std::uint8_t> out;
    // The condition i + 1 < size drops a trailing odd digit, so "ABC" gives the single byte 0xAB.
    // stoul throws on a non-hex pair, which is why callers pass only hex digits.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

HexGlyph glyphFrom(char32_t cp, const std::string& hex) {
    HexGlyph g;
    g.codepoint = cp;
    // 32 digits are 16 rows of one byte each, so the width is 8. Any other length is taken as 16
    // wide, where 64 digits give 16 rows of two bytes.
    g.width = hex.size() == 32 ? 8 : 16;
    const auto b = bytesOf(hex);
    // g.bits must hold every decoded byte; the fixtures give 16 or 32.
    std::copy(b.begin(), b.end(), g.bits.begin());
    return g;
}

// There is no bounds check, so off + n must not pass v.size(). The tests make sure of this by
// asserting the image size before slicing.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t off, std::size_t n) {
    return {v.begin() + static_cast<std::ptrdiff_t>(off), v.begin() + static_cast<std::ptrdiff_t>(off + n)};
}

std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Binary mode keeps the bytes exact. A file that cannot be opened yields an empty vector,
    // which the size assertions then catch.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Text mode, used for captured stderr and small text contents. A missing file reads as "".
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line runs.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class TempDir {
public:
    TempDir() {
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's mutable buffer.
        std::string tmpl = (fs::temp_directory_path() / "karunel-fontgen-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // Sorted so comparisons do not depend on directory order. Tests use it to show that no
    // temporary file is left beside the targets.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path path_;
};

// Runs the generator binary; returns its exit status and captures stderr.
int runGenerator(const std::string& args, const fs::path& stderrFile) {
    // The executable and the stderr path are wrapped in single quotes here. args goes in unquoted,
    // so callers quote paths with shellQuoted. stdout is thrown away.
    const std::string cmd =
        std::string("'") + MAKE_DEFAULT_FONTS_EXE + "' " + args + " >/dev/null 2>'" + stderrFile.string() + "'";
    const int status = std::system(cmd.c_str());
    // A run ended by a signal returns -1, which matches none of the statuses 0, 1 or 2 that the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellQuoted(const fs::path& p) { return "'" + p.string() + "'"; }

// ---------------------------------------------------------------- parsing

TEST(ParseHexLine, ReadsBothGlyphWidthsAndCodePointLengths) {
    struct Case {
        const char* line;
        char32_t codepoint;
        int width;
        const char* bits;
    };
    // The cases cover lowercase hex, five- and six-digit code points and a trailing CRLF. Bits are
    // compared as bytes, so hex case does not matter.
    const Case cases[] = {
        {"0041:0000000018242442427E424242420000", U'A', 8, "0000000018242442427E424242420000"},
        {"554A:00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810", 0x554A, 16,
         "00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810"},
        {"1f600:0123456789abcdef0123456789ABCDEF", 0x1F600, 8, "0123456789ABCDEF0123456789ABCDEF"},
        {"10FFFF:FF00000000000000000000000000000F\r\n", 0x10FFFF, 8, "FF00000000000000000000000000000F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto g = parseHexLine(c.line);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->codepoint, c.codepoint);
        EXPECT_EQ(g->width, c.width);
        const auto want = bytesOf(c.bits);
        // Only width * 2 bytes are compared: 16 rows at width/8 bytes a row, which is 16 bytes for
        // width 8 and 32 for width 16. Whatever follows in bits is not checked.
        EXPECT_EQ(std::vector<std::uint8_t>(g->bits.begin(), g->bits.begin() + c.width * 2), want);
    }
}

TEST(ParseHexLine, RejectsMalformedLines) {
    const char* cases[] = {
        "",
        "0041",                                      // no colon
        "0041 0000000018242442427E424242420000",     // wrong separator
        "041:0000000018242442427E424242420000",      // code point too short
        "0000041:0000000018242442427E424242420000",  // code point too long
        "00G1:0000000018242442427E424242420000",     // non-hex code point
        "110000:0000000018242442427E424242420000",   // beyond Unicode
        "0041:0000000018242442427E424242420",        // 15 rows
        "0041:0000000018242442427E42424242000",      // 31 digits
        "0041:0000000018242442427E4242424200000",    // 33 digits
        "0041:",                                     // no bitmap
        "0041:0000000018242442427E4242424200X0",     // non-hex bitmap
        "0041:00000000 18242442427E424242420000",    // space inside bitmap
        "0041:0000000018242442427E424242420000000000000000000000000000000000000000000000"
        "0000000000000000",  // 96 digits: wider than 16
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseHexLine(line).has_value());
    }
}

TEST(ReadHexFont, SkipsBlankLinesAndCountsMalformedOnesWithoutGivingUp) {
    std::istringstream in(
        "0041:0000000018242442427E424242420000\n"
        "\n"
        "garbage\n"
        "0042:0000007C4242427C424242427C000000\r\n"
        "0041:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"  // duplicate: first one stays
        "0043:00\n");
    const HexFont font = readHexFont(in);
    EXPECT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.malformedLines, 2u);
    EXPECT_EQ(font.firstMalformedLine, 3u);
    ASSERT_TRUE(font.glyphs.contains(U'A'));
    // Row 4 of the first A is 0x18; the duplicate would have made it 0xFF.
    EXPECT_EQ(font.glyphs.at(U'A').bits[4], 0x18);
}

// ---------------------------------------------------------------- cell layout

TEST(ToCell16x16, CentresAnEightWideGlyphWithFourBlankColumnsEachSide) {
    // Row 0 full, row 1 the two edge dots, row 2 leftmost only, row 15 rightmost.
    const HexGlyph g = glyphFrom(U'x', "FF818000000000000000000000000001");
    // Each 8-wide row byte b becomes the 16-bit row b << 4. So 0xFF gives 0x0FF0, 0x81 gives
    // 0x0810, 0x80 gives 0x0800 and 0x01 gives 0x0010.
    const Cell16x16 cell = toCell16x16(g);
    const std::vector<std::uint8_t> want = bytesOf(
        "0FF0"
        "0810"
        "0800"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0000"
        "0010");
    EXPECT_EQ(std::vector<std::uint8_t>(cell.begin(), cell.end()), want);
}

TEST(ToCell16x16, CopiesASixteenWideGlyphUnchanged) {
    const std::string hex = "80010000000000000000000000000000000000000000000000000000FFFF8001";
    const Cell16x16 cell = toCell16x16(glyphFrom(0x4E00, hex));
    EXPECT_EQ(std::vector<std::uint8_t>(cell.begin(), cell.end()), bytesOf(hex));
}

TEST(ToCell8x16, KeepsEightWideGlyphsAndRefusesSixteenWideOnes) {
    const std::string narrow = "0000000018242442427E424242420000";
    const auto cell = toCell8x16(glyphFrom(U'A', narrow));
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(std::vector<std::uint8_t>(cell->begin(), cell->end()), bytesOf(narrow));

    // 64 F digits make a 16-wide glyph, which cannot fit an 8x16 cell.
    EXPECT_FALSE(toCell8x16(glyphFrom(0x4E00, std::string(64, 'F'))).has_value());
}

// ---------------------------------------------------------------- code mapping

TEST(Cp437, MapsByteValuesThroughIconv) {
    // Indexed by byte value, and each entry is optional, so every case asserts a value before
    // dereferencing it.
    const auto table = cp437CodePoints();
    struct Case {
        unsigned byte;
        char32_t cp;
    };
    const Case cases[] = {
        {0x41, U'A'},
        {0x20, U' '},
        {0xB0, 0x2591},
        {0xDB, 0x2588},
        {0xE1, 0x00DF},
        {0x80, 0x00C7},
        {0xFF, 0x00A0},
        // iconv gives the C0 controls, not the IBM PC pictures, for the low bytes.
        {0x01, 0x0001},
        {0x7F, 0x007F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        ASSERT_TRUE(table[c.byte].has_value());
        EXPECT_EQ(*table[c.byte], c.cp);
    }
}

TEST(Gb2312, CodePointsByChs16Index) {
    const auto table = gb2312CodePoints();
    // One entry per chs16 glyph slot. A slot is found by dividing chs16Offset's byte offset by the
    // glyph size.
    ASSERT_EQ(table.size(), kChs16GlyphCount);
    struct Case {
        unsigned row, cell;
        char32_t cp;
    };
    const Case cases[] = {
        {0xA1, 0xA1, 0x3000},                        // ideographic space
        {0xA1, 0xA4, 0x30FB}, {0xA3, 0xC1, 0xFF21},  // fullwidth A
        {0xB0, 0xA1, 0x554A},                        // 啊, first hanzi
        {0xD7, 0xF9, 0x5EA7},                        // last of level 1
        {0xF7, 0xFE, 0x9F44},                        // very last position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.row << ' ' << c.cell);
        const auto& got = table[chs16Offset(c.row, c.cell) / kChs16GlyphBytes];
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.cp);
    }
    // 45'120 bytes is glyph 1410 at 32 bytes a glyph, the slot that BuildChs16 and the generator
    // tests check for U+554A.
    EXPECT_EQ(chs16Offset(0xB0, 0xA1), 45'120u);

    // Whole rows and row tails that GB2312 leaves empty.
    for (unsigned cell = 0xA1; cell <= 0xFE; ++cell)
        EXPECT_FALSE(table[chs16Offset(0xAA, cell) / kChs16GlyphBytes].has_value()) << cell;
    // The cell right after 0xF9, the last one filled in this row, has no code point.
    EXPECT_FALSE(table[chs16Offset(0xD7, 0xFA) / kChs16GlyphBytes].has_value());
}

TEST(DecodeOne, RejectsUnknownCharsetsAndIncompleteOrExtraInput) {
    // decodeOne needs exactly one whole character: a lone lead byte and two characters both fail.
    const unsigned char leadOnly[] = {0xB0};
    const unsigned char twoChars[] = {0xB0, 0xA1, 0xB0, 0xA1};
    const unsigned char a[] = {'A'};
    EXPECT_FALSE(decodeOne("GB2312", leadOnly).has_value());
    EXPECT_FALSE(decodeOne("GB2312", twoChars).has_value());
    EXPECT_FALSE(decodeOne("NO-SUCH-CHARSET", a).has_value());
    EXPECT_EQ(decodeOne("GB2312", a), U'A');
}

// ---------------------------------------------------------------- font images

// The font the default-font generator and `karunel-fonts build` make from these Unifont glyphs.
std::vector<std::uint8_t> buildFromHex(FontKind kind, GlyphTable glyphs) {
    // The glyph table is moved into the source, and only the image bytes of the result are kept.
    BuildOptions options;
    options.kind = kind;
    return buildFont(hexGlyphSource("test.hex", std::move(glyphs)), options).bytes;
}

TEST(BuildAsc16, PlacesNarrowGlyphsByCodePage437AndBlanksTheRest) {
    const std::string a = "0000000018242442427E424242420000";
    const std::string shade = "88228822882288228822882288228822";
    // Only two glyphs should land. 0x00DF has a CP437 byte (0xE1) but is 16 wide, and 0x4E00 has
    // no CP437 byte.
    GlyphTable glyphs;
    glyphs[U'A'] = glyphFrom(U'A', a);
    glyphs[0x2591] = glyphFrom(0x2591, shade);
    glyphs[0x00DF] = glyphFrom(0x00DF, std::string(64, 'F'));  // too wide for Asc16
    glyphs[0x4E00] = glyphFrom(0x4E00, std::string(32, 'F'));  // not in CP437

    const auto font = buildFromHex(FontKind::Asc16, glyphs);
    // 256 byte values at 16 bytes each make 4'096.
    ASSERT_EQ(font.size(), 4'096u);
    EXPECT_EQ(slice(font, 0x41 * 16, 16), bytesOf(a));
    EXPECT_EQ(slice(font, 0xB0 * 16, 16), bytesOf(shade));

    // After the two placed slots are zeroed, the whole image must be zero. This proves nothing
    // else was written, including slot 0xE1.
    std::vector<std::uint8_t> rest = font;
    std::fill_n(rest.begin() + 0x41 * 16, 16, 0);
    std::fill_n(rest.begin() + 0xB0 * 16, 16, 0);
    EXPECT_EQ(rest, std::vector<std::uint8_t>(4'096, 0));
}

TEST(BuildChs16, PlacesGlyphsByGb2312PositionAndBlanksTheRest) {
    const std::string ah = "00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810";
    const std::string dot = "0000000000000000183C3C1800000000";  // a narrow U+30FB
    GlyphTable glyphs;
    glyphs[0x554A] = glyphFrom(0x554A, ah);
    glyphs[0x30FB] = glyphFrom(0x30FB, dot);

    const auto font = buildFromHex(FontKind::Chs16, glyphs);
    // 282'752 bytes is 8'836 glyphs of 32 bytes.
    ASSERT_EQ(font.size(), 282'752u);
    EXPECT_EQ(slice(font, 45'120, 32), bytesOf(ah));
    // The 8-wide dot is centred as in ToCell16x16. Rows 8 to 11 hold 0x18, 0x3C, 0x3C and 0x18,
    // which become 0x0180, 0x03C0, 0x03C0 and 0x0180; the other rows stay zero.
    const std::size_t dotAt = chs16Offset(0xA1, 0xA4);
    EXPECT_EQ(slice(font, dotAt, 32), bytesOf("00000000000000000000000000000000"
                                              "018003C003C00180"
                                              "0000000000000000"));

    // The same check as for Asc16: with both glyph slots cleared, no other byte may be set.
    std::vector<std::uint8_t> rest = font;
    std::fill_n(rest.begin() + 45'120, 32, 0);
    std::fill_n(rest.begin() + static_cast<std::ptrdiff_t>(dotAt), 32, 0);
    EXPECT_EQ(rest, std::vector<std::uint8_t>(282'752, 0));
}

// ---------------------------------------------------------------- writing

TEST(WriteWholeFiles, ReplacesAnExistingFileWhole) {
    TempDir dir;
    const fs::path target = dir.path() / "Asc16";
    writeText(target, "old contents that are longer than the new ones");
    const std::vector<std::uint8_t> data = {1, 2, 3};
    // wholeFilesMessages is only read to explain a failure.
    const WholeFilesWritten written = writeWholeFiles({{target.string(), data}});
    ASSERT_TRUE(written.done) << wholeFilesMessages(written, "test");
    EXPECT_EQ(readAll(target), data);
    // Only the target remains, so no temporary was left beside it.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Asc16"});
}

TEST(WriteWholeFiles, FailsCleanlyAndLeavesNoTemporary) {
    TempDir dir;
    const std::vector<std::uint8_t> data(64, 0xAA);
    // The parent folder does not exist, so the write must fail and give a message.
    WholeFilesWritten written = writeWholeFiles({{(dir.path() / "missing" / "Asc16").string(), data}});
    std::string error = wholeFilesMessages(written, "test");

    EXPECT_FALSE(written.done);
    EXPECT_FALSE(error.empty());

    // A directory in the way is refused before anything is written.
    fs::create_directory(dir.path() / "chs16");
    written = writeWholeFiles({{(dir.path() / "chs16").string(), data}});
    error = wholeFilesMessages(written, "test");
    EXPECT_FALSE(written.done);
    EXPECT_NE(error.find("chs16"), std::string::npos) << error;
    // The failure message names the blocked path, and the folder holds only the blocking
    // directory: no file and no temporary was created.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"chs16"});
}

// ---------------------------------------------------------------- command line

TEST(MakeDefaultFonts, WritesBothFontsFromASmallHexFile) {
    TempDir dir;
    const fs::path hex = dir.path() / "mini.hex";
    const std::string a = "0000000018242442427E424242420000";
    const std::string ah = "00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810";
    // One junk line sits between two glyphs. The run must still exit 0 and report the bad line on
    // stderr.
    writeText(hex, "0041:" + a + "\nnot a glyph\n554A:" + ah + "\n");
    // Two levels of missing folders, which the generator has to create.
    const fs::path out = dir.path() / "new" / "fonts";  // created on demand

    ASSERT_EQ(runGenerator("--hex " + shellQuoted(hex) + " --out=" + shellQuoted(out), dir.path() / "err"), 0)
        << readText(dir.path() / "err");
    EXPECT_NE(readText(dir.path() / "err").find("1 malformed line"), std::string::npos);

    const auto asc16 = readAll(out / "Asc16");
    const auto chs16 = readAll(out / "chs16");
    ASSERT_EQ(asc16.size(), 4'096u);
    ASSERT_EQ(chs16.size(), 282'752u);
    // Slot 65 is byte 0x41, where CP437 places A.
    EXPECT_EQ(slice(asc16, 65 * 16, 16), bytesOf(a));
    EXPECT_EQ(slice(chs16, 45'120, 32), bytesOf(ah));
}

TEST(MakeDefaultFonts, ExitsWithOneAndWritesNothingForAnUnusableHexFile) {
    TempDir dir;
    const fs::path junk = dir.path() / "junk.hex";
    writeText(junk, "this is not\na unifont file\n");
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);

    struct Case {
        std::string hex;
        std::string message;
    };
    // The three ways the hex file fails: it is absent, it is a directory, or it has no valid glyph
    // line. Each run must exit 1.
    const Case cases[] = {
        {(dir.path() / "absent.hex").string(), "cannot open"},
        {dir.path().string(), "is a directory"},
        {junk.string(), "no glyphs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(runGenerator("--hex " + shellQuoted(c.hex) + " --out " + shellQuoted(out), dir.path() / "err"), 1);
        const std::string err = readText(dir.path() / "err");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // The output folder stays empty after every one of these runs.
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST(MakeDefaultFonts, ExitsWithOneWhenAnOutputCannotBeWritten) {
    TempDir dir;
    const fs::path hex = dir.path() / "mini.hex";
    writeText(hex, "0041:0000000018242442427E424242420000\n");

    // Output "directory" is a regular file.
    const fs::path file = dir.path() / "plain-file";
    writeText(file, "x");
    // --out names a regular file, so there is no folder to write into.
    EXPECT_EQ(runGenerator("--hex " + shellQuoted(hex) + " --out " + shellQuoted(file), dir.path() / "err"), 1);
    EXPECT_NE(readText(dir.path() / "err").find("output directory"), std::string::npos);

    // chs16 blocked by a directory: as `karunel-fonts build`, nothing is written (the old Asc16
    // stays as it was), and no temporary is left.
    const fs::path out = dir.path() / "out";
    fs::create_directories(out / "chs16");
    writeText(out / "Asc16", "old");
    EXPECT_EQ(runGenerator("--hex " + shellQuoted(hex) + " --out " + shellQuoted(out), dir.path() / "err"), 1);
    EXPECT_NE(readText(dir.path() / "err").find("chs16"), std::string::npos);
    EXPECT_EQ(readText(out / "Asc16"), "old");
    // Only the old Asc16 and the blocking chs16 folder remain, so no temporary was left.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Asc16", "chs16"}));
}

TEST(MakeDefaultFonts, RejectsAMalformedCommandLine) {
    TempDir dir;
    // An unknown option, --hex with no value and an empty --out= value each give exit status 2 and
    // the usage text.
    for (const char* args : {"--bogus", "--hex", "--out="}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(runGenerator(args, dir.path() / "err"), 2);
        EXPECT_NE(readText(dir.path() / "err").find("usage:"), std::string::npos);
    }
}

TEST(MakeDefaultFonts, MatchesUnifontForTheRealFile) {
    if (!fs::exists(kUnifontHex)) GTEST_SKIP() << kUnifontHex << " not installed (package unifont)";

    // The expected bits are taken straight from the file by line prefix, without parseHexLine; a
    // later matching line would replace an earlier one.
    std::string aBits, ahBits;
    {
        std::ifstream in(kUnifontHex);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("0041:", 0) == 0) aBits = line.substr(5, 32);
            if (line.rfind("554A:", 0) == 0) ahBits = line.substr(5, 64);
        }
    }
    // These lengths confirm that both glyphs were found, A as 8 wide and U+554A as 16 wide.
    ASSERT_EQ(aBits.size(), 32u);
    ASSERT_EQ(ahBits.size(), 64u);

    TempDir dir;
    ASSERT_EQ(
        runGenerator(std::string("--hex ") + kUnifontHex + " --out " + shellQuoted(dir.path()), dir.path() / "err"), 0)
        << readText(dir.path() / "err");
    // A clean Unifont file produces no warnings.
    EXPECT_EQ(readText(dir.path() / "err"), "");

    const auto asc16 = readAll(dir.path() / "Asc16");
    const auto chs16 = readAll(dir.path() / "chs16");
    ASSERT_EQ(asc16.size(), 4'096u);
    ASSERT_EQ(chs16.size(), 282'752u);
    // The real file's A and U+554A must appear unchanged at their slots.
    EXPECT_EQ(slice(asc16, 65 * 16, 16), bytesOf(aBits));
    EXPECT_EQ(slice(chs16, 45'120, 32), bytesOf(ahBits));
}

}  // namespace
