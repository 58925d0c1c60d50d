// Every program that writes a file, against what may stand where its output goes: devices, FIFOs
// with and without a reader, sockets, folders and links to each, leftovers of killed runs, the
// file size limit, and a failed rename in the middle of a build. The nodes are the test's own,
// made with mknod in its folder, never the system's.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "core/output_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChs16Bytes = 282'752;

struct ProgramRun {
    int status;  // -1 when a signal ended it
    int signal;  // the signal that ended it, or 0
    std::string out;
    std::string err;
};

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs `command` (shell words) in the working directory; `prefix` goes before it (variables,
// ulimit, timeout); its standard output goes to `out`.
ProgramRun runCommand(const std::string& command, const std::string& prefix = "", const std::string& out = "run.out") {
    const std::string line = prefix + " env LC_ALL=C.UTF-8 " + command + " >" + out + " 2>run.err </dev/null";
    const int raw = std::system(line.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    int signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    // A shell that did not hand its place to the program reports a death by signal N as 128 + N.
    if (status > 128) {
        signal = status - 128;
        status = -1;
    }
    return {status, signal, asString(readFile("run.out")), asString(readFile("run.err"))};
}

// A program that writes one file, as it is run to write `target`.
struct Program {
    const char* name;
    std::function<std::string(const std::string& target)> command;
    std::function<bool(const std::string& written)> isItsOutput;  // for what a stream received
    std::string target;                                           // where it writes, when the test does not choose
};

std::string fontsExe() { return std::string("\"") + KARUNEL_FONTS_EXE + "\""; }
std::string exportExe() { return std::string("\"") + KARUNEL_EXPORT_EXE + "\""; }

// A chs16 of one glyph, 啊, from a BDF font the test writes: a build takes milliseconds.
const char kBdf[] =
    "STARTFONT 2.1\nFONT -test-fixture-medium-r-normal--16-160-72-72-c-160-GB2312.1980-0\nSIZE 16 72 72\n"
    "FONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
    "CHARSET_REGISTRY \"GB2312.1980\"\nCHARSET_ENCODING \"0\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR ah\n"
    "ENCODING 12321\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 16 0 -2\nBITMAP\n"
    "FFFF\n8001\nBFFD\nA005\nAFF5\nA815\nABD5\nAA55\nAA55\nABD5\nA815\nAFF5\nA005\nBFFD\n80C1\nFFFF\nENDCHAR\n"
    "ENDFONT\n";

// Where each program's target lies: build writes chs16 into the folder it is given.
const Program kSheet{"Sheet", [](const std::string& target) { return fontsExe() + " sheet fonts/Asc16 -o " + target; },
                     [](const std::string& written) { return written.rfind("\x89PNG\r\n\x1a\n", 0) == 0; },
                     "out/chs16"};
const Program kBuild{"Build",
                     [](const std::string& target) {
                         return fontsExe() + " build --only chs16 --chs16-from fonts/ah.bdf --out " +
                                fs::path(target).parent_path().string();
                     },
                     [](const std::string& written) { return written.size() == kChs16Bytes; }, "out/chs16"};
const Program kExport{"Export",
                      [](const std::string& target) {
                          return exportExe() + " --asc16 fonts/Asc16 --chs16 fonts/chs16 -f bin -o " + target + " A";
                      },
                      [](const std::string& written) { return written == std::string(16, 'a'); }, "out/chs16"};

// Fonts every program can read, and the folder the outputs go to.
void writeFixtures() {
    fs::create_directories("fonts");
    fs::create_directories("out");
    writeFile("fonts/Asc16", Bytes(4096, 'a'));
    writeFile("fonts/chs16", Bytes(kChs16Bytes, 'c'));
    writeFile("fonts/ah.bdf", Bytes(kBdf, kBdf + sizeof kBdf - 1));
}

// What a node is: its kind and, for a device, its numbers; for a link, where it points.
std::string describe(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return "missing";
    if (S_ISLNK(info.st_mode)) return "link to " + fs::read_symlink(path).string();
    if (S_ISCHR(info.st_mode))
        return "character device " + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
    if (S_ISFIFO(info.st_mode)) return "fifo";
    if (S_ISSOCK(info.st_mode)) return "socket";
    if (S_ISDIR(info.st_mode)) return "folder";
    return "file of " + std::to_string(info.st_size) + " bytes";
}

// Reads a FIFO while a program writes it: opened before the program starts, so it has a reader,
// and drained as the program goes, so a large output never fills the pipe.
class FifoReader {
public:
    explicit FifoReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        thread_ = std::thread([this] {
            char buffer[65536];
            while (!stop_) {
                pollfd ready{fd_, POLLIN, 0};
                poll(&ready, 1, 20);
                const ssize_t got = read(fd_, buffer, sizeof buffer);
                if (got > 0) received_.append(buffer, static_cast<std::size_t>(got));
            }
            for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
                received_.append(buffer, static_cast<std::size_t>(got));
        });
    }
    ~FifoReader() { finish(); }
    // Everything the writer wrote, once it has closed the FIFO.
    const std::string& finish() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
            close(fd_);
        }
        return received_;
    }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::string received_;
    std::thread thread_;
};

bool makeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

enum class Node { NullDevice, FullDevice, FifoWithoutReader, FifoWithReader, Socket, Folder };

struct NodeCase {
    const char* name;
    Node node;
    bool throughLink;
    int status;
    std::string reason;  // what the refusal says; empty for a stream
};

// Makes the node at `path`; with `throughLink`, at nodes/target with a link to it at `path`.
// Returns the path of the node itself.
std::string makeNode(const NodeCase& c, const std::string& path) {
    fs::create_directories("nodes");
    const std::string node = c.throughLink ? "nodes/target" : path;
    switch (c.node) {
        case Node::NullDevice:
            EXPECT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
            break;
        case Node::FullDevice:
            EXPECT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
            break;
        case Node::FifoWithoutReader:
        case Node::FifoWithReader:
            EXPECT_EQ(mkfifo(node.c_str(), 0644), 0);
            break;
        case Node::Socket:
            EXPECT_TRUE(makeSocket(node));
            break;
        case Node::Folder:
            fs::create_directories(node);
            break;
    }
    if (c.throughLink) fs::create_symlink(fs::absolute(node), path);
    return node;
}

class NodeTable : public testing::TestWithParam<std::tuple<Program, NodeCase>> {
protected:
    TempWorkingDir dir;
};

// A null device and a FIFO with a reader take the output as a stream; any other device, a FIFO
// nobody reads, a socket and a folder are refused with the reason. A link stands for its target.
// Either way the node (and the link) stay what they were.
TEST_P(NodeTable, StreamsOrRefusesAndLeavesTheNode) {
    if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    const auto& [program, c] = GetParam();
    writeFixtures();
    const std::string node = makeNode(c, program.target);
    const std::string nodeBefore = describe(node);
    const std::string linkBefore = describe(program.target);
    std::unique_ptr<FifoReader> reader;
    if (c.node == Node::FifoWithReader) reader = std::make_unique<FifoReader>(node);

    const ProgramRun run = runCommand(program.command(program.target), "timeout 20");
    const std::string received = reader ? reader->finish() : "";
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.reason.empty()) {
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    } else {
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    if (reader) {
        EXPECT_TRUE(program.isItsOutput(received)) << received.size() << " bytes received";
    }
    EXPECT_EQ(describe(node), nodeBefore);
    EXPECT_EQ(describe(program.target), linkBefore);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("out")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"chs16"});
}

const NodeCase kNodes[] = {
    {"NullDevice", Node::NullDevice, false, 0, ""},
    {"FullDevice", Node::FullDevice, false, 1, "it is not a regular file, a terminal, a pipe or /dev/null"},
    {"FifoWithoutReader", Node::FifoWithoutReader, false, 1, "it is a pipe that nobody reads"},
    {"FifoWithReader", Node::FifoWithReader, false, 0, ""},
    {"Socket", Node::Socket, false, 1, "it is a socket"},
    {"Folder", Node::Folder, false, 1, "it is a directory"},
    {"LinkToNullDevice", Node::NullDevice, true, 0, ""},
    {"LinkToFullDevice", Node::FullDevice, true, 1, "it is not a regular file, a terminal, a pipe or /dev/null"},
    {"LinkToFifoWithoutReader", Node::FifoWithoutReader, true, 1, "it is a pipe that nobody reads"},
    {"LinkToFifoWithReader", Node::FifoWithReader, true, 0, ""},
    {"LinkToSocket", Node::Socket, true, 1, "it is a socket"},
    {"LinkToFolder", Node::Folder, true, 1, "it is a directory"},
};

std::string programAndCase(const testing::TestParamInfo<std::tuple<Program, NodeCase>>& row) {
    return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
}

INSTANTIATE_TEST_SUITE_P(Programs, NodeTable,
                         testing::Combine(testing::Values(kSheet, kBuild, kExport), testing::ValuesIn(kNodes)),
                         programAndCase);

std::string programName(const testing::TestParamInfo<Program>& row) { return row.param.name; }

class EveryWriter : public testing::TestWithParam<Program> {
protected:
    void SetUp() override { writeFixtures(); }
    TempWorkingDir dir;
};

// `-o -` is standard output, the PNG as any other file gets it.
TEST(SheetOutput, DashIsStandardOutput) {
    TempWorkingDir dir;
    writeFixtures();
    const ProgramRun run = runCommand(kSheet.command("-"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(kSheet.isItsOutput(run.out));
    EXPECT_FALSE(fs::exists("-"));
}

// Hidden names of our own that killed runs left in the output's folder are removed by the next
// run, unless a live writer holds its lock on one; other hidden files are never touched.
TEST_P(EveryWriter, RemovesLeftoversOfKilledRuns) {
    writeFile("out/chs16", Bytes(kChs16Bytes, 'o'));
    writeFile("out/.chs16.karunel-123456789012", Bytes(7, 'x'));
    writeFile("out/.x.png.karunel-987654", Bytes(7, 'x'));
    writeFile("out/.chs16.karunel-555555555555", Bytes(7, 'x'));
    writeFile("out/.chs16.keep", Bytes(7, 'x'));
    const int live = open("out/.chs16.karunel-555555555555", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    const ProgramRun run = runCommand(GetParam().command("out/chs16"));
    close(live);
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("out")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"chs16", ".chs16.karunel-555555555555", ".chs16.keep"}));
}

// A replaced file keeps its owner and mode, as the exporter's CHR.ASM does.
TEST_P(EveryWriter, KeepsOwnerAndModeOfTheReplacedFile) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    writeFile("out/chs16", Bytes(5, 'o'));
    ASSERT_EQ(chown("out/chs16", 65534, 65534), 0);
    ASSERT_EQ(chmod("out/chs16", 0640), 0);
    const ProgramRun run = runCommand(GetParam().command("out/chs16"));
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(stat("out/chs16", &info), 0);
    EXPECT_NE(asString(readFile("out/chs16")), "ooooo");
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A new file gets its mode without the program ever setting the umask, which would race with
// every other thread of the process that makes a file meanwhile.
TEST_P(EveryWriter, NeverSetsTheUmask) {
    const ProgramRun run =
        runCommand(GetParam().command("out/chs16"), std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") +
                                                        KARUNEL_FAULTS_LIB + " KARUNEL_KILL_IN=umask");
    EXPECT_EQ(run.signal, 0);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists("out/chs16"));
}

// A file in place whose folder could not be flushed is kept, and the run says it may not
// survive a power loss.
TEST_P(EveryWriter, WarnsWhenTheFolderCannotBeFlushed) {
    writeFile("out/chs16", Bytes(5, 'o'));
    const ProgramRun run =
        runCommand(GetParam().command("out/chs16"), std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") +
                                                        KARUNEL_FAULTS_LIB + " KARUNEL_FAIL_FOLDER_FSYNC=1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(asString(readFile("out/chs16")), "ooooo");
    EXPECT_NE(run.err.find("could not be flushed to disk (Input/output error): it may not survive a power loss"),
              std::string::npos)
        << run.err;
}

struct KillCase {
    const char* name;
    std::string call;  // the call the run is killed in
};

class KilledWriter : public testing::TestWithParam<std::tuple<Program, KillCase>> {
protected:
    void SetUp() override { writeFixtures(); }
    TempWorkingDir dir;
};

// A run killed while it flushes its new file leaves no temporary behind; one killed as it puts
// the file in place may leave its hidden name, and the next run removes it. The output is the
// old file or the whole new one throughout.
TEST_P(KilledWriter, LeavesNoTemporaryAfterTheNextRun) {
    const auto& [program, c] = GetParam();
    const std::string old(kChs16Bytes, 'o');
    writeFile("out/chs16", Bytes(old.begin(), old.end()));
    const std::string faults = std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") + KARUNEL_FAULTS_LIB;
    const ProgramRun killed = runCommand(program.command("out/chs16"), faults + " KARUNEL_KILL_IN=" + c.call);
    EXPECT_EQ(killed.signal, SIGKILL) << killed.err;
    EXPECT_EQ(asString(readFile("out/chs16")), old);
    if (c.call == "fsync") {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator("out")) names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{"chs16"});
    }

    const ProgramRun next = runCommand(program.command("out/chs16"));
    ASSERT_EQ(next.status, 0) << next.err;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("out")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"chs16"});
}

std::string programAndKill(const testing::TestParamInfo<std::tuple<Program, KillCase>>& row) {
    return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
}

INSTANTIATE_TEST_SUITE_P(Programs, KilledWriter,
                         testing::Combine(testing::Values(kSheet, kBuild, kExport),
                                          testing::Values(KillCase{"WhileFlushing", "fsync"},
                                                          KillCase{"WhilePlacing", "rename"})),
                         programAndKill);

INSTANTIATE_TEST_SUITE_P(Programs, EveryWriter, testing::Values(kSheet, kBuild, kExport), programName);

// Past the file size limit a run ends with the reason, not by SIGXFSZ, and the file is as it was.
TEST(SizeLimit, EndsWithAMessage) {
    TempWorkingDir dir;
    writeFixtures();
    writeFile("out/chs16", Bytes(5, 'o'));
    // A sheet of every chs16 position at scale 2 is far more than 10 KiB.
    for (const std::string& command :
         {kBuild.command("out/chs16"), fontsExe() + " sheet fonts/chs16 --asc16 fonts/Asc16 --scale 2 -o out/chs16"}) {
        SCOPED_TRACE(command);
        const ProgramRun run = runCommand(command, "ulimit -f 10;");
        EXPECT_EQ(run.status, 1) << "signal " << run.signal;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
        EXPECT_EQ(asString(readFile("out/chs16")), "ooooo");
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator("out")) names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{"chs16"});
    }
}

// Two fonts cannot be replaced in one atomic step. When the second cannot take its place, the
// first is put back as it was, so the folder holds the old pair, and the run says so.
TEST(BuildOfTwoFonts, PutsTheFirstBackWhenTheSecondFails) {
    TempWorkingDir dir;
    writeFixtures();
    writeFile("out/Asc16", Bytes{'o', 'l', 'd', ' ', 'A'});
    writeFile("out/chs16", Bytes{'o', 'l', 'd', ' ', 'c'});
    const ProgramRun run = runCommand(fontsExe() + " build --chs16-from fonts/ah.bdf --out out",
                                      std::string("LD_PRELOAD=") + KARUNEL_FAULTS_LIB +
                                          " ASAN_OPTIONS=verify_asan_link_order=0 KARUNEL_FAIL_RENAME_TO=/chs16");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("out/chs16"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Input/output error"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("out/Asc16 was put back as it was"), std::string::npos) << run.err;
    EXPECT_EQ(asString(readFile("out/Asc16")), "old A");
    EXPECT_EQ(asString(readFile("out/chs16")), "old c");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("out")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Asc16", "chs16"}));
}

struct UmaskCase {
    const char* name;
    mode_t umask;
    mode_t mode;  // of the new file
};

class NewFileMode : public testing::TestWithParam<UmaskCase> {
protected:
    TempWorkingDir dir;
};

// A new file is made 0644 less the umask, as any program's new file is.
TEST_P(NewFileMode, IsTheUmasksTake) {
    const UmaskCase& c = GetParam();
    const mode_t before = umask(c.umask);
    PendingOutput output = beginOutput("new.bin", OutputMode::Replace, 0);
    const std::uint8_t byte = 'n';
    const bool written = writeOutput(output, &byte, 1) && finishOutput(output) == OutputEnd::Done;
    abandonOutput(output);
    umask(before);
    ASSERT_TRUE(written) << output.detail;
    struct stat info {};
    ASSERT_EQ(stat("new.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
}

INSTANTIATE_TEST_SUITE_P(Umasks, NewFileMode,
                         testing::Values(UmaskCase{"Usual", 022, 0644}, UmaskCase{"Group", 002, 0644},
                                         UmaskCase{"Private", 077, 0600}, UmaskCase{"None", 0, 0644}),
                         [](const testing::TestParamInfo<UmaskCase>& row) { return std::string(row.param.name); });

struct MessageCase {
    const char* name;
    std::string arguments;
    std::string prefix;
    std::string out;  // where standard output goes
    std::string message;
};

class ExporterOutputMessage : public testing::TestWithParam<MessageCase> {
protected:
    void SetUp() override { writeFixtures(); }
    TempWorkingDir dir;
};

// A refused or failed output says the real reason, with the system's words where they add to it.
TEST_P(ExporterOutputMessage, SaysTheRealReason) {
    const MessageCase& c = GetParam();
    writeFile("CHR.ASM", Bytes{'k', 'e', 'e', 'p'});
    const ProgramRun run =
        runCommand(exportExe() + " --asc16 fonts/Asc16 --chs16 fonts/chs16 " + c.arguments, c.prefix, c.out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(asString(readFile("CHR.ASM")), "keep");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExporterOutputMessage,
    testing::Values(MessageCase{"StandardOutputFull", "-o - A", "", "/dev/full",
                                "standard output refused the records: the write failed (No space left on device)"},
                    MessageCase{"NewNameEndsInSlash", "-o nothere/ A", "", "run.out",
                                "cannot write \"nothere/\": the name ends in \"/\""},
                    MessageCase{"FileNameEndsInSlash", "-o CHR.ASM/ A", "", "run.out",
                                "cannot write \"CHR.ASM/\": the name ends in \"/\""},
                    MessageCase{
                        "FailedRename", "A",
                        std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") + KARUNEL_FAULTS_LIB +
                            " KARUNEL_FAIL_RENAME_TO=CHR.ASM",
                        "run.out",
                        "cannot append to \"CHR.ASM\": the new file could not take its place (Input/output error)"}),
    [](const testing::TestParamInfo<MessageCase>& row) { return std::string(row.param.name); });

}  // namespace
