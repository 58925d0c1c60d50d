// karunel-export drawing glyphs straight from a font file (--hanzi-from, --ascii-from, --size):
// byte for byte what exporting the font karunel-fonts builds from it gives, at sizes where the
// baseline moves off the font's metrics and where it does not; and the runs it refuses.

#include <gtest/gtest.h>

#include <string>

#include "fonts/fonts_test_support.h"
#include "support/case_name.h"

namespace {

template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr char kSungtiL[] = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";
// 温度设置 and two letters: the four glyphs are what a menu of a thermostat needs, and tell nothing
// of where the other 7,441 sit.
constexpr char kMenu[] = "温度设置Ab";

fonts_test::ProgramRun runExport(const std::string& arguments) {
    return fonts_test::runProgram(KARUNEL_EXPORT_EXE, arguments);
}

struct DrawnCase {
    std::string name;
    int size;
    std::string hanziFormat, asciiFormat;  // what the font is built as, to export from
    std::string hanziFile, asciiFile;      // the files the build writes
};

class DrawnExport : public testing::TestWithParam<DrawnCase> {};

// Drawn straight from SungtiL GB, the records, the C arrays and the bytes are those of its built
// font: at 12 px, hinted, the baseline goes a row above the metrics' for the whole set, and four
// glyphs drawn alone still stand on it.
TEST_P(DrawnExport, GivesTheBuiltFontsBytes) {
    REQUIRE_FONT(kSungtiL);
    const DrawnCase& c = GetParam();
    TempWorkingDir dir;
    const std::string font = fonts_test::quoted(kSungtiL);
    const auto built = fonts_test::runFonts(
        "build --hanzi-from " + font + " --hanzi-format " + c.hanziFormat + " --hanzi-out " + c.hanziFile +
        " --ascii-from " + font + " --ascii-format " + c.asciiFormat + " --ascii-out " + c.asciiFile + " --out fonts");
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string fromFiles = "--hanzi fonts/" + c.hanziFile + " --hanzi-format " + c.hanziFormat +
                                  " --ascii fonts/" + c.asciiFile + " --ascii-format " + c.asciiFormat;
    const std::string drawn = "--hanzi-from " + font + " --ascii-from " + font + " --size " + std::to_string(c.size);
    for (const std::string format : {"asm", "c", "bin"}) {
        SCOPED_TRACE(format);
        const auto fromBuilt = runExport(fromFiles + " -f " + format + " -o built.out " + kMenu);
        ASSERT_EQ(fromBuilt.status, 0) << fromBuilt.err;
        const auto fromFont = runExport(drawn + " -f " + format + " -o drawn.out " + kMenu);
        ASSERT_EQ(fromFont.status, 0) << fromFont.err;
        EXPECT_EQ(readFile("drawn.out"), readFile("built.out"));
        EXPECT_GT(readFile("drawn.out").size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawnExport,
                         testing::Values(DrawnCase{"Hinted12", 12, "hzk12", "asc12", "HZK12", "ASC12"},
                                         DrawnCase{"Hinted16", 16, "hzk16", "asc16", "HZK16", "ASC16"},
                                         DrawnCase{"Unhinted24", 24, "24x24,rows,gb2312@A1-F7", "asc24", "H24",
                                                   "ASC24"}),
                         CaseName{});

// At 12 dots with no ascii font named, the ASCII is drawn from the hanzi's font, as karunel-fonts
// builds ASC12 beside HZK12; -v says where each font's glyphs come from.
TEST(DrawnExport, TwelveDotAsciiFromTheHanziFont) {
    REQUIRE_FONT(kSungtiL);
    TempWorkingDir dir;
    const std::string font = fonts_test::quoted(kSungtiL);
    const auto one = runExport("--hanzi-from " + font + " --size 12 -v -f bin -o one.bin Ab");
    ASSERT_EQ(one.status, 0) << one.err;
    const auto both = runExport("--hanzi-from " + font + " --ascii-from " + font + " --size 12 -f bin -o both.bin Ab");
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(readFile("one.bin"), readFile("both.bin"));
    EXPECT_EQ(readFile("one.bin").size(), 2u * 12u);
    EXPECT_NE(one.err.find("ascii font drawn from \"" + std::string(kSungtiL) + "\" (outlines at 12 px, hinted"),
              std::string::npos)
        << one.err;
}

// Drawn from a font named by its family, the glyphs are those of its file; -v says which file.
TEST(DrawnExport, FontByItsName) {
    REQUIRE_FONT(kSungtiL);
    TempWorkingDir dir;
    const auto byName =
        runExport("--hanzi-from 'AR PL SungtiL GB' --ascii-from 文鼎ＰＬ简报宋 -v -f bin -o name.bin 温度Ab");
    ASSERT_EQ(byName.status, 0) << byName.err;
    const auto byPath = runExport("--hanzi-from " + fonts_test::quoted(kSungtiL) + " --ascii-from " +
                                  fonts_test::quoted(kSungtiL) + " -f bin -o path.bin 温度Ab");
    ASSERT_EQ(byPath.status, 0) << byPath.err;
    EXPECT_EQ(readFile("name.bin"), readFile("path.bin"));
    EXPECT_NE(byName.err.find("hanzi font drawn from \"" + std::string(kSungtiL) + "\""), std::string::npos)
        << byName.err;
}

struct DrawnRefusalCase {
    std::string name;
    std::string options;
    int status;
    std::string says;
};

class DrawnRefusal : public testing::TestWithParam<DrawnRefusalCase> {};

// A run that cannot draw says why and writes nothing.
TEST_P(DrawnRefusal, SaysWhyAndWritesNothing) {
    const DrawnRefusalCase& c = GetParam();
    TempWorkingDir dir;
    writeFile("chs16", Bytes(282'752, 0));
    const auto run = runExport(c.options + " -f bin -o out.bin 啊");
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("out.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, DrawnRefusal,
    testing::Values(DrawnRefusalCase{"SizeAlone", "--size 12", 2, "--size is the size --hanzi-from and --ascii-from"},
                    DrawnRefusalCase{"FromAndFile", "--hanzi-from x.ttf --hanzi chs16", 2,
                                     "--hanzi-from draws the hanzi: give it apart from --hanzi"},
                    DrawnRefusalCase{"AsciiFromAndFile", "--ascii-from x.ttf --asc16 chs16", 2,
                                     "--ascii-from draws the ASCII: give it apart from --ascii"},
                    DrawnRefusalCase{"TooSmall", "--hanzi-from x.ttf --size 4", 2, "--size"},
                    DrawnRefusalCase{"NoSuchFont", "--hanzi-from x.ttf", 1, "x.ttf: No such file or directory"},
                    DrawnRefusalCase{"UnknownFontName", "--hanzi-from SimSun", 1,
                                     "no installed font is named \"SimSun\"; the nearest are: \""},
                    DrawnRefusalCase{"NotAFont", "--hanzi-from chs16", 1, "chs16: FreeType cannot open it as a font"}),
    CaseName{});

}  // namespace
