// Where a font is looked for when no path is given, and which one is found.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/font_search.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

struct FoldersCase {
    std::string name;
    DataPlaces places;
    std::vector<std::string> expected;
};

class SearchFolders : public testing::TestWithParam<FoldersCase> {};

// The working directory first, then the program's fonts, then XDG; nothing empty or repeated.
TEST_P(SearchFolders, ComeInOrder) { EXPECT_EQ(fontSearchFolders(GetParam().places), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Places, SearchFolders,
    testing::Values(FoldersCase{"AllPlaces",
                                {"/opt/k/share/karunel", "/home/u/.local/share", "/usr/local/share:/usr/share"},
                                {".", "/opt/k/share/karunel", "/home/u/.local/share/karunel",
                                 "/usr/local/share/karunel", "/usr/share/karunel"}},
                    FoldersCase{"NothingButTheWorkingDirectory", {"", "", ""}, {"."}},
                    FoldersCase{"EmptyEntriesSkipped", {"", "", ":/a::/b:"}, {".", "/a/karunel", "/b/karunel"}},
                    FoldersCase{"InstalledUnderUsrTwiceOnce",
                                {"/usr/share/karunel", "", "/usr/share"},
                                {".", "/usr/share/karunel"}}),
    CaseName{});

// The first folder that has the file wins; every place looked at is listed.
TEST(FindFont, TakesTheFirstFolderThatHasIt) {
    TempWorkingDir dir;
    std::filesystem::create_directories("second");
    std::filesystem::create_directories("third");
    writeFile("second/chs16", Bytes(32));
    writeFile("third/chs16", Bytes(32));
    const FoundFont found = findFont("chs16", {".", "first", "second", "third"});
    EXPECT_EQ(found.path, "second/chs16");
    EXPECT_EQ(found.looked, (std::vector<std::string>{"chs16", "first/chs16", "second/chs16"}));
}

// The working directory comes first even when an installed font exists.
TEST(FindFont, WorkingDirectoryBeforeInstalled) {
    TempWorkingDir dir;
    std::filesystem::create_directories("installed");
    writeFile("installed/Asc16", Bytes(4096));
    writeFile("Asc16", Bytes(4096));
    EXPECT_EQ(findFont("Asc16", {".", "installed"}).path, "Asc16");
}

// Nowhere: no path, and the message can list every place looked at.
TEST(FindFont, NowhereListsEveryPlace) {
    TempWorkingDir dir;
    const FoundFont found = findFont("Asc16", {".", "/nonexistent/karunel"});
    EXPECT_TRUE(found.path.empty());
    EXPECT_EQ(found.looked, (std::vector<std::string>{"Asc16", "/nonexistent/karunel/Asc16"}));
}

}  // namespace
