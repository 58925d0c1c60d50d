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
                    // Relative ones would change with the working directory; XDG counts them invalid.
                    FoldersCase{"RelativeXdgEntriesIgnored",
                                {"", "data", "share:/usr/share:./local/share:~/share"},
                                {".", "/usr/share/karunel"}},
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

struct PlacesTextCase {
    std::string name;
    std::size_t places;
    std::string expected;
};

class PlacesText : public testing::TestWithParam<PlacesTextCase> {};

// A message lists the usual five places whole, and of a longer search the first five and a count.
TEST_P(PlacesText, ListsAFewThenCounts) {
    std::vector<std::string> looked;
    for (std::size_t i = 0; i < GetParam().places; ++i) looked.push_back(std::to_string(i + 1) + "/Asc16");
    EXPECT_EQ(lookedPlacesText(looked), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, PlacesText,
    testing::Values(PlacesTextCase{"One", 1, "\"1/Asc16\""},
                    PlacesTextCase{"Five", 5, "\"1/Asc16\", \"2/Asc16\", \"3/Asc16\", \"4/Asc16\", \"5/Asc16\""},
                    PlacesTextCase{
                        "Twelve", 12,
                        "\"1/Asc16\", \"2/Asc16\", \"3/Asc16\", \"4/Asc16\", \"5/Asc16\" and 7 more places"}),
    CaseName{});

}  // namespace
