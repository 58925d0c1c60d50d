// Where the exporter finds the fonts the command line does not name: the working directory,
// then beside the program (an installed copy's share/karunel), then the XDG data folders.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/exporter_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A copy of the exporter in bin/ of the working directory, with share/karunel beside it when asked.
std::string installedExporter(bool withFonts) {
    fs::create_directories("prefix/bin");
    fs::copy_file(KARUNEL_EXPORT_EXE, "prefix/bin/karunel-export");
    fs::permissions("prefix/bin/karunel-export", fs::perms::owner_all);
    if (withFonts) {
        fs::create_directories("prefix/share/karunel");
        writeFile("prefix/share/karunel/Asc16", variedFont(FontKind::Asc16, 256));
        writeFile("prefix/share/karunel/chs16", variedFont(FontKind::Chs16, 8836));
    }
    return (fs::current_path() / "prefix/bin/karunel-export").string();
}

// Runs `exporter` with `arguments` in `folder` (of the working directory), its environment
// starting with `environment`.
ExporterRun runIn(const std::string& folder, const std::string& environment, const std::string& exporter,
                  const std::string& arguments) {
    const fs::path here = fs::current_path();
    const std::string command = "cd '" + folder + "' && LC_ALL=C.UTF-8 " + environment + " '" + exporter + "' " +
                                arguments + " >'" + (here / "run.out").string() + "' 2>'" +
                                (here / "run.err").string() + "'";
    const int raw = std::system(command.c_str());
    return ExporterRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, asString(readFile("run.out")),
                       asString(readFile("run.err"))};
}

constexpr char kNoXdg[] = "XDG_DATA_HOME=/nonexistent XDG_DATA_DIRS=/nonexistent";

// From a folder without fonts, an installed exporter takes the fonts installed beside it and says
// so with -v; fonts in the working directory come first.
TEST(FontSearch, InstalledFontsServeAnyFolderWorkingDirectoryFirst) {
    TempWorkingDir dir;
    const std::string exporter = installedExporter(true);
    fs::create_directories("elsewhere");
    ExporterRun run = runIn("elsewhere", kNoXdg, exporter, "-v -o - A");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("prefix/share/karunel/Asc16"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("DB  "), std::string::npos);

    writeFile("elsewhere/Asc16", Bytes(4096, 0xFF));
    run = runIn("elsewhere", kNoXdg, exporter, "-v -o - A");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("asc16 font \"Asc16\""), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("0FFH,0FFH"), std::string::npos) << run.out;
}

// Fonts in $XDG_DATA_HOME/karunel are found when nothing closer has them.
TEST(FontSearch, XdgDataHome) {
    TempWorkingDir dir;
    const std::string exporter = installedExporter(false);
    fs::create_directories("data/karunel");
    writeFile("data/karunel/Asc16", variedFont(FontKind::Asc16, 256));
    writeFile("data/karunel/chs16", variedFont(FontKind::Chs16, 8836));
    const ExporterRun run = runIn(".", "XDG_DATA_HOME=$PWD/data XDG_DATA_DIRS=/nonexistent", exporter, "-v -o - A");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("/data/karunel/chs16"), std::string::npos) << run.err;
}

// A font found nowhere: exit 1, and the message lists every place looked at.
TEST(FontSearch, NowhereListsWhereItLooked) {
    TempWorkingDir dir;
    const std::string exporter = installedExporter(false);
    const ExporterRun run =
        runIn(".", "XDG_DATA_HOME=/nonexistent/home XDG_DATA_DIRS=/nonexistent/a:/nonexistent/b", exporter, "A");
    EXPECT_EQ(run.status, 1);
    for (const char* place : {"\"Asc16\"", "prefix/share/karunel/Asc16", "/nonexistent/home/karunel/Asc16",
                              "/nonexistent/a/karunel/Asc16", "/nonexistent/b/karunel/Asc16"})
        EXPECT_NE(run.err.find(place), std::string::npos) << place << " not in: " << run.err;
    EXPECT_FALSE(fs::exists("CHR.ASM"));
}

// A relative XDG folder is not searched: XDG counts it invalid, and it would change with the
// working directory.
TEST(FontSearch, RelativeXdgFoldersAreIgnored) {
    TempWorkingDir dir;
    const std::string exporter = installedExporter(false);
    fs::create_directories("data/karunel");
    writeFile("data/karunel/Asc16", variedFont(FontKind::Asc16, 256));
    writeFile("data/karunel/chs16", variedFont(FontKind::Chs16, 8836));
    const ExporterRun run = runIn(".", "XDG_DATA_HOME=data XDG_DATA_DIRS=data:/nonexistent", exporter, "-o - A");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.find("data/karunel/Asc16"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists("CHR.ASM"));
}

// A long search lists the first places and counts the rest.
TEST(FontSearch, NowhereAfterALongSearchCountsTheRest) {
    TempWorkingDir dir;
    const std::string exporter = installedExporter(false);
    const ExporterRun run =
        runIn(".", "XDG_DATA_HOME=/nonexistent/home XDG_DATA_DIRS=/n/1:/n/2:/n/3:/n/4:/n/5:/n/6", exporter, "A");
    EXPECT_EQ(run.status, 1);
    // The working directory, the installed fonts, the home folder and 6 more: 9 places.
    EXPECT_NE(run.err.find("\"/n/2/karunel/Asc16\" and 4 more places"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("/n/6/karunel"), std::string::npos) << run.err;
}

}  // namespace
