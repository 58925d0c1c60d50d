// The exporter against what goes wrong around it: files past 4 GiB, runs that are killed or hit
// the size limit, odd outputs, selections too big to hold, and other programs holding the same
// files. Whatever happens, an output holds all of a run's records or none of them.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "export/exporter_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Fonts whose glyphs are easy to tell in a file: every Asc16 byte is 'a', every chs16 byte 'c'.
class Fonts : public testing::Test {
protected:
    void SetUp() override {
        writeFile("Asc16", Bytes(4096, 'a'));
        writeFile("chs16", Bytes(std::size_t{8836} * 32, 'c'));
    }
    TempWorkingDir dir;
};

struct HugeCase {
    const char* name;
    std::string setup;  // shell commands run in the folder first
    std::string limit;  // shell commands that limit the run
    std::string arguments;
    int status;
    std::string message;
    std::uint64_t outputSize;  // of "out" afterwards
    std::string outputTail;    // its last bytes afterwards
};

class BeyondFourGiB : public Fonts, public testing::WithParamInterface<HugeCase> {};

// Sizes and offsets past 4 GiB are what they are: a record goes after the last byte of a 4 GiB
// file, a failed append to a bigger one leaves it at its size, and a glyph past 4 GiB of a font is
// read from there. The files are sparse and cost no disk.
TEST_P(BeyondFourGiB, CountsEveryByte) {
    const HugeCase& c = GetParam();
    ASSERT_EQ(std::system(("set -e; " + c.setup).c_str()), 0);
    const ExporterRun run = runExporter(c.arguments, c.limit + " LC_ALL=C.UTF-8");
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    ASSERT_EQ(std::filesystem::file_size("out"), c.outputSize);
    EXPECT_EQ(bytesAt("out", c.outputSize - c.outputTail.size(), c.outputTail.size()), c.outputTail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeyondFourGiB,
    testing::Values(HugeCase{"OutputOfExactly4GiB", "truncate -s 4294967290 out; printf 'tail\\r\\n' >>out", "",
                             "--append -f bin -o out A", 0, "", 4 * kGiB + 16, "tail\r\n" + std::string(16, 'a')},
                    HugeCase{"FailedAppendPast4GiB", "truncate -s 4294967296 out; printf 'tail\\r\\n' >>out",
                             "ulimit -f 4194305;", "--append -o out --range chs16:1410-1499", 1,
                             "the write failed (File too large)", 4 * kGiB + 6, "tail\r\n"},
                    HugeCase{"GlyphOf5GiBChs16", "truncate -s 5G big; printf 'GLYPH-PAST-FIVE-GIBIBYTES-32-BY.' >>big",
                             "", "--chs16 big -f bin -o out --range chs16:167772160", 0, "", 32,
                             "GLYPH-PAST-FIVE-GIBIBYTES-32-BY."}),
    CaseName());

struct StopCase {
    const char* name;
    std::string setup;
    std::string arguments;
};

class SizeLimit : public Fonts, public testing::WithParamInterface<StopCase> {};

// A run that reaches the file size limit (a signal would end it, were it not ignored) fails with
// the reason and leaves the folder exactly as it was: an existing output unchanged, a new one not
// made, no temporary file left behind.
TEST_P(SizeLimit, LeavesTheFolderAsItWas) {
    writeFile("CHR.ASM", {'k', 'e', 'e', 'p'});
    ASSERT_EQ(std::system(("set -e; " + GetParam().setup).c_str()), 0);
    const auto before = folderSnapshot();
    const ExporterRun run = runExporter(GetParam().arguments, "ulimit -f 1; LC_ALL=C.UTF-8");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the write failed (File too large)"), std::string::npos) << run.err;
    EXPECT_EQ(folderSnapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SizeLimit,
                         testing::Values(StopCase{"ExistingFile", "", "--range chs16:1410-1499"},
                                         StopCase{"NewFile", "rm CHR.ASM", "--range chs16:1410-1499"},
                                         StopCase{"NewFileNamedByLink", "rm CHR.ASM; ln -s made.asm CHR.ASM",
                                                  "--range chs16:1410-1499"},
                                         StopCase{"NewFileOfAnotherFormat", "", "-f c -o new.c --all asc16"}),
                         CaseName());

struct RunTwiceCase {
    const char* name;
    std::string arguments;  // without -o
};

class RunTwice : public Fonts, public testing::WithParamInterface<RunTwiceCase> {};

// -o FILE is replaced whole in every format, so a second run gives the same file (C with no
// redefinitions, a bin copy of a font not doubled); --append adds the second run's to the first's.
TEST_P(RunTwice, ReplacesTheFileOrAppendsWhenAsked) {
    const RunTwiceCase& c = GetParam();
    writeFile("out", {'o', 'l', 'd'});
    ASSERT_EQ(runExporter(c.arguments + " -o out").status, 0);
    const std::string once = asString(readFile("out"));
    EXPECT_EQ(once.find("old"), std::string::npos);
    const ExporterRun again = runExporter(c.arguments + " -o out");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(asString(readFile("out")), once);

    const ExporterRun appended = runExporter(c.arguments + " --append -o out");
    ASSERT_EQ(appended.status, 0) << appended.err;
    const std::string twice = asString(readFile("out"));
    EXPECT_GT(twice.size(), once.size());
    EXPECT_EQ(twice.compare(0, once.size(), once), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RunTwice,
                         testing::Values(RunTwiceCase{"Asm", "A"}, RunTwiceCase{"C", "-f c A"},
                                         RunTwiceCase{"Gas", "-f gas A"}, RunTwiceCase{"Bin", "-f bin --all asc16"},
                                         RunTwiceCase{"FontFormats", "--ascii Asc16 -f bin --range ascii:65-70"}),
                         CaseName());

// Without -o the records go after CHR.ASM's, as the dialog's button puts them.
TEST_F(Fonts, AppendsToChrAsmWithoutOutput) {
    writeFile("CHR.ASM", {'k', 'e', 'e', 'p'});
    ASSERT_EQ(runExporter("A").status, 0);
    const std::string once = asString(readFile("CHR.ASM"));
    ASSERT_EQ(runExporter("A").status, 0);
    EXPECT_EQ(asString(readFile("CHR.ASM")), once + once.substr(4));
}

struct RewriteCase {
    const char* name;
    std::string setup;
    std::string target;  // the file that gets the glyph
    std::string before;  // its content before the run
    mode_t mode;         // its permissions after the run
};

class Rewrite : public Fonts, public testing::WithParamInterface<RewriteCase> {};

// The output gets its records through a new file that takes the old one's place: the place is
// the file at the end of any symbolic links (which stay links), the permissions stay the file's,
// and nothing else appears in the folder.
TEST_P(Rewrite, KeepsLinksAndMode) {
    const RewriteCase& c = GetParam();
    ASSERT_EQ(std::system(("set -e; umask 022; " + c.setup).c_str()), 0);
    std::set<std::string> names;
    for (const auto& [name, description] : folderSnapshot()) names.insert(name);
    names.insert(c.target.substr(0, c.target.find('/')));
    const auto linked = std::filesystem::is_symlink("CHR.ASM");

    const ExporterRun run = runExporter("-f bin --append -o CHR.ASM A");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(asString(readFile(c.target)), c.before + std::string(16, 'a'));
    struct stat info {};
    ASSERT_EQ(stat(c.target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    EXPECT_EQ(std::filesystem::is_symlink("CHR.ASM"), linked);
    std::set<std::string> after;
    for (const auto& [name, description] : folderSnapshot()) after.insert(name);
    EXPECT_EQ(after, names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rewrite,
    testing::Values(RewriteCase{"NewFile", "", "CHR.ASM", "", 0644},
                    RewriteCase{"PlainFile", "printf keep >CHR.ASM", "CHR.ASM", "keep", 0644},
                    RewriteCase{"OwnModeKept", "printf keep >CHR.ASM; chmod 604 CHR.ASM", "CHR.ASM", "keep", 0604},
                    RewriteCase{"ThroughLink",
                                "mkdir sub; printf keep >sub/real; chmod 640 sub/real; "
                                "ln -s sub/real CHR.ASM",
                                "sub/real", "keep", 0640},
                    RewriteCase{"ThroughChainOfLinks", "printf keep >real; ln -s real middle; ln -s middle CHR.ASM",
                                "real", "keep", 0644},
                    RewriteCase{"ThroughLinkToNewFile", "ln -s made CHR.ASM", "made", "", 0644}),
    CaseName());

// Killed with SIGKILL at random moments of a large export, the exporter leaves CHR.ASM either as
// it was or with every record, never part of them.
TEST_F(Fonts, KilledAnywhereLeavesOldOrWholeFile) {
    const std::string old = "keep\r\n;A\r\nDB  00H\r\n";
    const std::vector<std::string> arguments{"--all", "chs16", "--all", "chs16", "--all", "chs16", "--all", "chs16"};
    writeFile("CHR.ASM", Bytes(old.begin(), old.end()));
    const auto started = std::chrono::steady_clock::now();
    const pid_t whole = spawnExporter(arguments);
    int status = 0;
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto runTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const Bytes complete = readFile("CHR.ASM");
    ASSERT_GT(complete.size(), old.size() + 4 * 8836 * 150);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, runTime.count() * 6 / 5);
    int kept = 0;
    int finished = 0;
    for (int attempt = 0; attempt < 25; ++attempt) {
        writeFile("CHR.ASM", Bytes(old.begin(), old.end()));
        const pid_t run = spawnExporter(arguments);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill(run, SIGKILL);
        ASSERT_EQ(waitpid(run, &status, 0), run);
        const Bytes now = readFile("CHR.ASM");
        const bool asItWas = asString(now) == old;
        const bool withEveryRecord = now == complete;
        ASSERT_TRUE(asItWas || withEveryRecord) << "attempt " << attempt << ": " << now.size() << " bytes";
        kept += asItWas;
        finished += withEveryRecord;
    }
    RecordProperty("kept", kept);
    RecordProperty("finished", finished);
}

// Two streams of 300 exporters, one after another in each stream and both at once, append to the
// same file and read the same fonts: every run succeeds, and all 600 records are there, whole,
// each stream's in its own order.
TEST(ConcurrentExports, EveryRecordLands) {
    TempWorkingDir dir;
    // Glyph i begins with its own number, so every record names the run that wrote it.
    Bytes chs16(600 * 32, 0x5A);
    for (std::size_t i = 0; i < 600; ++i) {
        chs16[i * 32] = static_cast<std::uint8_t>(i >> 8);
        chs16[i * 32 + 1] = static_cast<std::uint8_t>(i);
    }
    writeFile("chs16", chs16);
    writeFile("Asc16", Bytes(4096, 'a'));
    const std::string exporter = std::string("'") + KARUNEL_EXPORT_EXE + "'";
    const std::string stream = "for i in $(seq %d %d); do " + exporter +
                               " -f bin --append -o out.bin --range chs16:$i 2>>errors || echo $i >>failed; done";
    char command[1024];
    std::snprintf(command, sizeof command,
                  ("export LC_ALL=C.UTF-8; (" + stream + ") & (" + stream + ") & wait").c_str(), 0, 299, 300, 599);
    ASSERT_EQ(std::system(command), 0);
    EXPECT_EQ(asString(readFile("failed")), "") << asString(readFile("errors"));

    const Bytes out = readFile("out.bin");
    ASSERT_EQ(out.size(), 600u * 32);
    std::vector<int> order;
    for (std::size_t record = 0; record < 600; ++record) {
        const int index = out[record * 32] << 8 | out[record * 32 + 1];
        ASSERT_LT(index, 600);
        EXPECT_TRUE(std::equal(out.begin() + record * 32, out.begin() + record * 32 + 32, chs16.begin() + index * 32));
        order.push_back(index);
    }
    std::vector<int> first;
    std::vector<int> second;
    for (int index : order) (index < 300 ? first : second).push_back(index);
    ASSERT_EQ(first.size(), 300u);
    ASSERT_EQ(second.size(), 300u);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
}

struct StreamCase {
    const char* name;
    std::string command;      // runs the exporter ($EXPORTER) so that what it writes ends in "received"
    bool fifoReader = false;  // a FIFO named "pipe" is made, with this test reading it
};

class StreamOutput : public Fonts, public testing::WithParamInterface<StreamCase> {};

// A pipe, a FIFO with a reader, a terminal and /dev/null take the records as they are written.
TEST_P(StreamOutput, TakesTheRecords) {
    int reader = -1;
    if (GetParam().fifoReader) {
        ASSERT_EQ(mkfifo("pipe", 0644), 0);
        reader = open("pipe", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    const std::string command = "export LC_ALL=C.UTF-8 EXPORTER='" + std::string(KARUNEL_EXPORT_EXE) +
                                "'; touch received; " + GetParam().command;
    EXPECT_EQ(std::system(("timeout 20 sh -c \"" + command + "\"").c_str()), 0);
    if (reader >= 0) {
        char bytes[64];
        const ssize_t got = read(reader, bytes, sizeof bytes);
        writeFile("received", Bytes(bytes, bytes + std::max<ssize_t>(got, 0)));
        close(reader);
    }
    if (GetParam().command.find("/dev/null") == std::string::npos) {
        EXPECT_EQ(asString(readFile("received")), std::string(16, 'a'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamOutput,
    testing::Values(StreamCase{"NullDevice", "\\$EXPORTER -f bin -o /dev/null A"},
                    StreamCase{"Pipe", "\\$EXPORTER -f bin -o /dev/stdout A | cat >received"},
                    StreamCase{"FifoWithReader", "\\$EXPORTER -f bin -o pipe A", true},
                    StreamCase{"Terminal", "script -qec '\\$EXPORTER -f bin -o /dev/tty A' /dev/null >received"}),
    CaseName());

struct HugeSelectionCase {
    const char* name;
    std::string output;
    bool kept;  // whether the output is a file to check
};

class HugeSelection : public Fonts, public testing::WithParamInterface<HugeSelectionCase> {};

// A selection far bigger than the memory the run may use is written a piece at a time, not held
// whole: with an address space limit well under the selection's size it still completes.
TEST_P(HugeSelection, IsWrittenInPieces) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    std::string arguments = "-f bin -o " + GetParam().output;
    for (int i = 0; i < 100; ++i) arguments += " --all chs16";
    const ExporterRun run = runExporter(arguments, "ulimit -v 120000; LC_ALL=C.UTF-8");
    ASSERT_EQ(run.status, 0) << run.err;
    if (GetParam().kept) {
        EXPECT_EQ(std::filesystem::file_size(GetParam().output), std::uint64_t{100} * 8836 * 32);
        EXPECT_EQ(bytesAt(GetParam().output, 50 * 8836 * 32 - 3, 6), "cccccc");
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, HugeSelection,
                         testing::Values(HugeSelectionCase{"IntoFile", "all.bin", true},
                                         HugeSelectionCase{"IntoNullDevice", "/dev/null", false}),
                         CaseName());

struct WaitCase {
    const char* name;
    std::string held;              // the file another program holds meanwhile
    int lock;                      // LOCK_SH or LOCK_EX
    int releaseAfterMilliseconds;  // -1: held throughout the run
};

class OtherPrograms : public Fonts, public testing::WithParamInterface<WaitCase> {};

// Fonts are read beside other readers, and a font or output held for a moment by another program
// is waited for: the run succeeds and its record lands after what was there.
TEST_P(OtherPrograms, AreWaitedForOrShared) {
    const WaitCase& c = GetParam();
    writeFile("CHR.ASM", {'k', 'e', 'e', 'p'});
    const int holder = open(c.held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, c.lock), 0);
    std::thread releaser;
    if (c.releaseAfterMilliseconds >= 0) {
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMilliseconds));
            close(holder);
        });
    }
    const ExporterRun run = runExporter("-f bin --append -o CHR.ASM A");
    if (releaser.joinable())
        releaser.join();
    else
        close(holder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(asString(readFile("CHR.ASM")), "keep" + std::string(16, 'a'));
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherPrograms,
                         testing::Values(WaitCase{"FontReadByAnother", "chs16", LOCK_SH, -1},
                                         WaitCase{"FontWrittenForAMoment", "Asc16", LOCK_EX, 500},
                                         WaitCase{"OutputHeldForAMoment", "CHR.ASM", LOCK_EX, 500}),
                         CaseName());

}  // namespace
