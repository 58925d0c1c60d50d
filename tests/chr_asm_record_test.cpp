// CHR.ASM records: their exact bytes, how they are appended, and that NASM takes the file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <optional>
#include "support/case_name.h"

#include <cstdlib>
#include <string>
#include <thread>

#include "core/chr_asm_record.h"
#include "support/temp_dir.h"
#include "support/viewer_fixture.h"
#include "viewer/glyph_export.h"

namespace {

std::string text(const ChrAsmRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.length);
}

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

const GlyphBuffer kLetterA{0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                           0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};

const std::string kLetterARecord =
    "\r\n;A"
    "\r\nDB  00H,00H,10H,38H,6CH,0C6H,0C6H,0FEH"
    "\r\nDB  0C6H,0C6H,0C6H,0C6H,00H,00H,00H,00H\r\n";

// The record of "A", byte for byte (87 bytes).
TEST(ChrAsmRecord, LetterA) {
    const ChrAsmRecord record = buildChrAsmRecord(FontKind::Asc16, CharBuffer{'A', ' ', 0}, kLetterA);
    EXPECT_EQ(text(record), kLetterARecord);
    EXPECT_EQ(record.length, 87u);
}

// All 32 bytes at 0xA0 or more: the longest record there is.
TEST(ChrAsmRecord, LongestRecordIs187Bytes) {
    GlyphBuffer glyph;
    glyph.fill(0xA0);
    const ChrAsmRecord record = buildChrAsmRecord(FontKind::Chs16, CharBuffer{0xB0, 0xA1, 0}, glyph);
    EXPECT_EQ(record.length, 187u);
    const std::string line = "\r\nDB  0A0H,0A0H,0A0H,0A0H,0A0H,0A0H,0A0H,0A0H";
    EXPECT_EQ(text(record), "\r\n;\xB0\xA1" + line + line + line + line + "\r\n");
}

struct HexCase {
    std::uint8_t byte;
    const char* written;
};

class HexByte : public testing::TestWithParam<HexCase> {};

// Each byte as the assembler reads it: a leading 0 before a letter digit.
TEST_P(HexByte, IsWrittenForTheAssembler) {
    GlyphBuffer glyph{};
    glyph[0] = GetParam().byte;
    const std::string record = text(buildChrAsmRecord(FontKind::Asc16, CharBuffer{'x', ' ', 0}, glyph));
    EXPECT_EQ(record.substr(0, record.find(',')), std::string("\r\n;x\r\nDB  ") + GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Bytes, HexByte,
                         testing::Values(HexCase{0x00, "00H"}, HexCase{0x0A, "0AH"}, HexCase{0x9F, "9FH"},
                                         HexCase{0xA0, "0A0H"}, HexCase{0xFF, "0FFH"}));

struct CommentCase {
    const char* name;
    FontKind kind;
    CharBuffer character;
    std::string comment;
};

class CommentLine : public testing::TestWithParam<CommentCase> {};

// The comment carries the character, never a zero byte (NASM rejects a file with two of them).
TEST_P(CommentLine, CarriesCharacterBytes) {
    const CommentCase& c = GetParam();
    const std::string record = text(buildChrAsmRecord(c.kind, c.character, GlyphBuffer{}));
    EXPECT_EQ(record.substr(0, record.find("\r\nDB")), "\r\n;" + c.comment);
    EXPECT_EQ(record.find('\0'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommentLine,
                         testing::Values(CommentCase{"Ascii", FontKind::Asc16, {'A', ' ', 0}, "A"},
                                         CommentCase{"Chinese", FontKind::Chs16, {0xB0, 0xA1, 0}, "\xB0\xA1"},
                                         CommentCase{"NothingTypedYet", FontKind::Chs16, {0, 0, 0}, ""},
                                         CommentCase{"ClearedAfterChinese", FontKind::Chs16, {0, 0xA1, 0}, ""},
                                         CommentCase{"Asc16IndexZero", FontKind::Asc16, {0, ' ', 0}, ""},
                                         CommentCase{"LoneLeadByte", FontKind::Asc16, {0xB0, 0, 0}, "\xB0"},
                                         // NASM would join the next line to one ending in a backslash.
                                         CommentCase{"Backslash", FontKind::Asc16, {'\\', ' ', 0}, "\\ "},
                                         CommentCase{"TrailByteBackslash", FontKind::Chs16, {0xB0, '\\', 0}, "\xB0\\ "},
                                         CommentCase{"LeadByteBackslash", FontKind::Chs16, {'\\', 0xB0, 0}, "\\\xB0"}),
                         CaseName());

class AppendToChrAsm : public ViewerFixture {};

// The first record of a new file has no leading line break; later ones add one empty line.
TEST_F(AppendToChrAsm, FirstRecordThenOthers) {
    start();
    state.kind = FontKind::Asc16;
    state.charBuffer = {'A', ' ', 0};
    std::copy(kLetterA.begin(), kLetterA.end(), state.glyph.begin());
    ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
    EXPECT_EQ(asString(readFile("CHR.ASM")), kLetterARecord.substr(2));
    ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
    ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
    EXPECT_EQ(asString(readFile("CHR.ASM")), kLetterARecord.substr(2) + kLetterARecord + kLetterARecord);
}

// An existing empty file counts as new; an existing one with text is appended to.
TEST_F(AppendToChrAsm, ExistingFiles) {
    start();
    writeFile("CHR.ASM", {});
    ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
    EXPECT_EQ(readFile("CHR.ASM").front(), ';');
    writeFile("CHR.ASM", {'x'});
    ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
    EXPECT_EQ(asString(readFile("CHR.ASM")).substr(0, 4), "x\r\n;");
}

// While another program holds CHR.ASM nothing is written, the failure is reported, and the
// next export after it lets go works.
TEST_F(AppendToChrAsm, HeldFileIsLeftAlone) {
    start();
    writeFile("CHR.ASM", {'k', 'e', 'e', 'p'});
    const int holder = open("CHR.ASM", O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(appendGlyphToChrAsm(state), AppendResult::NotAppended);
    EXPECT_EQ(asString(readFile("CHR.ASM")), "keep");
    close(holder);
    EXPECT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
    EXPECT_GT(readFile("CHR.ASM").size(), 4u);
}

// Another program's write holds CHR.ASM for a while: the append waits for it and lands whole.
// Meanwhile the file is replaced by rename twice (as exporters finishing one after another
// replace it), each time while this append waits on the lock of the one before: the append
// follows the name to the file it names last.
TEST_F(AppendToChrAsm, WaitsForTheFileTheNameLeadsToLast) {
    start();
    state.kind = FontKind::Asc16;
    state.charBuffer = {'A', ' ', 0};
    std::copy(kLetterA.begin(), kLetterA.end(), state.glyph.begin());
    const auto heldFile = [](const char* name, const Bytes& content) {
        writeFile(name, content);
        const int fd = open(name, O_RDONLY);
        EXPECT_EQ(flock(fd, LOCK_EX), 0);
        return fd;
    };
    const auto pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    const int first = heldFile("CHR.ASM", {'1'});
    std::thread others([&] {
        const int second = heldFile("second", {'2'});
        pause(300);
        std::filesystem::rename("second", "CHR.ASM");
        pause(100);
        close(first);
        pause(200);
        writeFile("third", {'3'});
        std::filesystem::rename("third", "CHR.ASM");
        pause(100);
        close(second);
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(600));
    others.join();
    EXPECT_EQ(asString(readFile("CHR.ASM")), "3" + kLetterARecord);
}

// A CHR.ASM that cannot be opened for writing at all.
TEST_F(AppendToChrAsm, UnopenableFileWritesNothing) {
    start();
    std::filesystem::create_directory("CHR.ASM");
    EXPECT_EQ(appendGlyphToChrAsm(state), AppendResult::NotAppended);
}

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

struct LimitCase {
    const char* name;
    std::optional<std::uint64_t> sizeBefore;  // of CHR.ASM, sparse; nothing: no file yet
    std::uint64_t sizeLimit;                  // the process's file size limit (RLIMIT_FSIZE)
    bool cutBackFails;                        // ftruncate answers EIO
    AppendResult result;
};

// Makes every later ftruncate of this process fail with EIO.
void refuseTruncation() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ftruncate, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(100);
}

constexpr AppendResult kLands = AppendResult::Appended;
constexpr AppendResult kCutBack = AppendResult::NotAppended;

class AppendLimits : public ViewerFixture, public testing::WithParamInterface<LimitCase> {};

// The append lands at the end of a file of any size, 4 GiB and more included; one that stops at
// the size limit leaves the file exactly as it was, and a file it created is gone again. When the
// part that landed cannot be cut back off, the append says so.
TEST_P(AppendLimits, LandsWholeOrNotAtAll) {
    const LimitCase& c = GetParam();
    start();
    state.kind = FontKind::Asc16;
    state.charBuffer = {'A', ' ', 0};
    std::copy(kLetterA.begin(), kLetterA.end(), state.glyph.begin());
    if (c.sizeBefore) {
        writeSparseFile("CHR.ASM", *c.sizeBefore, "end\r\n");
        std::fstream("CHR.ASM", std::ios::binary | std::ios::in | std::ios::out) << "head";
    }
    // In a child process, so the limit and the ignored signal stay there.
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{c.sizeLimit, c.sizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (c.cutBackFails) refuseTruncation();
        _exit(static_cast<int>(appendGlyphToChrAsm(state)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.result));

    const bool lands = c.result == AppendResult::Appended;
    const std::string record = c.sizeBefore ? kLetterARecord : kLetterARecord.substr(2);
    const std::uint64_t before = c.sizeBefore.value_or(0);
    if (!lands && !c.sizeBefore) {
        EXPECT_FALSE(std::filesystem::exists("CHR.ASM"));
        return;
    }
    // What landed before the limit stays when it cannot be cut back off.
    const std::uint64_t partLeft = c.result == AppendResult::PartLeft ? c.sizeLimit - before : 0;
    ASSERT_EQ(std::filesystem::file_size("CHR.ASM"), before + (lands ? record.size() : partLeft));
    if (lands) {
        EXPECT_EQ(bytesAt("CHR.ASM", before, record.size()), record);
    }
    if (!c.sizeBefore) return;
    EXPECT_EQ(bytesAt("CHR.ASM", 0, 4), "head");
    EXPECT_EQ(bytesAt("CHR.ASM", before - 5, 5), "end\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendLimits,
                         testing::Values(LimitCase{"NewFile", std::nullopt, RLIM_INFINITY, false, kLands},
                                         LimitCase{"SmallFile", 16, RLIM_INFINITY, false, kLands},
                                         LimitCase{"ExactlyFourGiB", 4 * kGiB, RLIM_INFINITY, false, kLands},
                                         LimitCase{"NewFileAtSizeLimit", std::nullopt, 40, false, kCutBack},
                                         LimitCase{"SmallFileAtSizeLimit", 16, 40, false, kCutBack},
                                         LimitCase{"PastFourGiBAtSizeLimit", 4 * kGiB + 6, 4 * kGiB + 46, false,
                                                   kCutBack},
                                         // A file the append made goes by removal, not by cutting.
                                         LimitCase{"NewFileCutBackFails", std::nullopt, 40, true, kCutBack},
                                         LimitCase{"SmallFileCutBackFails", 16, 40, true, AppendResult::PartLeft}),
                         CaseName());

// Several exports, typed and scrolled, assemble with NASM to exactly the glyph bytes shown.
TEST_F(AppendToChrAsm, NasmAssemblesTheExportedBytes) {
#ifndef KARUNEL_NASM
    GTEST_SKIP() << "nasm not found";
#else
    start();
    Bytes expected;
    auto exportShown = [&] {
        ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
        expected.insert(expected.end(), state.glyph.begin(), state.glyph.begin() + glyphSize(state.kind));
    };
    exportShown();  // before anything was typed: zero bytes in the comment would break NASM
    type("\xB0\xA1");
    exportShown();
    type("A");
    exportShown();
    scroll(ScrollAction::ThumbTrack, 0);
    exportShown();
    type("");
    type("\xFE\xFE");
    type("");
    exportShown();
    const std::string command = std::string(KARUNEL_NASM) + " -f bin -o chr.bin CHR.ASM";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile("chr.bin"), expected);
#endif
}

// Every glyph of both fonts, reached by scrolling and exported one by one, assembles with NASM to
// exactly the fonts' bytes: no comment character swallows or breaks a DB line.
TEST_F(AppendToChrAsm, NasmAssemblesEveryGlyphOfBothFonts) {
#ifndef KARUNEL_NASM
    GTEST_SKIP() << "nasm not found";
#else
    const Bytes asc16 = randomFont(FontKind::Asc16, 256, 1);
    const Bytes chs16 = randomFont(FontKind::Chs16, kChs16CodeCount, 2);
    startWithFonts(asc16, chs16);
    const auto exportEvery = [&](FontKind kind, std::uint32_t count) {
        for (std::uint32_t index = 0; index < count; ++index) {
            scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(index));
            ASSERT_EQ(state.kind, kind);
            ASSERT_EQ(state.currentIndex, index);
            ASSERT_EQ(appendGlyphToChrAsm(state), AppendResult::Appended);
        }
    };
    type("A");
    exportEvery(FontKind::Asc16, 256);
    type("\xB0\xA1");
    exportEvery(FontKind::Chs16, kChs16CodeCount);

    const std::string command = std::string(KARUNEL_NASM) + " -f bin -o chr.bin CHR.ASM";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Bytes expected = asc16;
    expected.insert(expected.end(), chs16.begin(), chs16.end());
    EXPECT_EQ(readFile("chr.bin"), expected);
#endif
}

}  // namespace
