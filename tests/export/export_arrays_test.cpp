// The output of picked glyphs as the library writes it for a window, against what karunel-export
// writes for the same options and text, and the arrays in the compilers they are written for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text_conversion.h"
#include "export/array_output.h"
#include "export/array_output_cases.h"
#include "export/exporter_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

std::string libraryOutput(const ArrayFonts& fonts, const std::string& text, const ArrayOptions& options) {
    const ArrayOutput output = arrayOutput(fonts.glyphs(text), options);
    EXPECT_EQ(output.error, "");
    return asString(Bytes(output.bytes.begin(), output.bytes.end()));
}

class SameOutput : public testing::TestWithParam<SameOutputCase> {
protected:
    TempWorkingDir dir;
};

// The command line exportCommandLine gives makes karunel-export write, byte for byte, what the
// library gives a window for the same options and text: the window and the command line agree.
TEST_P(SameOutput, ExporterWritesTheLibrarysBytes) {
    const SameOutputCase& c = GetParam();
    const ArrayFonts fonts;
    const std::string line = exportCommandLine(c.options, c.text, fonts.files());
    ASSERT_EQ(line.rfind("karunel-export ", 0), 0u) << line;
    const ExporterRun run = runExporter(line.substr(std::string("karunel-export ").size()));
    ASSERT_EQ(run.status, 0) << line << "\n" << run.err;
    EXPECT_EQ(exporterWrote(run.out, c.options), libraryOutput(fonts, c.text, c.options)) << line;
}

INSTANTIATE_TEST_SUITE_P(Arrays, SameOutput, testing::ValuesIn(sameOutputCases()), CaseName());

// One array in text order, C: the declaration, each glyph under a comment with its character,
// code and cell (a single-byte character by its byte, a glyph without a character by its place),
// and every number followed by a comma, as C's initialisers allow.
TEST(OneArray, ShowsEachGlyphsCharacterAndCode) {
    const FontFormat ascii = formatOf("8x2,rows,ascii@00+256");
    const FontFormat hanzi = formatOf("8x2,rows,gb2312@A1-F7");
    const std::uint8_t a[] = {0x41, 0xA0}, wen[] = {0x0A, 0xFF}, blank[] = {0, 0};
    const std::vector<ArrayGlyph> glyphs{{{FontRole::Ascii, 0x41, "A"}, ascii, a},
                                         {{FontRole::Hanzi, 4291, "\xCE\xC2"}, hanzi, wen},
                                         {{FontRole::Hanzi, 8835, ""}, hanzi, blank}};
    ArrayOptions options = optionsFor(OutputFormat::C, ArrayArrangement::TextOrder);
    options.data.sizeDefines = true;
    EXPECT_EQ(asString(arrayOutput(glyphs, options).bytes),
              "#define GLYPHS_WIDTH 8\n#define GLYPHS_HEIGHT 2\n#define GLYPHS_BYTES 2\n"
              "const unsigned char glyphs[] = {\n"
              "    /* A (41) 8x2 */\n    0x41, 0xA0,\n"
              "    /* 温 (CEC2) 8x2 */\n    0x0A, 0xFF,\n"
              "    /* hanzi 8835 8x2 */\n    0x00, 0x00,\n"
              "};\n");
    options.style.format = OutputFormat::Asm;
    options.data = {};
    EXPECT_EQ(asString(arrayOutput(glyphs, options).bytes),
              "glyphs:\r\n; A (41) 8x2\r\nDB  41H,0A0H\r\n; \xCE\xC2 (CEC2) 8x2\r\nDB  0AH,0FFH"
              "\r\n; hanzi 8835 8x2\r\nDB  00H,00H\r\n");
}

// Each number style, with the 0 an assembler needs before a number that starts with a letter.
TEST(HexStyles, WriteTheirDigits) {
    struct Case {
        std::uint8_t byte;
        HexStyle style;
        const char* text;
    };
    for (const Case& c : {Case{0xA0, HexStyle::SuffixH, "0A0H"}, Case{0x0A, HexStyle::SuffixH, "0AH"},
                          Case{0x1F, HexStyle::SuffixH, "1FH"}, Case{0xFF, HexStyle::SuffixH, "0FFH"},
                          Case{0x9F, HexStyle::SuffixH, "9FH"}, Case{0x1F, HexStyle::Dollar, "$1F"},
                          Case{0xE0, HexStyle::Prefix0x, "0xE0"}})
        EXPECT_EQ(hexByteText(c.byte, c.style), c.text) << static_cast<int>(c.byte);
}

// A typed character picks as the exporter picks it: a byte in the ascii font, a hanzi in the
// hanzi font, a symbol of a row before the hanzi font's first in the symbols font; nothing where
// the format has no place for it.
TEST(CharacterPick, TakesTheFontTheExporterTakes) {
    const FontFormat hanzi = formatOf("24x24,columns,gb2312@B0-F7");
    const FontFormat symbols = formatOf("24x24,columns,gb2312@A1-A9");
    const FontFormat ascii = formatOf("8x16,rows,ascii@20+95");
    struct Case {
        const char* character;
        std::optional<FilePick> pick;
    };
    for (const Case& c :
         {Case{"A", FilePick{FontRole::Ascii, 0x21, "A"}}, Case{"\xB0\xA1", FilePick{FontRole::Hanzi, 0, "\xB0\xA1"}},
          Case{"\xA1\xA2", FilePick{FontRole::Symbols, 1, "\xA1\xA2"}}, Case{"\x7F", std::nullopt}}) {
        const std::optional<FilePick> pick = characterPick(c.character, hanzi, ascii, symbols);
        ASSERT_EQ(pick.has_value(), c.pick.has_value()) << c.character;
        if (!pick) continue;
        EXPECT_EQ(pick->role, c.pick->role) << c.character;
        EXPECT_EQ(pick->index, c.pick->index) << c.character;
        EXPECT_EQ(pick->character, c.pick->character) << c.character;
    }
}

// The command line quotes what a shell would take apart or expand, and nothing else.
TEST(ExportCommandLine, QuotesForTheShell) {
    ArrayOptions options = optionsFor(OutputFormat::Hex, ArrayArrangement::PerGlyph);
    options.data.hex = HexStyle::Dollar;
    const ArrayFontFiles fonts{"my fonts/hzk16", "", "", "", "", ""};
    EXPECT_EQ(exportCommandLine(options, "it's 温", fonts),
              "karunel-export --hanzi 'my fonts/hzk16' --format hex --hex-style '$' --output - -- 'it'\\''s 温'");
}

class ArrayCompilers : public testing::Test {
protected:
    TempWorkingDir dir;
    ArrayFonts fonts;

    // Writes the output of `text` in `options` to `file`, through the exporter.
    void exportTo(const ArrayOptions& options, const std::string& text, const std::string& file) {
        const std::string line = exportCommandLine(options, text, fonts.files(), file);
        const ExporterRun run = runExporter(line.substr(line.find(' ') + 1));
        ASSERT_EQ(run.status, 0) << line << "\n" << run.err;
    }
};

// The one array of -f c compiles as C99 with every warning an error, and a program that writes it
// out gives the glyphs' bytes in text order.
TEST_F(ArrayCompilers, CArrayInTextOrderCompiles) {
#ifndef KARUNEL_CC
    GTEST_SKIP() << "no C compiler";
#else
    ArrayOptions options = optionsFor(OutputFormat::C, ArrayArrangement::TextOrder);
    options.data.sizeDefines = true;
    options.style.preview = true;
    exportTo(options, "温度设置", "menu.c");
    const std::string program =
        "#include <stdio.h>\n#include \"menu.c\"\n"
        "int main(void) {\n"
        "    if (sizeof glyphs != 4 * GLYPHS_BYTES || GLYPHS_WIDTH != 16 || GLYPHS_HEIGHT != 16) return 1;\n"
        "    fwrite(glyphs, 1, sizeof glyphs, stdout);\n    return 0;\n}\n";
    writeFile("main.c", Bytes(program.begin(), program.end()));
    const std::string compile = std::string(KARUNEL_CC) + " -std=c99 -Wall -Wextra -Werror -o menu main.c";
    ASSERT_EQ(std::system(compile.c_str()), 0) << asString(readFile("menu.c"));
    ASSERT_EQ(std::system("./menu >menu.bin"), 0);
    std::string expected;
    for (const ArrayGlyph& glyph : fonts.glyphs("温度设置")) expected.append(glyph.stored.begin(), glyph.stored.end());
    EXPECT_EQ(asString(readFile("menu.bin")), expected);
#endif
}

// The one array of asm and GNU as, in their assemblers, gives the glyphs' bytes in text order:
// the label, the comments (a GB2312 character in asm's) and the data lines in each number style
// the assembler reads.
TEST_F(ArrayCompilers, AssemblersTakeTheOneArray) {
    struct Case {
        OutputFormat format;
        std::optional<HexStyle> hex;
        std::string command;
    };
    std::vector<Case> cases;
#ifdef KARUNEL_NASM
    for (const auto hex : {std::optional<HexStyle>{}, std::optional{HexStyle::Prefix0x}})
        cases.push_back({OutputFormat::Asm, hex, std::string(KARUNEL_NASM) + " -f bin -o judged.bin menu.txt"});
#endif
#ifdef KARUNEL_GAS
    cases.push_back({OutputFormat::Gas, std::nullopt,
                     std::string(KARUNEL_GAS) + " -o judged.o menu.txt && " + KARUNEL_OBJCOPY +
                         " -O binary -j .text judged.o judged.bin"});
#endif
    if (cases.empty()) GTEST_SKIP() << "neither NASM nor GNU as is installed";
    std::string expected;
    for (const ArrayGlyph& glyph : fonts.glyphs("温度 A\\")) expected.append(glyph.stored.begin(), glyph.stored.end());
    for (const Case& c : cases) {
        ArrayOptions options = optionsFor(c.format, ArrayArrangement::TextOrder);
        options.data.hex = c.hex;
        options.data.perLine = 7;
        options.style.preview = true;
        exportTo(options, "温度 A\\", "menu.txt");
        ASSERT_EQ(std::system((c.command + " 2>judge.err").c_str()), 0)
            << asString(readFile("judge.err")) << asString(readFile("menu.txt"));
        EXPECT_EQ(asString(readFile("judged.bin")), expected) << asString(readFile("menu.txt"));
    }
}

// SDCC for the 8051 takes the arrays in code memory, the one array and an array a glyph alike.
TEST_F(ArrayCompilers, SdccTakesTheCodeArrays) {
#ifndef KARUNEL_SDCC
    GTEST_SKIP() << "no SDCC";
#else
    const std::string compiler = KARUNEL_SDCC;
    for (const ArrayArrangement arrangement : {ArrayArrangement::TextOrder, ArrayArrangement::PerGlyph}) {
        ArrayOptions options = optionsFor(OutputFormat::C, arrangement);
        options.data = {std::nullopt, 16, CodeMemory::Sdcc, true};
        exportTo(options, "温度设置", "menu.c");
        const std::string compile = compiler + " -mmcs51 -c menu.c >sdcc.out 2>&1";
        EXPECT_EQ(std::system(compile.c_str()), 0) << asString(readFile("sdcc.out")) << asString(readFile("menu.c"));
    }
#endif
}

// The options that cannot make an output stop the run before it writes, saying why.
TEST(ArrayOptionsRefused, SayWhy) {
    const TempWorkingDir dir;
    const ArrayFonts fonts;
    const std::string files = "--hanzi hanzi.fnt --hanzi-format " + std::string(kHanziDescriptor) +
                              " --ascii ascii.fnt --ascii-format " + kAsciiDescriptor + " ";
    struct Case {
        const char* options;
        const char* message;
    };
    for (const Case& c :
         {Case{"-o out.txt -f c --hex-style h A", "--format c writes numbers as C reads them: --hex-style 0x"},
          Case{"-o out.txt -f gas --c51 keil A", "--c51 puts C arrays in code memory: it goes with --format c"},
          Case{"-o out.txt -f bin --per-line 4 A", "shape numbers in text, which --format bin does not have"},
          Case{"-o out.txt -f hex --preview A", "--preview draws in comments, which --format hex does not have"},
          Case{"-o out.txt -f c --arrange text --size-defines 温A", "its glyphs are 16x16 and 8x16"},
          Case{"-o out.txt -f c --arrange rows A", "--arrange takes glyph|text, not \"rows\""},
          Case{"-o out.txt -f c --arrange text --name 9lives A", "--name takes a C identifier"},
          Case{"-o out.txt -f c --name menu A", "--name with --lookup or --arrange text"},
          Case{"--arrange text A", "do not go into CHR.ASM"}, Case{"--hex-style $ A", "do not go into CHR.ASM"}}) {
        const ExporterRun run = runExporter(files + c.options);
        EXPECT_EQ(run.status, 2) << c.options;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.options << "\n" << run.err;
        EXPECT_FALSE(std::filesystem::exists("out.txt")) << c.options;
        EXPECT_FALSE(std::filesystem::exists("CHR.ASM")) << c.options;
    }
}

// --help says what --arrange text writes.
TEST(ArrayHelp, NamesTextOrder) {
    const TempWorkingDir dir;
    const ExporterRun run = runExporter("--help");
    ASSERT_EQ(run.status, 0);
    const std::size_t option = run.out.find("--arrange");
    ASSERT_NE(option, std::string::npos);
    const std::string line = run.out.substr(option, run.out.find('\n', option) - option);
    EXPECT_NE(line.find("text order"), std::string::npos) << line;
}

}  // namespace
