// karunel-edit's command line: what ends the program before its window opens, and with which
// status. The real program runs offscreen.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

// Runs the real karunel-edit on Qt's offscreen platform, once for each case's arguments, and
// checks its exit status and that its output contains the case's text. Standard output and
// standard error both go to one file, so the text may come from either. Each run gets a fresh
// working folder. It holds "odd", 1000 zero bytes, and "huge", a sparse file of 6 << 30 =
// 6,442,450,944 bytes. The cases expect 0 for help, 1 for a font that cannot be opened or drawn
// from, and 2 for a command line that cannot be used.
struct CommandCase {
    const char* name;
    const char* arguments;
    int status;
    const char* says;  // on standard error (or out, for --help)
};

class EditCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(EditCommand, EndsWithItsStatus) {
    TempWorkingDir dir;
    writeFile("odd", Bytes(1000, 0));
    std::ofstream("huge").close();
    std::filesystem::resize_file("huge", 6ull << 30);  // sparse: no disk
    const int status = std::system(
        (std::string("QT_QPA_PLATFORM=offscreen ") + KARUNEL_EDIT_EXE + " " + GetParam().arguments + " >said 2>&1")
            .c_str());
    // This is asserted first, so a run ended by a signal fails here instead of having a
    // meaningless WEXITSTATUS compared.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
    const Bytes said = readFile("said");
    EXPECT_NE(std::string(said.begin(), said.end()).find(GetParam().says), std::string::npos)
        << std::string(said.begin(), said.end());
}

// NameWithControls gets its file name from the shell's printf, which puts an escape byte and a
// newline in it. The message must show them escaped as \x1B and \x0A, not as raw controls.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditCommand,
    testing::Values(
        CommandCase{"Help", "--help", 0, "FONT [--font-format F]"},
        CommandCase{"MissingFont", "missing", 1, "missing is missing"},
        CommandCase{"NameWithControls", "\"$(printf 'bad\\033[31m\\nname')\"", 1, "bad\\x1B[31m\\x0Aname is missing"},
        CommandCase{"SizeOfNoPreset", "odd", 1, "1000 bytes is a size no preset is known by"},
        CommandCase{"LargerThanItsFormat", "huge --font-format hzk16", 1, "huge: too big for a font"},
        CommandCase{"UnknownOption", "--bogus", 2, "unknown option \"--bogus\""},
        CommandCase{"FormatWithoutFont", "--font-format hzk16", 2, "goes after the FONT"},
        CommandCase{"NoFormat", "odd --font-format nonsense", 2, "\"nonsense\" is no font format"},
        CommandCase{"HelpOnDrawing", "--help", 0, "--from FONT (--size N | --font-format F)"},
        CommandCase{"DrawFromMissingFont", "--from missing.ttf --size 24", 1, "missing.ttf"},
        CommandCase{"DrawFromNoFont", "--from odd --size 24", 1, "odd"},
        CommandCase{"DrawAtSizeOfNoPreset", "--from odd --size 20", 2, "no GB2312 preset is 20 dots high"},
        CommandCase{"DrawWithoutSize", "--from odd", 2, "needs --size N or --font-format F"},
        CommandCase{"DrawInNoFormat", "--from odd --font-format nonsense", 2, "\"nonsense\" is no font format"},
        CommandCase{"DrawFaceOutOfRange", "--from odd --size 24 --face -1", 2, "a face is 0 to 65535"}),
    CaseName());

}  // namespace
