// karunel-edit's save when it cannot finish: a folder the user may not write, a full file system,
// a run killed while it flushes or renames. The font must be exactly as it was. The save runs in
// edit_save_probe, the editor's own open and save, as another process: as an ordinary user (the
// tests run as root, whom no permission stops), in a mount namespace with a small tmpfs, or with
// the fault library preloaded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The probe saves glyph 1410 with one dot changed: it works where nothing is in the way.
TEST(EditSave, TheProbeSavesOneDot) {
    TempWorkingDir dir;
    const Bytes font = patternFont(FontKind::Chs16, 1500);
    writeFile("chs16", font);
    ASSERT_EQ(run(std::string(EDIT_SAVE_PROBE_EXE) + " chs16 chs16 1410"), 0);
    Bytes expected = font;
    expected[1410 * 32] ^= 0x80;
    EXPECT_EQ(readFile("chs16"), expected);
}

struct FaultCase {
    const char* name;
    const char* setUp;   // shell commands run in F, the font's folder, once the font is there
    const char* prefix;  // what the save runs under
};

class FailedSave : public testing::TestWithParam<FaultCase> {};

// Whatever stops the save, the font keeps every byte, and nothing but a hidden temporary file of
// the write routine's own (which the next save removes) is left beside it. The script runs in a
// mount namespace of its own, for the small tmpfs, and says by its exit status what went wrong.
TEST_P(FailedSave, LeavesTheFontAsItWas) {
    TempWorkingDir dir;
    writeFile("font.src", patternFont(FontKind::Chs16, 8836));  // 282,752 bytes
    fs::permissions(".", fs::perms::all);
    writeFile("save.sh", [] {
        const std::string text =
            std::string("set -u\nmkdir F && mount -t tmpfs -o size=512k tmpfs F && cp font.src F/chs16\n") +
            GetParam().setUp + "\n" + GetParam().prefix + " " + EDIT_SAVE_PROBE_EXE +
            " F/chs16 chs16 1410 2>probe.err; saved=$?\n"
            "cmp -s F/chs16 font.src || exit 3\n"
            "[ $saved -ne 0 ] || exit 4\n"
            "ls -A F | grep -v -x -e chs16 -e filler | grep -v '^\\.chs16\\.karunel' && exit 5\n"
            "exit 0\n";
        return Bytes(text.begin(), text.end());
    }());
    const int status = run("cd " + dir.path().string() + " && unshare -m sh save.sh");
    const Bytes reason = readFile("probe.err");
    EXPECT_EQ(status, 0) << "3: the font changed, 4: the save went through, 5: a file was left; the probe said: "
                         << std::string(reason.begin(), reason.end());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSave,
    testing::Values(FaultCase{"ReadOnlyFolder", "chmod 0555 F", "setpriv --reuid=65534 --regid=65534 --clear-groups"},
                    FaultCase{"FullFileSystem", "head -c 1000000 /dev/zero > F/filler 2>/dev/null", ""},
                    FaultCase{"KilledInFsync", "", "LD_PRELOAD=" KARUNEL_FAULTS_LIB " KARUNEL_KILL_IN=fsync"},
                    FaultCase{"KilledInRename", "", "LD_PRELOAD=" KARUNEL_FAULTS_LIB " KARUNEL_KILL_IN=rename"}),
    CaseName());

}  // namespace
