// The karunel-export program itself, run as a user runs it: what lands in the output, what it
// says, its exit status, and that a failed run leaves every file as it was.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "core/chr_asm_record.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "support/viewer_fixture.h"
#include "viewer/glyph_export.h"

namespace {

struct ExporterRun {
    int status;
    std::string out;
    std::string err;
};

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs the exporter in the working directory through the shell; `prefix` goes before it
// (variables, ulimit).
ExporterRun runExporter(const std::string& arguments, const std::string& prefix = "LC_ALL=C.UTF-8") {
    const std::string command = prefix + " '" + KARUNEL_EXPORT_EXE + "' " + arguments + " >run.out 2>run.err";
    const int raw = std::system(command.c_str());
    return ExporterRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, asString(readFile("run.out")),
                       asString(readFile("run.err"))};
}

// Glyph byte b of glyph i, varied inside a glyph and across glyphs, with values above 0xA0.
Bytes variedFont(FontKind kind, std::uint32_t glyphs) {
    Bytes font;
    const std::uint32_t size = glyphSize(kind);
    for (std::uint32_t i = 0; i < glyphs; ++i)
        for (std::uint32_t b = 0; b < size; ++b) font.push_back(static_cast<std::uint8_t>(i * 3 + b * 17));
    return font;
}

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
    const auto exportShown = [&] { ASSERT_TRUE(appendGlyphToChrAsm(state)); };
    type("A");
    exportShown();
    for (int index : {0, 1, 2, 255}) {
        scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(index));
        exportShown();
    }
    type("\xB0\xA1");  // 啊
    exportShown();
    for (int index : {1408, 1409, 1410, 1499}) {
        scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(index));
        exportShown();
    }
    for (const char* typed : {"\xD6\xD0", "\xA3\xC1", " "}) {  // 中 (past the end), Ａ, space
        type(typed);
        exportShown();
    }
    std::filesystem::rename("CHR.ASM", "dialog.asm");
    destroyGlyphCanvas(canvas);
    closeFonts(fonts);
    opened = false;

    const ExporterRun run = runExporter(
        "A --range asc16:0-2 --range asc16:255 啊 --range chs16:1408-1410 "
        "--range chs16:1499 '中Ａ '");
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
                                         LayoutCase{"ColumnsLsbFirst", "--layout col --lsb-first"}),
                         CaseName());

struct AppendCase {
    const char* name;
    std::string format;
    std::string separator;
};

class Appending : public Exporter, public testing::WithParamInterface<AppendCase> {};

// A new file starts with the record itself; each later run adds the separator and the record;
// standard output is a new file.
TEST_P(Appending, SeparatesRecords) {
    const std::string options = "-f " + GetParam().format + " A啊";
    ASSERT_EQ(runExporter(options + " -o out").status, 0);
    const std::string first = asString(readFile("out"));
    ASSERT_FALSE(first.empty());
    if (!GetParam().separator.empty()) {
        EXPECT_NE(first.rfind(GetParam().separator, 0), 0u);
    }
    ASSERT_EQ(runExporter(options + " -o out").status, 0);
    EXPECT_EQ(asString(readFile("out")), first + GetParam().separator + first);
    const ExporterRun toStdout = runExporter(options + " -o -");
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, first);
}

INSTANTIATE_TEST_SUITE_P(Formats, Appending,
                         testing::Values(AppendCase{"Asm", "asm", "\r\n"}, AppendCase{"C", "c", "\n"},
                                         AppendCase{"Gas", "gas", "\n"}, AppendCase{"Bin", "bin", ""}),
                         CaseName());

enum class Setup { Fonts, ShortChs16, OutputIsFolder, OutputHeld };

struct RefusalCase {
    const char* name;
    Setup setup;
    std::string arguments;
    int status;
    std::string message;
};

class Refusal : public Exporter, public testing::WithParamInterface<RefusalCase> {};

std::set<std::string> filesHere() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// Each refused run says why on standard error, exits with its status and writes nothing at all.
TEST_P(Refusal, SaysWhyAndWritesNothing) {
    const RefusalCase& c = GetParam();
    writeFile("CHR.ASM", {'k', 'e', 'e', 'p'});
    int holder = -1;
    if (c.setup == Setup::ShortChs16) writeFile("short", Bytes(31, 0xFF));
    if (c.setup == Setup::OutputIsFolder) std::filesystem::create_directory("folder");
    if (c.setup == Setup::OutputHeld) {
        holder = open("CHR.ASM", O_RDONLY);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    runExporter("--help");  // leaves run.out and run.err, so they count as files that were there
    const std::set<std::string> before = filesHere();

    const ExporterRun run = runExporter(c.arguments);
    if (holder >= 0) close(holder);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(asString(readFile("CHR.ASM")), "keep");
    EXPECT_EQ(filesHere(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(
        RefusalCase{"UnknownOption", Setup::Fonts, "--bogus A", 2, "--bogus"},
        RefusalCase{"UnknownFormat", Setup::Fonts, "-f xml A", 2, "--format takes asm, c, gas or bin, not \"xml\""},
        RefusalCase{"UnknownLayout", Setup::Fonts, "--layout diagonal A", 2, "--layout takes row or col"},
        RefusalCase{"RangeWithoutValue", Setup::Fonts, "A --range", 2, "--range"},
        RefusalCase{"BackwardsRange", Setup::Fonts, "--range asc16:9-3", 2,
                    "bad range \"asc16:9-3\": FIRST is above LAST"},
        RefusalCase{"RangePastTheFont", Setup::Fonts, "A --range chs16:0-1500", 2,
                    "bad range chs16:0-1500: the chs16 font ends at index 1499"},
        RefusalCase{"AllOfUnknownFont", Setup::Fonts, "--all gbk", 2, "--all takes asc16 or chs16, not \"gbk\""},
        RefusalCase{"NoGb2312Code", Setup::Fonts, "A 'B😀'", 2,
                    "character 2 of \"B😀\", \"😀\" (U+1F600), has no GB2312 code"},
        RefusalCase{"NothingSelected", Setup::Fonts, "-o out.asm", 2, "nothing to export"},
        RefusalCase{"OnlyEmptyText", Setup::Fonts, "-o out.asm ''", 2, "nothing to export"},
        RefusalCase{"PreviewInBin", Setup::Fonts, "-f bin --preview -o out.bin A", 2, "--preview"},
        RefusalCase{"CIntoChrAsm", Setup::Fonts, "-f c A", 2, "--format c does not go into CHR.ASM"},
        RefusalCase{"MissingAsc16", Setup::Fonts, "--asc16 nowhere A", 1, "字库 Asc16 无效\n"},
        RefusalCase{"ShortChs16", Setup::ShortChs16, "--chs16 short A", 1, "字库 CHS16 无效\n"},
        RefusalCase{"OutputIsFolder", Setup::OutputIsFolder, "-o folder A", 1, "cannot append to \"folder\""},
        RefusalCase{"OutputInMissingFolder", Setup::Fonts, "-o no/such.asm A", 1, "cannot append to \"no/such.asm\""},
        RefusalCase{"OutputHeld", Setup::OutputHeld, "A", 1, "cannot append to \"CHR.ASM\""}),
    CaseName());

// A write that stops part way (here at the file size limit) is cut back: the file keeps exactly
// what it had, and the run fails.
TEST_F(Exporter, InterruptedAppendLeavesFileAsItWas) {
    writeFile("CHR.ASM", {'k', 'e', 'e', 'p'});
    // Positions that all hold characters: warnings would fill the limited standard error first.
    const ExporterRun run = runExporter("--range chs16:1410-1499", "ulimit -f 1; trap '' XFSZ; LC_ALL=C.UTF-8");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot append to \"CHR.ASM\""), std::string::npos) << run.err;
    EXPECT_EQ(asString(readFile("CHR.ASM")), "keep");
}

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
