// The karunel-export program itself, run as a user runs it: what lands in the output, what it
// says, its exit status, and that a refused run leaves every file as it was.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "core/chr_asm_record.h"
#include "export/exporter_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "support/viewer_fixture.h"
#include "viewer/glyph_export.h"

namespace {

class Exporter : public testing::Test {
protected:
    void SetUp() override {
        writeFile("Asc16", variedFont(FontKind::Asc16, 256));
        writeFile("chs16", variedFont(FontKind::Chs16, 1500));
    }
    TempWorkingDir dir;
};

class SameAsDialog : public ViewerFixture {};

// Typing and scrolling in the dialog and pressing its button after each step writes the same
// CHR.ASM as one run of the exporter with the same characters and ranges, byte for byte: first
// record without its line break, a glyph past a short font's end blank.
TEST_F(SameAsDialog, DefaultOutputIsTheDialogsRecords) {
    start(256, 1500);
    const auto exportShown = [&] { ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended); };
    type("A");
    exportShown();
    for (int index : {0, 1, 2, 92, 255}) {
        scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(index));
        exportShown();
    }
    type("\xB0\xA1");  // 啊
    exportShown();
    for (int index : {1408, 1409, 1410, 1499}) {
        scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(index));
        exportShown();
    }
    for (const char* typed : {"\xD6\xD0", "\xA3\xC1", " ", "\\"}) {  // 中 (past the end), Ａ, space, backslash
        type(typed);
        exportShown();
    }
    std::filesystem::rename("CHR.ASM", "dialog.asm");
    destroyGlyphCanvas(canvas);
    closeFonts(fonts);
    opened = false;

    const ExporterRun run = runExporter(
        "A --range asc16:0-2 --range asc16:92 --range asc16:255 啊 --range chs16:1408-1410 "
        "--range chs16:1499 '中Ａ \\'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("CHR.ASM"), readFile("dialog.asm"));
    EXPECT_NE(run.err.find("warning: chs16 5029 lies past the end of the font"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("warning: 2 chs16 positions hold no GB2312 character (row 0xAF)"), std::string::npos)
        << run.err;
}

struct LayoutCase {
    const char* name;
    std::string options;
};

class EveryFormat : public Exporter, public testing::WithParamInterface<LayoutCase> {};

// Bytes of the bare words in C output: every 0x.. that is not inside a comment.
Bytes cArrayBytes(std::string text) {
    text = std::regex_replace(text, std::regex(R"(/\*[\s\S]*?\*/)"), "");
    Bytes bytes;
    const std::regex hex("0x([0-9A-F]{2})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), hex); it != std::sregex_iterator(); ++it)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul((*it)[1].str(), nullptr, 16)));
    return bytes;
}

// In each layout, the CHR.ASM records (NASM), the .byte lines (GNU as) and the C arrays hold
// exactly the bytes the bin format writes; comments with pictures and control characters do not
// disturb the assemblers or the compiler. Unchanged rows are the font's own bytes.
TEST_P(EveryFormat, HoldsTheSameBytes) {
    const std::string selection = "--all asc16 --range chs16:1400-1420 啊 " + GetParam().options;
    ASSERT_EQ(runExporter("-f bin -o all.bin " + selection).status, 0);
    const Bytes bin = readFile("all.bin");
    ASSERT_EQ(bin.size(), 256u * 16 + 21 * 32 + 32);
    if (GetParam().options.empty()) {
        Bytes expected = readFile("Asc16");
        const Bytes chs16 = readFile("chs16");
        expected.insert(expected.end(), chs16.begin() + 1400 * 32, chs16.begin() + 1421 * 32);
        expected.insert(expected.end(), chs16.begin() + 1410 * 32, chs16.begin() + 1411 * 32);
        EXPECT_EQ(bin, expected);
    }

    ASSERT_EQ(runExporter("--preview -o all.asm " + selection).status, 0);
#ifdef KARUNEL_NASM
    ASSERT_EQ(std::system(KARUNEL_NASM " -f bin -o asm.bin all.asm"), 0);
    EXPECT_EQ(readFile("asm.bin"), bin);
#endif
    ASSERT_EQ(runExporter("-f gas --preview -o all.s " + selection).status, 0);
#ifdef KARUNEL_GAS
    ASSERT_EQ(std::system(KARUNEL_GAS " -o gas.o all.s && " KARUNEL_OBJCOPY " -O binary -j .text gas.o gas.bin"), 0);
    EXPECT_EQ(readFile("gas.bin"), bin);
#endif
    ASSERT_EQ(runExporter("-f c --preview -o all.c " + selection).status, 0);
    EXPECT_EQ(cArrayBytes(asString(readFile("all.c"))), bin);
#ifdef KARUNEL_CC
    EXPECT_EQ(std::system(KARUNEL_CC " -std=c99 -Wall -Werror -c -o c.o all.c"), 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryFormat,
                         testing::Values(LayoutCase{"Rows", ""}, LayoutCase{"Columns", "--layout col"},
                                         LayoutCase{"RowsLsbInverted", "--lsb-first --invert"},
                                         LayoutCase{"ColumnsLsbFirst", "--layout col --lsb-first"},
                                         LayoutCase{"ColumnOrderLsb", "--layout column --bit-order lsb"},
                                         LayoutCase{"RowColumnInkZero", "--layout row-column --ink 0"}),
                         CaseName());

enum class Judge { Nasm, Gas, Cc };

// The command that turns `file` into judged.bin with the format's own assembler or compiler:
// the bytes NASM assembles, the .text GNU as assembles, or what a C program that writes every
// array of the file prints. Empty when that judge is not installed.
std::string judgeCommand(Judge judge, const std::string& file) {
    switch (judge) {
        case Judge::Nasm:
#ifdef KARUNEL_NASM
            return std::string(KARUNEL_NASM) + " -f bin -o judged.bin " + file;
#endif
            break;
        case Judge::Gas:
#ifdef KARUNEL_GAS
            return std::string(KARUNEL_GAS) + " -o judged.o " + file + " && " + KARUNEL_OBJCOPY +
                   " -O binary -j .text judged.o judged.bin";
#endif
            break;
        case Judge::Cc: {
#ifdef KARUNEL_CC
            const std::string text = asString(readFile(file));
            std::string declarations;
            std::string writes;
            const std::regex array(R"(const unsigned char (\w+)\[(\d+)\])");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), array); it != std::sregex_iterator(); ++it) {
                declarations += "extern " + (*it)[0].str() + ";\n";
                writes += "    fwrite(" + (*it)[1].str() + ", 1, " + (*it)[2].str() + ", stdout);\n";
            }
            const std::string program =
                "#include <stdio.h>\n" + declarations + "int main(void) {\n" + writes + "    return 0;\n}\n";
            writeFile("judge_main.c", Bytes(program.begin(), program.end()));
            return std::string(KARUNEL_CC) + " -std=c99 -Wall -Werror -o judge " + file +
                   " judge_main.c && ./judge >judged.bin";
#endif
            break;
        }
    }
    return "";
}

struct JudgeCase {
    const char* name;
    std::string options;
    std::string file;
    Judge judge;
};

class WholeFonts : public testing::TestWithParam<JudgeCase> {
protected:
    TempWorkingDir dir;
};

// Every glyph of a full Asc16 and a full chs16 of random bytes, exported into one file, comes out
// of the format's own assembler or compiler as exactly the fonts' bytes: no comment character
// (a backslash, a quote, a control byte) or picture breaks a line of data or swallows one.
TEST_P(WholeFonts, JudgeGetsTheFontsBytes) {
    const JudgeCase& c = GetParam();
    Bytes fonts = randomFont(FontKind::Asc16, 256, 11);
    const Bytes chs16 = randomFont(FontKind::Chs16, kChs16CodeCount, 12);
    writeFile("Asc16", fonts);
    writeFile("chs16", chs16);
    fonts.insert(fonts.end(), chs16.begin(), chs16.end());
    const ExporterRun run = runExporter(c.options + " -o " + c.file + " --all asc16 --all chs16");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string command = judgeCommand(c.judge, c.file);
    if (command.empty()) GTEST_SKIP() << "the judge of this format is not installed";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the judge refused " << c.file;
    const Bytes judged = readFile("judged.bin");
    EXPECT_EQ(judged.size(), fonts.size());
    EXPECT_TRUE(judged == fonts) << "the judged bytes differ from the fonts'";
}

INSTANTIATE_TEST_SUITE_P(Formats, WholeFonts,
                         testing::Values(JudgeCase{"Asm", "-f asm", "all.asm", Judge::Nasm},
                                         JudgeCase{"AsmWithPictures", "-f asm --preview", "all.asm", Judge::Nasm},
                                         JudgeCase{"Gas", "-f gas", "all.s", Judge::Gas},
                                         JudgeCase{"GasWithPictures", "-f gas --preview", "all.s", Judge::Gas},
                                         JudgeCase{"C", "-f c", "all.c", Judge::Cc},
                                         JudgeCase{"CWithPictures", "-f c --preview", "all.c", Judge::Cc}),
                         CaseName());

struct AppendCase {
    const char* name;
    std::string format;
    std::string separator;
};

class Appending : public Exporter, public testing::WithParamInterface<AppendCase> {};

// A new file starts with the record itself; each later run with --append adds the separator and
// the record; standard output is a new file.
TEST_P(Appending, SeparatesRecords) {
    const std::string options = "-f " + GetParam().format + " A啊";
    ASSERT_EQ(runExporter(options + " -o out").status, 0);
    const std::string first = asString(readFile("out"));
    ASSERT_FALSE(first.empty());
    if (!GetParam().separator.empty()) {
        EXPECT_NE(first.rfind(GetParam().separator, 0), 0u);
    }
    ASSERT_EQ(runExporter(options + " --append -o out").status, 0);
    EXPECT_EQ(asString(readFile("out")), first + GetParam().separator + first);
    const ExporterRun toStdout = runExporter(options + " -o -");
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, first);
}

INSTANTIATE_TEST_SUITE_P(Formats, Appending,
                         testing::Values(AppendCase{"Asm", "asm", "\r\n"}, AppendCase{"C", "c", "\n"},
                                         AppendCase{"Gas", "gas", "\n"}, AppendCase{"Bin", "bin", ""}),
                         CaseName());

struct RefusalCase {
    const char* name;
    std::string setup;  // shell commands run in the folder first
    std::string arguments;
    int status;
    std::string message;
    std::string held = {};        // a file another program holds an exclusive lock on meanwhile
    bool asOrdinaryUser = false;  // whether permissions must count (they do not for root)
};

class Refusal : public Exporter, public testing::WithParamInterface<RefusalCase> {};

// Each refused run says why on standard error, exits with its status and changes nothing at all
// in the folder; nothing waits on a FIFO (the timeout ends a run that would).
TEST_P(Refusal, SaysWhyAndWritesNothing) {
    const RefusalCase& c = GetParam();
    writeFile("CHR.ASM", {'k', 'e', 'e', 'p'});
    ASSERT_EQ(std::system(("set -e; " + c.setup).c_str()), 0);
    int holder = -1;
    if (!c.held.empty()) {
        holder = open(c.held.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    const std::string prefix = c.asOrdinaryUser ? asOrdinaryUser() : "LC_ALL=C.UTF-8";
    const auto before = folderSnapshot();

    const ExporterRun run = runExporter(c.arguments, "timeout 20 env " + prefix);
    if (holder >= 0) close(holder);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderSnapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(
        RefusalCase{"UnknownOption", "", "--bogus A", 2, "--bogus"},
        RefusalCase{"UnknownFormat", "", "-f xml A", 2, "--format takes asm, c, gas, bin or hex, not \"xml\""},
        RefusalCase{"UnknownLayout", "", "--layout diagonal A", 2, "--layout takes row, column"},
        RefusalCase{"RangeWithoutValue", "", "A --range", 2, "--range"},
        RefusalCase{"BackwardsRange", "", "--range asc16:9-3", 2, "bad range \"asc16:9-3\": FIRST is above LAST"},
        RefusalCase{"RangePastTheFont", "", "A --range chs16:0-1500", 2,
                    "bad range chs16:0-1500: the chs16 font ends at index 1499"},
        RefusalCase{"AllOfUnknownFont", "", "--all gbk", 2, "--all takes asc16 or chs16, not \"gbk\""},
        RefusalCase{"NoGb2312Code", "", "A 'B😀'", 2, "character 2 of \"B😀\", \"😀\" (U+1F600), has no GB2312 code"},
        RefusalCase{"NothingSelected", "", "-o out.asm", 2, "nothing to export"},
        RefusalCase{"OnlyEmptyText", "", "-o out.asm ''", 2, "nothing to export"},
        RefusalCase{"PreviewInBin", "", "-f bin --preview -o out.bin A", 2, "--preview"},
        RefusalCase{"CIntoChrAsm", "", "-f c A", 2, "--format c does not go into CHR.ASM"},
        // The output is one of the fonts, by whatever name.
        RefusalCase{"OutputIsChs16", "", "-f bin -o chs16 啊", 2,
                    "the output \"chs16\" is the chs16 font \"chs16\"; nothing was written"},
        RefusalCase{"OutputIsAsc16ByAnotherPath", "mkdir sub", "-f bin -o sub/../Asc16 A", 2,
                    "the output \"sub/../Asc16\" is the asc16 font \"Asc16\""},
        RefusalCase{"ChrAsmLinksToChs16", "rm CHR.ASM; ln -s chs16 CHR.ASM", "啊", 2,
                    "the output \"CHR.ASM\" is the chs16 font \"chs16\""},
        RefusalCase{"ChrAsmIsHardLinkOfAsc16", "rm CHR.ASM; ln Asc16 CHR.ASM", "A", 2,
                    "the output \"CHR.ASM\" is the asc16 font \"Asc16\""},
        RefusalCase{"FontGivenThroughLink", "ln -s chs16 font", "--chs16 font -f bin -o chs16 A", 2,
                    "the output \"chs16\" is the chs16 font \"font\""},
        // Fonts that cannot be used, each with its reason after the dialog's message.
        RefusalCase{"MissingAsc16", "", "--asc16 nowhere A", 1,
                    "字库 Asc16 无效\nkarunel-export: the asc16 font \"nowhere\" is missing; nothing was written"},
        RefusalCase{"ShortChs16", "head -c 31 chs16 >short", "--chs16 short A", 1,
                    "字库 CHS16 无效\nkarunel-export: the chs16 font \"short\" is shorter than one glyph"},
        RefusalCase{"Chs16IsFolder", "mkdir folder", "--chs16 folder A", 1, "the chs16 font \"folder\" is a directory"},
        RefusalCase{"Chs16IsFifo", "mkfifo pipe", "--chs16 pipe A", 1, "the chs16 font \"pipe\" is not a regular file"},
        RefusalCase{"Asc16IsDevice", "", "--asc16 /dev/zero A", 1,
                    "the asc16 font \"/dev/zero\" is not a regular file"},
        RefusalCase{"Chs16Unreadable", "chmod 000 chs16", "啊", 1,
                    "the chs16 font \"chs16\" cannot be read (no permission)", "", true},
        RefusalCase{"Asc16Of2To32Glyphs", "truncate -s 64G huge", "--asc16 huge A", 1,
                    "the asc16 font \"huge\" is too large: it holds more than 4294967295 glyphs"},
        // Outputs that cannot take records, each with its reason.
        RefusalCase{"OutputIsFolder", "mkdir folder", "-o folder A", 1, "cannot write \"folder\": it is a directory"},
        RefusalCase{"OutputInMissingFolder", "", "-o no/such.asm A", 1,
                    "cannot write \"no/such.asm\": its folder does not exist"},
        RefusalCase{"OutputIsFifoNobodyReads", "mkfifo pipe", "-o pipe A", 1,
                    "cannot write \"pipe\": it is a pipe that nobody reads"},
        RefusalCase{"OutputIsAnotherDevice", "", "-o /dev/full A", 1,
                    "cannot write \"/dev/full\": it is not a regular file, a terminal, a pipe or /dev/null"},
        RefusalCase{"OutputReadOnly", "chmod 444 CHR.ASM", "A", 1,
                    "cannot append to \"CHR.ASM\": no permission to write it or its folder", "", true},
        RefusalCase{"OutputFolderReadOnly", "mkdir locked; echo keep >locked/out; chmod 555 locked", "-o locked/out A",
                    1, "cannot write \"locked/out\": no permission to write it or its folder", "", true},
        RefusalCase{"OutputHeld", "", "A", 1, "cannot append to \"CHR.ASM\": another program holds it", "CHR.ASM"}),
    CaseName());

struct SizeWarningCase {
    const char* name;
    std::uint32_t asc16Bytes;
    std::uint32_t chs16Bytes;
    std::string warnings;  // all the run says, in order
};

class FontSizeWarning : public testing::TestWithParam<SizeWarningCase> {
protected:
    TempWorkingDir dir;
};

// An Asc16 that is not 4,096 bytes and a chs16 that is not whole glyphs are used as the dialog
// uses them, with a warning that says what is odd about them.
TEST_P(FontSizeWarning, SaysWhatIsOdd) {
    const SizeWarningCase& c = GetParam();
    writeFile("Asc16", Bytes(c.asc16Bytes, 0x11));
    writeFile("chs16", Bytes(c.chs16Bytes, 0x22));
    const ExporterRun run = runExporter("-o out.asm A");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FontSizeWarning,
    testing::Values(SizeWarningCase{"Whole", 4096, 282752, ""}, SizeWarningCase{"FewerChs16Glyphs", 4096, 3200, ""},
                    SizeWarningCase{"Asc16Short", 2048, 3200,
                                    "karunel-export: warning: the asc16 font \"Asc16\" holds 2048 bytes, not 4096 "
                                    "(256 glyphs of 16 bytes)\n"},
                    SizeWarningCase{"Asc16Ragged", 4100, 3200,
                                    "karunel-export: warning: the asc16 font \"Asc16\" holds 4100 bytes, not 4096 "
                                    "(256 glyphs of 16 bytes)\n"},
                    SizeWarningCase{"Chs16Ragged", 4096, 3210,
                                    "karunel-export: warning: the chs16 font \"chs16\" holds 3210 bytes, not a whole "
                                    "number of 32-byte glyphs; its last 10 bytes belong to no glyph\n"}),
    CaseName());

struct LocaleCase {
    const char* name;
    std::string locale;
    std::string firstLine;
};

class FontMessage : public Exporter, public testing::WithParamInterface<LocaleCase> {};

// The dialog's message, in UTF-8 for a UTF-8 terminal and escaped to ASCII in the C locale.
TEST_P(FontMessage, FollowsTheTerminal) {
    const ExporterRun run = runExporter("--asc16 nowhere A", "LC_ALL=" + GetParam().locale);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), GetParam().firstLine);
}

INSTANTIATE_TEST_SUITE_P(Locales, FontMessage,
                         testing::Values(LocaleCase{"Utf8", "C.UTF-8", "字库 Asc16 无效\n"},
                                         LocaleCase{"Plain", "C", "\\u5B57\\u5E93 Asc16 \\u65E0\\u6548\n"}),
                         CaseName());

// --help shows the options and examples and exits 0.
TEST_F(Exporter, HelpShowsExamples) {
    const ExporterRun run = runExporter("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Examples:"), std::string::npos);
    EXPECT_NE(run.out.find("--range asc16:0x20-0x7E"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

}  // namespace
