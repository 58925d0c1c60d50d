// Fonts opened through FreeType, made by the test as BDF text: how the charset properties decide
// the numbering, and the clear refusals of what cannot be built from.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "fonts/fonts_test_support.h"
#include "glyphs/glyph_source.h"
#include "karunel-fonts/font_build.h"
#include "support/case_name.h"

namespace {

// A case prints as its name, so the listed test names stay readable.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using fonts_test::BdfGlyph;

void writeText(const std::string& name, const std::string& text) { writeFile(name, Bytes(text.begin(), text.end())); }

struct CharsetCase {
    std::string name;
    std::string registry, encoding;
    std::uint32_t code;  // 啊 in that charset
    CodeSpace codes;
};

class Charset : public testing::TestWithParam<CharsetCase> {};

// A GB2312-encoded BDF font, in either form of its codes, and a Unicode one put 啊 in the same
// place, GB2312 B0A1, index 1,410.
TEST_P(Charset, PutsAhAtIndex1410) {
    const CharsetCase& c = GetParam();
    TempWorkingDir dir;
    writeText("font.bdf", fonts_test::bdfFont(c.registry, c.encoding, 16, 14, 2,
                                              {{c.code, 16, 16, 16, 0, -2, fonts_test::ahArt()}}));
    const SourceOpening opening = openGlyphSource("font.bdf", {});
    ASSERT_TRUE(opening.source) << opening.error;
    EXPECT_EQ(opening.source->codes, c.codes);

    const BuildResult result = buildFont(*opening.source, {});
    EXPECT_EQ(result.found, 1u);
    EXPECT_EQ(fonts_test::glyphAt(result.bytes, fonts_test::kAhIndex, 32), fonts_test::bitsOf(fonts_test::ahArt()));
}

INSTANTIATE_TEST_SUITE_P(Bdf, Charset,
                         testing::Values(CharsetCase{"Gb2312Plain", "GB2312.1980", "0", 0x3021, CodeSpace::Gb2312},
                                         CharsetCase{"Gb2312HighBits", "GB2312.1980", "1", 0xB0A1, CodeSpace::Gb2312},
                                         CharsetCase{"Gb2312AndGb8565", "GB2312.80&GB8565.88", "0", 0x3021,
                                                     CodeSpace::Gb2312},
                                         CharsetCase{"Gb2312LowerCase", "gb2312.1980", "0", 0x3021, CodeSpace::Gb2312},
                                         CharsetCase{"Unicode", "ISO10646", "1", 0x554A, CodeSpace::Unicode}),
                         CaseName{});

struct RefusalCase {
    std::string name;
    // What is at "font": "bdf:REGISTRY-ENCODING:PIXELS", "raw:TEXT", "text", "empty", "fifo", "dir", "".
    std::string make;
    long face;
    std::string message;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

// What cannot give 16-px glyphs in Unicode or GB2312 is refused with the reason; nothing waits.
TEST_P(Refusal, SaysWhy) {
    const RefusalCase& c = GetParam();
    TempWorkingDir dir;
    if (c.make.rfind("bdf:", 0) == 0) {
        const std::string spec = c.make.substr(4);
        const auto colon = spec.rfind(':');
        const std::string charset = spec.substr(0, colon);
        const auto dash = charset.rfind('-');
        writeText("font", fonts_test::bdfFont(charset.substr(0, dash), charset.substr(dash + 1),
                                              std::stoi(spec.substr(colon + 1)), 10, 2,
                                              {{0x41, 8, 8, 12, 0, -2, fonts_test::Art(12, "#.......")}}));
    } else if (c.make.rfind("raw:", 0) == 0) {
        writeText("font", c.make.substr(4));
    } else if (c.make == "text") {
        writeText("font", "this is not a font\n");
    } else if (c.make == "empty") {
        writeText("font", "");
    } else if (c.make == "fifo") {
        ASSERT_EQ(mkfifo("font", 0600), 0);
    } else if (c.make == "dir") {
        std::filesystem::create_directory("font");
    }
    const SourceOpening opening = openFreeTypeSource("font", {c.face, false});
    EXPECT_FALSE(opening.source);
    EXPECT_NE(opening.error.find(c.message), std::string::npos) << opening.error;
    EXPECT_EQ(opening.error.rfind("font: ", 0), 0u) << opening.error;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, Refusal,
    testing::Values(RefusalCase{"Missing", "", 0, "No such file"}, RefusalCase{"Directory", "dir", 0, "is a directory"},
                    RefusalCase{"Fifo", "fifo", 0, "not a regular file"},
                    RefusalCase{"Text", "text", 0, "FreeType cannot open it"},
                    RefusalCase{"Empty", "empty", 0, "FreeType cannot open it"},
                    RefusalCase{"NoFaceThree", "bdf:ISO10646-1:16", 3, "has no face 3 (it has 1"},
                    // FreeType's error numbers come with their meaning.
                    RefusalCase{"BdfGlyphWithoutEncoding",
                                "raw:STARTFONT 2.1\nFONT x\nSIZE 16 72 72\nFONTBOUNDINGBOX 16 16 0 -2\nCHARS 1\n"
                                "STARTCHAR a\nBBX 8 16 0 -2\nBITMAP\n00\nENDCHAR\nENDFONT\n",
                                0, "`ENCODING' field missing (FreeType error 182)"},
                    RefusalCase{"TwelvePixelsOnly", "bdf:ISO10646-1:12", 0,
                                "no glyphs at 16 px (its bitmap sizes: 12 px)"},
                    RefusalCase{"Koi8", "bdf:KOI8-R:16", 0, "numbered in KOI8-R, neither Unicode nor GB2312"}),
    CaseName{});

}  // namespace
