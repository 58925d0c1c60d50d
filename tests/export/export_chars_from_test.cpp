// karunel-export --chars-from, run as a user runs it on a small source tree made here: a UTF-8
// file, a GBK file, one with an emoji and a GBK-only hanzi, a file the name patterns leave out and
// a link back up the tree; beside it, text in a file whose name the patterns leave out. The glyphs
// must be those the same characters typed as TEXT give.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/exporter_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

class CharsFrom : public testing::Test {
protected:
    void SetUp() override {
        writeFile("Asc16", variedFont(FontKind::Asc16, 256));
        writeFile("chs16", variedFont(FontKind::Chs16, 8836));
        std::filesystem::create_directories("src/gbk");
        // 注释 only in a comment; 你好 in a string.
        writeFile("src/main.c", bytesOf("// \xE6\xB3\xA8\xE9\x87\x8A\nputs(\"\xE4\xBD\xA0\xE5\xA5\xBD A\");\n"));
        // 菜单 in GBK, in a string and in a comment; 镕 (GBK only) in a comment on line 2.
        writeFile("src/gbk/menu.c", bytesOf("char *m = \"\xB2\xCB\xB5\xA5\"; /* \xB2\xCB */\n/* \xE9\x46 */\n"));
        // An emoji on line 2 and 镕 again on line 3, each in a string.
        writeFile("src/odd.c", bytesOf("int z;\ns = \"\xF0\x9F\x98\x80\";\nt = \"\xE9\x95\x95\";\n"));
        writeFile("src/notes.dat", bytesOf("Q\xFF"));  // no source by its name; not even text
        std::filesystem::create_directory_symlink("..", "src/gbk/up");
        writeFile("bad.c", bytesOf("abc\xFF\n"));
        writeFile("notes.dat", bytesOf("Q \xE8\x8F\x9C\n"));  // "Q 菜", UTF-8 under a name no pattern takes
    }
    TempWorkingDir dir;
};

struct CharsFromCase {
    const char* name;
    std::string arguments;
    int status;
    std::string typed;  // arguments giving the same glyphs by text; empty: no output expected
    std::vector<std::string> said;
};

class CharsFromRuns : public CharsFrom, public testing::WithParamInterface<CharsFromCase> {};

// Each run ends with its status and says what it read and left out; a run that succeeds writes
// the glyphs typing the characters (in code order) writes, and one that fails writes nothing.
TEST_P(CharsFromRuns, ExportTheCharactersOrSayWhyNot) {
    const CharsFromCase& row = GetParam();
    const ExporterRun run = runExporter(row.arguments + " -f bin -o got.bin");
    EXPECT_EQ(run.status, row.status) << run.err;
    for (const std::string& said : row.said)
        EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
    if (row.typed.empty()) {
        EXPECT_FALSE(std::filesystem::exists("got.bin"));
        return;
    }
    const ExporterRun typed = runExporter(row.typed + " -f bin -o want.bin");
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(readFile("got.bin"), readFile("want.bin"));
}

// In GB2312 code order: 菜 B2CB, 单 B5A5, 好 BAC3, 你 C4E3, 释 CACD, 注 D7A2.
INSTANTIATE_TEST_SUITE_P(
    Trees, CharsFromRuns,
    testing::Values(
        CharsFromCase{
            "WholeTree",
            "--chars-from src",
            0,
            "' \"()*/;=Aachimnprstuz\xE8\x8F\x9C\xE5\x8D\x95\xE5\xA5\xBD\xE4\xBD\xA0\xE9\x87\x8A\xE6\xB3\xA8'",
            {"--chars-from read 3 files (1 other file left out by the name patterns): 21 ASCII characters, "
             "6 GB2312 characters\n",
             "warning: \"\xF0\x9F\x98\x80\" (U+1F600), first in \"src/odd.c\" line 2, has no GB2312 code",
             "warning: \"\xE9\x95\x95\" (U+9555), first in \"src/gbk/menu.c\" line 2",
             "2 characters of the sources left out; --strict makes this an error",
             "the sources' glyphs: 21 glyphs of asc16 (336 bytes), 6 glyphs of chs16 (192 bytes); 528 "
             "bytes in all"}},
        CharsFromCase{"Strict",
                      "--chars-from src --strict",
                      2,
                      "",
                      {"karunel-export: \"\xF0\x9F\x98\x80\" (U+1F600), first in \"src/odd.c\" line 2",
                       "2 characters of the sources outside the fonts (--strict); nothing was written"}},
        CharsFromCase{"LiteralsOnly",
                      "--chars-from src --literals-only",
                      0,
                      "' A\xE8\x8F\x9C\xE5\x8D\x95\xE5\xA5\xBD\xE4\xBD\xA0'",
                      {"2 ASCII characters, 4 GB2312 characters"}},
        CharsFromCase{"TextAndRangesKeepTheirPlace",
                      "B --chars-from src/gbk/menu.c --literals-only --range asc16:65",
                      0,
                      "B '\xE8\x8F\x9C\xE5\x8D\x95' --range asc16:65",
                      {"read 1 file: 0 ASCII characters, 2 GB2312 characters"}},
        CharsFromCase{"IncludeReplacesTheNamePatterns",
                      "--chars-from src --include '*.dat' --include '*.none'",
                      2,
                      "",
                      {"the source \"src/notes.dat\" is neither UTF-8 (the byte at offset 1 does not fit) nor "
                       "GB18030 (the byte at offset 1); name its charset with --source-charset; nothing was written"}},
        CharsFromCase{"FileNamedIsReadWhateverItsName",
                      "--chars-from notes.dat",
                      0,
                      "' Q\xE8\x8F\x9C'",
                      {"--chars-from read 1 file: 2 ASCII characters, 1 GB2312 character\n"}},
        CharsFromCase{"NeitherCharset",
                      "--chars-from bad.c",
                      2,
                      "",
                      {"the source \"bad.c\" is neither UTF-8 (the byte at offset 3 does not fit) nor GB18030"}},
        CharsFromCase{"CharsetNamed",
                      "--chars-from src/gbk/menu.c --source-charset utf-8",
                      2,
                      "",
                      {"the source \"src/gbk/menu.c\" is not UTF-8: the byte at offset 11 does not fit"}},
        CharsFromCase{"GbkNamed",
                      "--chars-from src/gbk/menu.c --source-charset GBK --literals-only",
                      0,
                      "'\xE8\x8F\x9C\xE5\x8D\x95'",
                      {}},
        CharsFromCase{
            "Missing", "--chars-from nowhere", 1, "", {"the source \"nowhere\" is missing; nothing was written"}},
        CharsFromCase{"NothingToExport",
                      "--chars-from src/odd.c --literals-only",
                      2,
                      "",
                      {"the sources hold no character the fonts have a glyph for; nothing was written"}},
        CharsFromCase{"ScanOptionsAlone",
                      "A --literals-only",
                      2,
                      "",
                      {"--include, --literals-only and --source-charset choose what --chars-from reads"}},
        CharsFromCase{"UnknownCharset",
                      "--chars-from src --source-charset latin1",
                      2,
                      "",
                      {"--source-charset takes UTF-8, GB18030, GBK or GB2312, not \"latin1\""}}),
    CaseName());

// -v names every file read, in the order of their names folder by folder, with its charset; the
// link back up the tree is left out.
TEST_F(CharsFrom, VerboseNamesTheFilesInOrder) {
    const ExporterRun run = runExporter("--chars-from src -v -f bin -o got.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto at = [&](const std::string& text) { return run.err.find(text); };
    ASSERT_NE(at("source \"src/gbk/menu.c\" (GB18030)"), std::string::npos) << run.err;
    ASSERT_NE(at("source \"src/main.c\" (UTF-8)"), std::string::npos) << run.err;
    ASSERT_NE(at("source \"src/odd.c\" (UTF-8)"), std::string::npos) << run.err;
    EXPECT_LT(at("src/gbk/menu.c"), at("src/main.c"));
    EXPECT_LT(at("src/main.c"), at("src/odd.c"));
    EXPECT_EQ(at("src/gbk/up"), std::string::npos) << run.err;
}

// With --lookup the sources give a set: two folders, one UTF-8 and one GBK, sharing characters,
// give the same image in either order, and the one their characters typed as TEXT give.
TEST_F(CharsFrom, LookupTakesTheSourcesAsASet) {
    std::filesystem::create_directories("one");
    std::filesystem::create_directories("two");
    writeFile("one/a.c", bytesOf("s = \"\xE4\xBD\xA0\xE5\xA5\xBD\xE8\x8F\x9C\";\n"));  // 你好菜, UTF-8
    writeFile("two/b.txt", bytesOf("\xB2\xCB\xB5\xA5\xC4\xE3 s\n"));                   // 菜单你 s, GBK
    const ExporterRun forward = runExporter("--chars-from one --chars-from two --lookup -f bin -o forward.bin");
    ASSERT_EQ(forward.status, 0) << forward.err;
    const ExporterRun backward = runExporter("--chars-from two --chars-from one --lookup -f bin -o backward.bin");
    ASSERT_EQ(backward.status, 0) << backward.err;
    // The ASCII of both files, then 菜单好你 out of code order.
    const ExporterRun typed =
        runExporter("' \";=s' '\xE8\x8F\x9C\xE5\x8D\x95\xE5\xA5\xBD\xE4\xBD\xA0' --lookup -f bin -o typed.bin");
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(readFile("forward.bin"), readFile("backward.bin"));
    EXPECT_EQ(readFile("forward.bin"), readFile("typed.bin"));
}

// A font of any format takes the same characters from its own file, and the report counts its
// glyphs' bytes there: 24 for a 12-dot hanzi.
TEST_F(CharsFrom, FontOfAnyFormat) {
    Bytes hzk12(8178 * 24);
    for (std::size_t i = 0; i < hzk12.size(); ++i) hzk12[i] = static_cast<std::uint8_t>(i * 7 + i / 24);
    writeFile("HZK12", hzk12);
    const std::string font = "--hanzi HZK12 --hanzi-format hzk12 ";
    const ExporterRun run = runExporter(font + "--chars-from src/gbk/menu.c --literals-only -f bin -o got.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("2 glyphs of hanzi (48 bytes); 48 bytes in all"), std::string::npos) << run.err;
    ASSERT_EQ(runExporter(font + "'\xE8\x8F\x9C\xE5\x8D\x95' -f bin -o want.bin").status, 0);
    EXPECT_EQ(readFile("got.bin"), readFile("want.bin"));
}

// A font that starts at row B0 has no glyphs for the symbols when no --symbols file is given:
// the sources' symbols are left out with a warning (with --strict the run stops), the hanzi go on.
TEST_F(CharsFrom, CharactersTheFontsLackAreLeftOut) {
    writeFile("HZK24S", Bytes(72 * 94 * 72, 0x5A));                       // rows B0-F7
    writeFile("sym.c", bytesOf("\xE8\x8F\x9C\xEF\xBC\x8C\xE3\x80\x82"));  // 菜，。
    const std::string run = "--hanzi HZK24S --hanzi-format hzk24s --chars-from sym.c -f bin -o ";
    const ExporterRun lenient = runExporter(run + "got.bin");
    ASSERT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_NE(lenient.err.find("warning: 2 characters of the sources have no glyph in these fonts: "
                               "\xE3\x80\x82\xEF\xBC\x8C; left out"),
              std::string::npos)
        << lenient.err;
    EXPECT_EQ(readFile("got.bin"), Bytes(72, 0x5A));
    const ExporterRun strict = runExporter(run + "strict.bin --strict");
    EXPECT_EQ(strict.status, 2);
    EXPECT_NE(strict.err.find("(--strict); nothing was written"), std::string::npos) << strict.err;
    EXPECT_FALSE(std::filesystem::exists("strict.bin"));
}

// The files a walk reads, as -v names them and the report counts them.
std::string readCount(const ExporterRun& run) {
    const std::size_t at = run.err.find("--chars-from read ");
    if (at == std::string::npos) return run.err;
    return run.err.substr(at, run.err.find(':', at) - at);
}

// Links to folders are walked into only with --follow; either way every folder is read once, so a
// chain of folders each with two links to the next is read in one pass and not 2^n.
TEST_F(CharsFrom, LinksToFoldersOnlyWithFollowAndEachFolderOnce) {
    constexpr int kFolders = 24;
    for (int i = 0; i < kFolders; ++i) {
        const std::string folder = "chain/" + std::to_string(i);
        std::filesystem::create_directories(folder);
        writeFile(folder + "/a.c", bytesOf("A"));
        if (i + 1 < kFolders) {
            std::filesystem::create_directory_symlink("../" + std::to_string(i + 1), folder + "/l1");
            std::filesystem::create_directory_symlink("../" + std::to_string(i + 1), folder + "/l2");
        }
    }
    const ExporterRun plain = runExporter("--chars-from chain/0 -f bin -o got.bin");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(readCount(plain), "--chars-from read 1 file");
    const ExporterRun followed = runExporter("--chars-from chain/0 --follow -f bin -o got.bin");
    ASSERT_EQ(followed.status, 0) << followed.err;
    EXPECT_EQ(readCount(followed), "--chars-from read 24 files");
}

struct WalkCase {
    const char* name;
    std::string from;
    std::string count;
};

class WalkedFiles : public CharsFrom, public testing::WithParamInterface<WalkCase> {};

// Hidden folders and build trees are no sources unless named on the command line; the default
// endings match in any case.
TEST_P(WalkedFiles, AreThoseTheSourcesMeant) {
    std::filesystem::create_directories("tree/.git/objects");
    std::filesystem::create_directories("tree/build/gen");
    writeFile("tree/MAIN.C", bytesOf("A"));
    writeFile("tree/.git/objects/hook.c", bytesOf("B"));
    writeFile("tree/build/CMakeCache.txt", bytesOf("C"));
    writeFile("tree/build/gen/table.c", bytesOf("D"));
    const ExporterRun run = runExporter("--chars-from " + GetParam().from + " -f bin -o got.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readCount(run), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Trees, WalkedFiles,
                         testing::Values(WalkCase{"HiddenAndBuildTreesLeftOut", "tree", "--chars-from read 1 file"},
                                         WalkCase{"HiddenFolderNamed", "tree/.git", "--chars-from read 1 file"},
                                         WalkCase{"BuildTreeNamed", "tree/build", "--chars-from read 2 files"}),
                         CaseName());

// What a run writes into the folder it reads is not read as a source by the next run: the report
// of the second run is the first's.
TEST_F(CharsFrom, TheRunsOwnOutputsAreNoSources) {
    for (const std::string output : {"-f c -o src/font.c", "--lookup -f c -o src/table.c"}) {
        const ExporterRun first = runExporter("--chars-from src " + output);
        ASSERT_EQ(first.status, 0) << first.err;
        const ExporterRun second = runExporter("--chars-from src " + output);
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(readCount(second), readCount(first)) << output;
        EXPECT_EQ(second.err, first.err) << output;
    }
}

// A file that fails to read stops the run with its name, rather than passing for an empty file.
TEST_F(CharsFrom, AFileThatFailsToReadStopsTheRun) {
    std::filesystem::create_symlink("/proc/self/mem", "src/mem.c");
    const ExporterRun run = runExporter("--chars-from src -f bin -o got.bin");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("the source \"src/mem.c\" cannot be read"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("got.bin"));
}

// A file below the system's longest path is not left out unread: the run stops at it and says so.
TEST_F(CharsFrom, AnEntryPastTheLongestPathStopsTheRun) {
    constexpr int kDepth = 2100;  // "deep" and 2,100 of "/d": past Linux's 4,096 bytes
    // Made a folder at a time through handles, as no path this long can be given whole.
    ASSERT_EQ(mkdir("deep", 0755), 0);
    int folder = open("deep", O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(mkdirat(folder, "d", 0755), 0);
        const int below = openat(folder, "d", O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = below;
    }
    const int file = openat(folder, "bottom.c", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(file, "B", 1), 1);
    close(file);
    const ExporterRun run = runExporter("--chars-from deep -f bin -o got.bin");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("/d/d\" cannot be read (File name too long)"), std::string::npos) << run.err;
    // Taken down the same way.
    unlinkat(folder, "bottom.c", 0);
    for (int i = 0; i < kDepth; ++i) {
        const int above = openat(folder, "..", O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = above;
        unlinkat(folder, "d", AT_REMOVEDIR);
    }
    close(folder);
}

}  // namespace
