// karunel-edit's save when it cannot finish: a folder the user may not write, a full file system,
// a run killed while it flushes or renames. The font must be exactly as it was. The save runs in
// edit_save_probe, the editor's own open and save, as another process: as an ordinary user (the
// tests run as root, whom no permission stops), or with the fault library preloaded.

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

// Two windows that saved one font at the same moment: the stamp is checked under the font's lock
// with the replace, so the later save finds the file changed and asks instead of losing the
// earlier one's edit.
TEST(EditSave, TwoSavesAtOnceLoseNoEdit) {
    TempWorkingDir dir;
    const Bytes font = patternFont(FontKind::Chs16, 1500);
    for (int round = 0; round < 5; ++round) {
        writeFile("chs16", font);
        fs::remove("go");
        const std::string probe = std::string(EDIT_SAVE_PROBE_EXE) + " chs16 chs16 ";
        const int status = run("(" + probe + "1410 go 2>one.err; echo $? >one) & (" + probe +
                               "1411 go 2>two.err; echo $? >two) & sleep 0.3; touch go; wait");
        ASSERT_EQ(status, 0);
        const Bytes one = readFile("one");
        const Bytes two = readFile("two");
        const bool oneSaved = one == Bytes{'0', '\n'};
        const bool twoSaved = two == Bytes{'0', '\n'};
        EXPECT_NE(oneSaved, twoSaved) << "round " << round << ": the two saves did not take turns";
        Bytes expected = font;
        if (oneSaved) expected[1410 * 32] ^= 0x80;
        if (twoSaved) expected[1411 * 32] ^= 0x80;
        ASSERT_EQ(readFile("chs16"), expected) << "round " << round << ": a saved edit was lost";
        const Bytes refused = readFile(oneSaved ? "two.err" : "one.err");
        EXPECT_NE(std::string(refused.begin(), refused.end()).find("is no longer the file that was opened"),
                  std::string::npos);
    }
}

struct FaultCase {
    const char* name;
    const char* setUp;   // shell commands run in F, the font's folder, once the font is there
    const char* prefix;  // what the save runs under
    int status;          // the probe's: 1 for a save refused, 137 for one killed
    const char* reason;  // what it says (nothing when killed)
};

class FailedSave : public testing::TestWithParam<FaultCase> {};

// Whatever stops the save, the font keeps every byte, and nothing but a hidden temporary file of
// the write routine's own (which the next save removes) is left beside it. The full file system
// and the kills are put in at the file seam (the fault library), so the test needs no mount of its
// own and runs in a chroot too; the script says by its exit status what went wrong.
TEST_P(FailedSave, LeavesTheFontAsItWas) {
    TempWorkingDir dir;
    writeFile("font.src", patternFont(FontKind::Chs16, 8836));  // 282,752 bytes
    fs::permissions(".", fs::perms::all);
    writeFile("save.sh", [] {
        const std::string text = std::string("set -u\nmkdir F && cp font.src F/chs16\n") + GetParam().setUp + "\n" +
                                 GetParam().prefix + " " + EDIT_SAVE_PROBE_EXE +
                                 " F/chs16 chs16 1410 2>probe.err; saved=$?\n"
                                 "cmp -s F/chs16 font.src || exit 3\n"
                                 "[ $saved -eq " +
                                 std::to_string(GetParam().status) +
                                 " ] || exit 4\n"
                                 "ls -A F | grep -v -x -e chs16 | grep -v '^\\.chs16\\.karunel' && exit 5\n"
                                 "exit 0\n";
        return Bytes(text.begin(), text.end());
    }());
    const int status = run("cd " + dir.path().string() + " && sh save.sh");
    const Bytes reason = readFile("probe.err");
    EXPECT_EQ(status, 0) << "3: the font changed, 4: the save ended otherwise, 5: a file was left; the probe said: "
                         << std::string(reason.begin(), reason.end());
    EXPECT_NE(std::string(reason.begin(), reason.end()).find(GetParam().reason), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSave,
    testing::Values(
        FaultCase{"ReadOnlyFolder", "chmod 0555 F", "setpriv --reuid=65534 --regid=65534 --clear-groups", 1,
                  "no permission to write it or its folder"},
        FaultCase{"FullFileSystem", "",
                  "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" KARUNEL_FAULTS_LIB " KARUNEL_FULL_AFTER=100000",
                  1, "No space left on device"},
        FaultCase{"KilledInFsync", "",
                  "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" KARUNEL_FAULTS_LIB " KARUNEL_KILL_IN=fsync", 137,
                  ""},
        FaultCase{"KilledInRename", "",
                  "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" KARUNEL_FAULTS_LIB " KARUNEL_KILL_IN=rename", 137,
                  ""}),
    CaseName());

}  // namespace
