// karunel-export --lookup: the selection as a set of glyphs in code order, written as the C
// header and source or the flash image a program uses as they are, whole or not at all, within a
// budget. What the toolchains make of them is tested in tests/mcu.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "core/font_format.h"
#include "export/exporter_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

// chs16 rows A1 to D2 (一 is D2BB) and a whole Asc16, every byte from a seeded generator.
class LookupFonts : public testing::Test {
protected:
    void SetUp() override {
        asc16 = randomFont(FontKind::Asc16, 256, 3);
        chs16 = randomFont(FontKind::Chs16, 50 * 94, 4);
        writeFile("Asc16", asc16);
        writeFile("chs16", chs16);
    }
    Bytes hanzi(std::uint32_t row, std::uint32_t cell) const {
        const std::size_t at = ((row - 0xA1) * 94 + cell - 0xA1) * std::size_t{32};
        return Bytes(chs16.begin() + static_cast<std::ptrdiff_t>(at),
                     chs16.begin() + static_cast<std::ptrdiff_t>(at + 32));
    }
    Bytes ascii(std::uint32_t code) const { return Bytes(asc16.begin() + code * 16, asc16.begin() + code * 16 + 16); }
    TempWorkingDir dir;
    Bytes asc16, chs16;
};

std::uint32_t u16(const Bytes& image, std::size_t at) { return image[at] | image[at + 1] << 8; }
std::uint32_t u32(const Bytes& image, std::size_t at) { return u16(image, at) | u16(image, at + 2) << 16; }

// One font of an image as a reader sees it: its numbers, codes and glyphs.
struct ImageFont {
    std::uint32_t width, height, bytes;
    std::vector<std::uint32_t> codes;
    std::vector<Bytes> glyphs;
};

ImageFont imageFont(const Bytes& image, int font) {
    const std::size_t entry = 16 + 16 * static_cast<std::size_t>(font);
    ImageFont read{u16(image, entry), u16(image, entry + 2), u16(image, entry + 4), {}, {}};
    const std::uint32_t codes = u32(image, entry + 8);
    const std::uint32_t glyphs = u32(image, entry + 12);
    EXPECT_EQ(codes % 4, 0u);
    EXPECT_EQ(glyphs % 4, 0u);
    for (std::uint32_t i = 0; i < u16(image, entry + 6); ++i) {
        read.codes.push_back(u16(image, codes + 2 * i));
        const auto at = image.begin() + glyphs + i * read.bytes;
        read.glyphs.emplace_back(at, at + read.bytes);
    }
    return read;
}

// The image holds the header of its layout, then each selected glyph once, in code order, under
// its GB2312 code or its code point; the C tables hold the same, in the contract's shape.
TEST_F(LookupFonts, ImageHoldsEachGlyphOnceInCodeOrder) {
    for (const bool unicode : {false, true}) {
        const std::string key = unicode ? " --key unicode" : "";
        const ExporterRun run = runExporter("--lookup -f bin -o font.bin 一阿B啊 A啊一" + key);
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes image = readFile("font.bin");
        ASSERT_GE(image.size(), 64u);
        EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "KRNLFONT");
        EXPECT_EQ(u16(image, 8), 2u);
        EXPECT_EQ(u16(image, 10), unicode ? 1u : 0u);
        EXPECT_EQ(u16(image, 12), 2u);
        EXPECT_EQ(u16(image, 14), 64u);
        // The stored layout, a byte's first dot in bit 7, ink 1.
        EXPECT_EQ(u16(image, 48), 0u);
        EXPECT_EQ(u16(image, 50), 0u);
        EXPECT_EQ(u16(image, 52), 1u);
        const ImageFont latin = imageFont(image, 0);
        EXPECT_EQ(latin.width, 8u);
        EXPECT_EQ(latin.height, 16u);
        EXPECT_EQ(latin.bytes, 16u);
        EXPECT_EQ(latin.codes, (std::vector<std::uint32_t>{0x41, 0x42}));
        EXPECT_EQ(latin.glyphs, (std::vector<Bytes>{ascii(0x41), ascii(0x42)}));
        const ImageFont han = imageFont(image, 1);
        EXPECT_EQ(han.bytes, 32u);
        if (unicode) {
            EXPECT_EQ(han.codes, (std::vector<std::uint32_t>{0x4E00, 0x554A, 0x963F}));
            EXPECT_EQ(han.glyphs, (std::vector<Bytes>{hanzi(0xD2, 0xBB), hanzi(0xB0, 0xA1), hanzi(0xB0, 0xA2)}));
        } else {
            EXPECT_EQ(han.codes, (std::vector<std::uint32_t>{0xB0A1, 0xB0A2, 0xD2BB}));
            EXPECT_EQ(han.glyphs, (std::vector<Bytes>{hanzi(0xB0, 0xA1), hanzi(0xB0, 0xA2), hanzi(0xD2, 0xBB)}));
        }
        EXPECT_NE(run.err.find("2 ascii glyphs (8x16, 16 bytes each), 3 hanzi glyphs (16x16, 32 bytes each): "
                               "138 bytes of data (glyphs 128, code tables 10)"),
                  std::string::npos)
            << run.err;
    }
}

// Neither the order of the selection, nor repeats, nor the option that names a glyph changes a
// byte of either output: text, ranges by index of either kind of font, whole fonts.
TEST_F(LookupFonts, OutputDependsOnlyOnTheSet) {
    const std::string fonts = "--hanzi chs16 --hanzi-format 16x16,rows,gb2312@A1-FE ";
    const std::vector<std::string> sameSets = {
        "啊阿A",
        "A 阿 啊 啊",
        "--range chs16:1411 --range asc16:0x41 啊",
        "--range asc16:0x41 --range chs16:1410-1411",
        fonts + "--range hanzi:1410-1411 A",
        fonts + "阿 --range ascii:65 --range hanzi:1410",
    };
    for (const char* format : {"bin", "c"}) {
        const std::string output = std::string("first.") + format;
        ASSERT_EQ(runExporter("--lookup -f " + std::string(format) + " -o " + output + " " + sameSets[0]).status, 0);
        for (const std::string& selection : sameSets) {
            const std::string again = std::string("again.") + format;
            const ExporterRun run =
                runExporter("--lookup -f " + std::string(format) + " -o " + again + " " + selection);
            ASSERT_EQ(run.status, 0) << selection << ": " << run.err;
            if (std::string(format) == "c") {
                // The source names its header and itself by the files' own names; all else is the same.
                std::string source = asString(readFile("again.c"));
                for (std::size_t at; (at = source.find("again.")) != std::string::npos;)
                    source.replace(at, 6, "first.");
                EXPECT_EQ(source, asString(readFile("first.c"))) << selection;
                EXPECT_EQ(readFile("again.h"), readFile("first.h")) << selection;
            } else {
                EXPECT_EQ(readFile(again), readFile(output)) << selection;
            }
        }
    }
}

// The header and source are what the contract with firmware says, to the byte: no path, no time,
// identifiers from --name, the glyph's code and character in each comment.
TEST_F(LookupFonts, CSourceAndHeaderInFull) {
    std::filesystem::create_directory("out");
    const ExporterRun run = runExporter("--lookup -f c -o out/glyphs.c --name big5_font 啊A");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string header = asString(readFile("out/glyphs.h"));
    // The stamp is a hash of the tables: 32 bits, as C89 takes them without a warning.
    const std::size_t stampAt = header.find("#define BIG5_FONT_STAMP ") + 24;
    const std::string stamp = header.substr(stampAt, header.find('\n', stampAt) - stampAt);
    EXPECT_EQ(stamp.size(), 12u) << stamp;
    EXPECT_EQ(stamp.find_first_not_of("0123456789ABCDEF", 2), 10u) << stamp;
    EXPECT_EQ(stamp.substr(0, 2) + stamp.substr(10), "0xUL");
    EXPECT_EQ(header,
              "#ifndef BIG5_FONT_H\n#define BIG5_FONT_H\n#if defined(__SDCC_mcs51)\n#define BIG5_FONT_CODE __code\n"
              "#elif defined(__C51__)\n#define BIG5_FONT_CODE code\n#else\n"
              "#define BIG5_FONT_CODE\n#endif\n#define BIG5_FONT_ASCII_WIDTH 8\n#define BIG5_FONT_ASCII_HEIGHT 16\n"
              "#define BIG5_FONT_ASCII_BYTES 16\n#define BIG5_FONT_ASCII_COUNT 1\n#define BIG5_FONT_HANZI_WIDTH 16\n"
              "#define BIG5_FONT_HANZI_HEIGHT 16\n#define BIG5_FONT_HANZI_BYTES 32\n#define BIG5_FONT_HANZI_COUNT 1\n"
              "#define BIG5_FONT_STAMP " +
                  stamp + "\nconst unsigned char *big5_font_glyph(unsigned int code);\n#endif\n");
    const std::string source = asString(readFile("out/glyphs.c"));
    const auto line = [](const Bytes& bytes, std::size_t first, bool last) {
        std::string text = "\n   ";
        for (std::size_t i = first; i < first + 8; ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X", bytes[i]);
            text += hex + std::string(last && i + 1 == first + 8 ? "" : ",");
        }
        return text;
    };
    std::string ascii =
        "static const unsigned char BIG5_FONT_CODE big5_font_ascii_glyphs[1UL * 16] = {\n    /* 0x0041 'A' */";
    for (std::size_t at = 0; at < 16; at += 8) ascii += line(this->ascii(0x41), at, at == 8);
    std::string han =
        "static const unsigned char BIG5_FONT_CODE big5_font_hanzi_glyphs[1UL * 32] = {\n    /* 0xB0A1 '啊' */";
    for (std::size_t at = 0; at < 32; at += 8) han += line(hanzi(0xB0, 0xA1), at, at == 24);
    EXPECT_EQ(source.substr(0, source.find("\nstatic const unsigned char *")),
              "#include \"glyphs.h\"\n#if !defined(BIG5_FONT_STAMP) || BIG5_FONT_STAMP != " + stamp +
                  "\n#error \"glyphs.h and glyphs.c are from different runs: write both again\"\n#endif\n"
                  "\nstatic const unsigned short BIG5_FONT_CODE big5_font_ascii_codes[1] = {\n"
                  "    0x0041\n};\n" +
                  ascii +
                  "\n};\n\nstatic const unsigned short BIG5_FONT_CODE big5_font_hanzi_codes[1] = {\n    "
                  "0xB0A1\n};\n" +
                  han + "\n};\n");
    EXPECT_NE(source.find("\nconst unsigned char *big5_font_glyph(unsigned int code)\n{\n"), std::string::npos);
}

// A font with no glyph selected has no tables and 0 in its macros; its search is left out.
TEST_F(LookupFonts, FontWithoutGlyphsHasNoTables) {
    ASSERT_EQ(runExporter("--lookup -f c -o font.c ABC").status, 0);
    const std::string header = asString(readFile("font.h"));
    EXPECT_NE(header.find("#define FONT_HANZI_WIDTH 0\n#define FONT_HANZI_HEIGHT 0\n#define FONT_HANZI_BYTES 0\n"
                          "#define FONT_HANZI_COUNT 0\n"),
              std::string::npos);
    EXPECT_EQ(asString(readFile("font.c")).find("hanzi"), std::string::npos);
    ASSERT_EQ(runExporter("--lookup -f bin -o font.bin ABC").status, 0);
    const Bytes image = readFile("font.bin");
    EXPECT_EQ(Bytes(image.begin() + 32, image.begin() + 48), Bytes(16, 0));
}

// The layout options reach the tables: each glyph holds what -f bin writes for it in that layout.
TEST_F(LookupFonts, GlyphsInTheLayoutAsked) {
    for (const std::string layout : {"--layout col", "--layout row --lsb-first --invert"}) {
        std::filesystem::remove("plain.bin");  // -f bin appends
        ASSERT_EQ(runExporter("-f bin -o plain.bin " + layout + " A啊").status, 0);
        ASSERT_EQ(runExporter("--lookup -f bin -o font.bin " + layout + " 啊A").status, 0);
        const Bytes plain = readFile("plain.bin");
        const Bytes image = readFile("font.bin");
        EXPECT_EQ(imageFont(image, 0).glyphs[0], Bytes(plain.begin(), plain.begin() + 16)) << layout;
        EXPECT_EQ(imageFont(image, 1).glyphs[0], Bytes(plain.begin() + 16, plain.end())) << layout;
    }
}

// Positions GB2312 leaves empty name no character to look up: they are left out, and said so.
TEST_F(LookupFonts, EmptyPositionsAreLeftOut) {
    // Row A2 starts with sixteen empty cells; 0xA2B1 is its first character.
    const ExporterRun run = runExporter("--lookup -f bin -o font.bin --range chs16:94-115");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: 16 selected glyphs stand for no character"), std::string::npos) << run.err;
    EXPECT_EQ(imageFont(readFile("font.bin"), 1).codes,
              (std::vector<std::uint32_t>{0xA2B1, 0xA2B2, 0xA2B3, 0xA2B4, 0xA2B5, 0xA2B6}));
}

// Symbols of another file go into the hanzi table, in code order with the hanzi, when their cell
// is the hanzi's; otherwise the run refuses and writes nothing.
TEST_F(LookupFonts, SymbolsJoinTheHanziOfTheirCell) {
    const FontFormat hzk24s = findPreset("hzk24s")->format;
    const FontFormat hzk24t = findPreset("hzk24t")->format;
    writeFile("HZK24S", Bytes(std::size_t{94} * glyphBytes(hzk24s), 0x5A));
    writeFile("HZK24T", Bytes(std::size_t{94} * glyphBytes(hzk24t), 0x3C));
    writeFile("HZK16T", Bytes(std::size_t{94} * 32, 0x3C));
    ASSERT_EQ(runExporter("--lookup -f bin -o font.bin --hanzi HZK24S --hanzi-format hzk24s --symbols HZK24T "
                          "--symbols-format hzk24t 啊、")
                  .status,
              0);
    const ImageFont han = imageFont(readFile("font.bin"), 1);
    EXPECT_EQ(han.codes, (std::vector<std::uint32_t>{0xA1A2, 0xB0A1}));
    EXPECT_EQ(han.glyphs[0], Bytes(72, 0x3C));
    EXPECT_EQ(han.glyphs[1], Bytes(72, 0x5A));

    const ExporterRun run = runExporter(
        "--lookup -f bin -o other.bin --hanzi HZK24S --hanzi-format hzk24s "
        "--symbols HZK16T --symbols-format 16x16,rows,gb2312@A1-A9 啊、");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("go into one table with the hanzi"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("other.bin"));
}

// --budget passes data up to its number of bytes; one byte over fails with exit 1 before anything
// is written, saying by how much. The image counts whole, header and padding included.
TEST_F(LookupFonts, BudgetStopsTheRunBeforeAnyWrite) {
    const auto snapshot = folderSnapshot();
    const ExporterRun over = runExporter("--lookup -f c -o font.c --budget 51 啊A");
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("52 bytes of data (glyphs 48, code tables 4)"), std::string::npos) << over.err;
    EXPECT_NE(over.err.find("the data takes 52 bytes, 1 more than --budget 51; nothing was written"), std::string::npos)
        << over.err;
    EXPECT_EQ(folderSnapshot(), snapshot);
    EXPECT_EQ(runExporter("--lookup -f c -o font.c --budget 52 啊A").status, 0);

    // 64 bytes of header, 2 of codes and 2 of padding, 16 of glyph; 2 and 2 again, then 32.
    const ExporterRun image = runExporter("--lookup -f bin -o font.bin --budget 52 啊A");
    EXPECT_EQ(image.status, 1);
    EXPECT_NE(image.err.find("the flash image takes 120 bytes, 68 more than --budget 52"), std::string::npos)
        << image.err;
    EXPECT_FALSE(std::filesystem::exists("font.bin"));
}

// The source and its header are replaced whole, never appended to, and only together: when the
// header cannot be written the source is not made either.
TEST_F(LookupFonts, SourceAndHeaderWrittenTogether) {
    writeFile("font.c", Bytes{'o', 'l', 'd'});
    ASSERT_EQ(runExporter("--lookup -f c -o font.c A").status, 0);
    EXPECT_EQ(asString(readFile("font.c")).rfind("#include \"font.h\"\n", 0), 0u);

    std::filesystem::create_directory("held.h");
    const ExporterRun run = runExporter("--lookup -f c -o held.c A");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("held.h"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("held.c"));
}

// Two runs at once on the same output take turns over the pair: every round ends with the
// source and header of one run, and both runs succeed.
TEST_F(LookupFonts, TwoRunsAtOnceLeaveOneRunsPair) {
    std::filesystem::create_directories("one");
    std::filesystem::create_directories("two");
    ASSERT_EQ(runExporter("--lookup -f c -o one/f.c A").status, 0);
    ASSERT_EQ(runExporter("--lookup -f c -o two/f.c AB").status, 0);
    const std::pair<Bytes, Bytes> one{readFile("one/f.c"), readFile("one/f.h")};
    const std::pair<Bytes, Bytes> two{readFile("two/f.c"), readFile("two/f.h")};
    ASSERT_NE(one.second, two.second);
    for (int round = 0; round < 40; ++round) {
        const pid_t first = spawnExporter({"--lookup", "-f", "c", "-o", "f.c", "A"});
        const pid_t second = spawnExporter({"--lookup", "-f", "c", "-o", "f.c", "AB"});
        int firstStatus = 0;
        int secondStatus = 0;
        waitpid(first, &firstStatus, 0);
        waitpid(second, &secondStatus, 0);
        EXPECT_EQ(firstStatus, 0);
        EXPECT_EQ(secondStatus, 0);
        const std::pair<Bytes, Bytes> left{readFile("f.c"), readFile("f.h")};
        ASSERT_TRUE(left == one || left == two) << "round " << round << ": a source and header of different runs";
    }
}

struct OnePlaceCase {
    const char* name;
    std::string setup;  // shell commands that make y.c and y.h name one file
    std::string kept;   // what y.c holds afterwards; empty: it is not made
};

class OutputPairInOnePlace : public LookupFonts, public testing::WithParamInterface<OnePlaceCase> {};

// A source and header that are one file (one a link to the other) are refused before anything is
// written: both writes would land in it and the source would be lost.
TEST_P(OutputPairInOnePlace, IsRefused) {
    ASSERT_EQ(std::system(("set -e; " + GetParam().setup).c_str()), 0);
    const ExporterRun run = runExporter("--lookup -f c -o y.c A");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write y.h: it is the same file as another output of this run (y.c)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(asString(readFile("y.c")), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputPairInOnePlace,
                         testing::Values(OnePlaceCase{"HeaderLinksToSource", "printf old >y.c; ln -s y.c y.h", "old"},
                                         OnePlaceCase{"SourceLinksToHeader", "printf old >y.h; ln -s y.h y.c", "old"},
                                         OnePlaceCase{"HardLinks", "printf old >y.c; ln y.c y.h", "old"},
                                         OnePlaceCase{"LinkToNewSource", "ln -s y.c y.h", ""}),
                         CaseName());

struct BadLookup {
    const char* name;
    std::string arguments;
    std::string message;
};

class BadLookupOptions : public LookupFonts, public testing::WithParamInterface<BadLookup> {};

// Options --lookup cannot take stop the run with exit 2 before anything is read or written.
TEST_P(BadLookupOptions, AreRefused) {
    const auto snapshot = folderSnapshot();
    const ExporterRun run = runExporter(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(folderSnapshot(), snapshot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLookupOptions,
    testing::Values(
        BadLookup{"NameNotAnIdentifier", "--lookup -f c -o f.c --name 9font A", "--name takes a C identifier"},
        BadLookup{"NameWithDash", "--lookup -f c -o f.c --name my-font A", "not \"my-font\""},
        BadLookup{"NameForImage", "--lookup -f bin -o f.bin --name font A", "-f bin does not have"},
        BadLookup{"UnknownKey", "--lookup -f bin -o f.bin --key cp950 A",
                  "--key takes gb2312, gbk, big5, sjis, euc-jp, euc-kr or unicode"},
        BadLookup{"KeyWithoutLookup", "-f bin -o f.bin --key unicode A", "go with --lookup"},
        BadLookup{"BudgetWithoutLookup", "-f bin -o f.bin --budget 10 A", "go with --lookup"},
        BadLookup{"NegativeBudget", "--lookup -f bin -o f.bin --budget -1 A", "--budget takes a number of bytes"},
        BadLookup{"AsmRecords", "--lookup A", "--lookup writes -f c"},
        BadLookup{"SourceNotDotC", "--lookup -f c -o font.txt A", "name the source with -o FILE.c"},
        BadLookup{"SourceToStandardOutput", "--lookup -f c -o - A", "name the source with -o FILE.c"},
        BadLookup{"Preview", "--lookup -f c -o f.c --preview A", "--preview does not go with --lookup"},
        BadLookup{"NameLongerThanSdccTakes", "--lookup -f c -o f.c --name " + std::string(235, 'n') + " A",
                  "--name takes at most 234 characters (SDCC stops at longer names), not 235"},
        BadLookup{"EmptyBudget", "--lookup -f bin -o f.bin --budget '' A",
                  "--budget takes a number of bytes, not \"\""},
        BadLookup{"QuoteInSourceName", "--lookup -f c -o 'say\"hi.c' A", "#include \"...\" line, which cannot hold"},
        BadLookup{"LineBreakInSourceName", "--lookup -f c -o \"$(printf 'two\\nlines.c')\" A",
                  "#include \"...\" line, which cannot hold"}),
    CaseName());

}  // namespace
