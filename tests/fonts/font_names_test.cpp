// Fonts found by the names people know them by: over a list of faces made in the test, the faces
// of BDF fonts the test writes as the "New from font" list sees them, and the fonts this machine
// has installed (the packages tools/scripts/install-deps.sh installs).

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fonts/fonts_test_support.h"
#include "glyphs/font_names.h"
#include "glyphs/installed_font_faces.h"
#include "support/case_name.h"

namespace {

template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr char kUming[] = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr char kSungtiL[] = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";
constexpr char kWqy9[] = "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf";
constexpr char kWqy12[] = "/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf";
constexpr char kWqy13px[] = "/usr/share/fonts/X11/misc/wenquanyi_13px.pcf";
constexpr char kTaipei16[] = "/usr/share/fonts/X11/misc/taipei16.pcf.gz";

// As a platform lists them: a face once under each family name, a family over several files,
// and the files in no particular order.
std::vector<InstalledFont> tableOfFonts() {
    return {
        {"WenQuanYi Bitmap Song", "Regular", kWqy13px, 0},
        {"AR PL UMing TW", "Light", kUming, 2},
        {"AR PL SungtiL GB", "Regular", kSungtiL, 0},
        {"文鼎ＰＬ简报宋", "Regular", kSungtiL, 0},
        {"AR PL UMing CN", "Light", kUming, 0},
        {"WenQuanYi Bitmap Song", "Regular", kWqy12, 0},
        {"AR PL UMing HK", "Light", kUming, 1},
        {"WenQuanYi Bitmap Song", "Regular", kWqy9, 0},
        {"Song", "Regular", "/usr/share/fonts/X11/misc/guob16.pcf.gz", 0},
    };
}

struct Face {
    std::string path;
    int faceIndex;
    bool operator==(const Face&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Face& face) { return os << face.path << " #" << face.faceIndex; }

std::vector<Face> facesOf(const FontNameMatch& match) {
    std::vector<Face> faces;
    for (const InstalledFont& font : match.faces) faces.push_back({font.path, font.faceIndex});
    return faces;
}

struct NameCase {
    std::string name;
    std::string typed;
    std::vector<Face> faces;  // what it names, by file and face
    bool byFileName;
};

class FontName : public testing::TestWithParam<NameCase> {};

// A family name in any letter case, a family with a style, a localized name and a file name give
// their faces, each once and by file and face (a file name in any case too, as Windows spells
// them); a name that is only close gives none.
TEST_P(FontName, NamesItsFaces) {
    const NameCase& c = GetParam();
    const FontNameMatch match = matchFontName(c.typed, tableOfFonts());
    EXPECT_EQ(facesOf(match), c.faces);
    EXPECT_EQ(match.byFileName, c.byFileName);
    EXPECT_EQ(match.nearest.empty(), !c.faces.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FontName,
    testing::Values(
        NameCase{"Family", "AR PL UMing HK", {{kUming, 1}}, false},
        NameCase{"FamilyInAnyCase", "ar pl uming cn", {{kUming, 0}}, false},
        NameCase{"FamilyAndStyle", "AR PL UMing TW:light", {{kUming, 2}}, false},
        NameCase{"StyleItHasNot", "AR PL UMing TW:Bold", {}, false},
        NameCase{"LocalizedName", "文鼎ＰＬ简报宋", {{kSungtiL, 0}}, false},
        NameCase{"FamilyOfBitmapFiles", "WenQuanYi Bitmap Song", {{kWqy12, 0}, {kWqy13px, 0}, {kWqy9, 0}}, false},
        NameCase{"FileName", "uming.ttc", {{kUming, 0}, {kUming, 1}, {kUming, 2}}, true},
        NameCase{"SpacesAsTyped", "AR PL  UMing CN", {}, false}, NameCase{"PartOfAName", "UMing", {}, false},
        NameCase{"FileNameInOtherCase", "UMING.TTC", {{kUming, 0}, {kUming, 1}, {kUming, 2}}, true}),
    CaseName{});

struct NearestCase {
    std::string name;
    std::string typed;
    std::vector<std::string> nearest;  // the first of them, in order
};

class NearestNames : public testing::TestWithParam<NearestCase> {};

// A name no font has is answered with the names nearest to it: those holding it, then those
// sharing its hanzi, then by the fewest changes.
TEST_P(NearestNames, RankTheCloseOnesFirst) {
    const NearestCase& c = GetParam();
    const FontNameMatch match = matchFontName(c.typed, tableOfFonts());
    ASSERT_TRUE(match.faces.empty());
    ASSERT_GE(match.nearest.size(), c.nearest.size());
    EXPECT_EQ(std::vector<std::string>(match.nearest.begin(), match.nearest.begin() + c.nearest.size()), c.nearest);
    EXPECT_LE(match.nearest.size(), kNearestFontNames);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NearestNames,
    testing::Values(NearestCase{"HeldBy", "uming", {"AR PL UMing CN", "AR PL UMing HK", "AR PL UMing TW"}},
                    NearestCase{"OneLetterOff", "AR PL UMing CM", {"AR PL UMing CN", "AR PL UMing HK"}},
                    NearestCase{"SharedHanzi", "宋体", {"文鼎ＰＬ简报宋"}},
                    NearestCase{"FileNames", "umin.ttc", {"uming.ttc"}},
                    NearestCase{"SpacesAsTyped", "WenQuanYi  Bitmap Song", {"WenQuanYi Bitmap Song"}}),
    CaseName{});

// The refusal names what was typed and the nearest names, each quoted, and says when there are
// no fonts at all.
TEST(FontName, RefusalNamesTheNearest) {
    EXPECT_EQ(unknownFontMessage("SimSun", {"Song", "Song ti"}),
              "no installed font is named \"SimSun\"; the nearest are: \"Song\", \"Song ti\"");
    EXPECT_EQ(unknownFontMessage("SimSun", {}), "no installed font is named \"SimSun\" (no fonts are installed)");
}

struct PixelsCase {
    std::string name;
    int pixels;
    std::string path;
};

class FaceForPixels : public testing::TestWithParam<PixelsCase> {};

// Of a family of bitmap files, the one with a strike of the size drawn; the first when none has.
TEST_P(FaceForPixels, TakesTheFileOfThatSize) {
    const PixelsCase& c = GetParam();
    const FontNameMatch match = matchFontName("WenQuanYi Bitmap Song", tableOfFonts());
    const auto strikes = [](const InstalledFont& font) {
        if (font.path == kWqy9) return std::vector<int>{12};
        if (font.path == kWqy12) return std::vector<int>{16};
        return std::vector<int>{14};
    };
    EXPECT_EQ(faceForPixels(match.faces, c.pixels, strikes).path, c.path);
}

INSTANTIATE_TEST_SUITE_P(Table, FaceForPixels,
                         testing::Values(PixelsCase{"Sixteen", 16, kWqy12}, PixelsCase{"Twelve", 12, kWqy9},
                                         PixelsCase{"NoneOfTwentyFour", 24, kWqy12}),
                         CaseName{});

// ---------------------------------------------------------------- faces with CJK characters

using fonts_test::BdfGlyph;

void writeText(const std::string& name, const std::string& text) { writeFile(name, Bytes(text.begin(), text.end())); }

const fonts_test::Art& letterArt() {
    static const fonts_test::Art art = {"..##..", ".#..#.", "#....#", "######", "#....#", "#....#"};
    return art;
}

// Fonts that hold 啊 in Unicode or in a CJK charset FreeType gives no Unicode for are listed,
// each face once with its other names and its strikes; a font of letters, and a file that is no
// font, are not.
TEST(CjkFontFaces, ListsTheFacesThatHoldHanzi) {
    TempWorkingDir dir;
    const BdfGlyph ahUnicode{0x554A, 16, 16, 16, 0, -2, fonts_test::ahArt()};
    const BdfGlyph ahGb2312{0x3021, 16, 16, 16, 0, -2, fonts_test::ahArt()};
    const BdfGlyph letter{0x41, 8, 6, 6, 1, 0, letterArt()};
    writeText("unicode.bdf", fonts_test::bdfFont("ISO10646", "1", 16, 14, 2, {letter, ahUnicode}));
    writeText("gb2312.bdf", fonts_test::bdfFont("GB2312.1980", "0", 12, 10, 2, {ahGb2312}));
    writeText("big5.bdf",
              fonts_test::bdfFont("Big5.ETen", "0", 16, 14, 2, {{0xA4A4, 16, 16, 16, 0, -2, fonts_test::ahArt()}}));
    writeText("letters.bdf", fonts_test::bdfFont("ISO10646", "1", 16, 14, 2, {letter}));
    writeText("no-font.bdf", "not a font\n");
    const std::string here = dir.path().string() + "/";
    const std::vector<InstalledFont> fonts = {
        {"Test Song", "Regular", here + "unicode.bdf", 0},    {"测试宋", "Regular", here + "unicode.bdf", 0},
        {"Test GB", "Medium", here + "gb2312.bdf", 0},        {"Test Big5", "Medium", here + "big5.bdf", 0},
        {"Test Letters", "Regular", here + "letters.bdf", 0}, {"Test Nothing", "", here + "no-font.bdf", 0},
    };
    const std::vector<CjkFontFace> faces = cjkFontFaces(fonts);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0].font.family, "Test Big5");
    EXPECT_EQ(faces[1].font.family, "Test GB");
    EXPECT_EQ(faces[1].strikes, std::vector<int>{12});
    EXPECT_EQ(faces[2].font.family, "Test Song");
    EXPECT_EQ(faces[2].otherNames, std::vector<std::string>{"测试宋"});
    EXPECT_EQ(faces[2].strikes, std::vector<int>{16});
}

// A path, a .hex name and the name of a file in the working directory are the file as given,
// even a missing one (whose opening then fails as it always has); a name no font has is refused.
TEST(SourceFont, PathsAreTakenAsGiven) {
    TempWorkingDir dir;
    writeText("here.bdf", "x");
    for (const std::string typed : {"here.bdf", "./here.bdf", "/no/such/font.ttf", "any.hex"}) {
        const SourceFontChoice found = findSourceFont(typed, 16);
        EXPECT_EQ(found.path, typed);
        EXPECT_FALSE(found.faceIndex);
        EXPECT_TRUE(found.error.empty()) << found.error;
    }
    const SourceFontChoice refused = findSourceFont("absent.ttf", 16);
    EXPECT_TRUE(refused.path.empty());
    EXPECT_EQ(refused.error.rfind("absent.ttf: No such file or directory, and no installed font is named", 0), 0u)
        << refused.error;
}

// ---------------------------------------------------------------- this machine's fonts

bool hasFace(const std::vector<InstalledFont>& fonts, const std::string& family, const std::string& path, int face) {
    return std::any_of(fonts.begin(), fonts.end(), [&](const InstalledFont& font) {
        return font.family == family && font.path == path && font.faceIndex == face;
    });
}

// The listing has the outline fonts by family and face, WenQuanYi's bitmap files that a
// configuration leaves visible, and the GB2312 bitmap fonts that fontconfig cannot read.
TEST(InstalledFonts, ListTheDebianFontsTheBuildUses) {
    for (const char* path : {kUming, kSungtiL, kWqy12, fonts_test::kGuob16}) REQUIRE_FONT(path);
    const std::vector<InstalledFont> fonts = installedFonts();
    EXPECT_TRUE(hasFace(fonts, "AR PL UMing CN", kUming, 0));
    EXPECT_TRUE(hasFace(fonts, "AR PL UMing TW", kUming, 2));
    EXPECT_TRUE(hasFace(fonts, "AR PL SungtiL GB", kSungtiL, 0));
    EXPECT_TRUE(hasFace(fonts, "WenQuanYi Bitmap Song", kWqy12, 0));
    EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                            [](const InstalledFont& font) { return font.path == fonts_test::kGuob16; }));
}

// By name, the machine's fonts give the face asked for and, of WenQuanYi's files, the one of the
// size drawn (where fontconfig's best match for 16 px is the 13-px file); an unknown name is
// refused, never replaced.
TEST(InstalledFonts, NamesFindTheirFaces) {
    for (const char* path : {kUming, kWqy12}) REQUIRE_FONT(path);
    struct Expected {
        const char* typed;
        int pixels;
        const char* path;
        std::optional<long> face;
    };
    for (const Expected& e :
         {Expected{"WenQuanYi Bitmap Song", 16, kWqy12, 0}, Expected{"WenQuanYi Bitmap Song", 12, kWqy9, 0},
          Expected{"AR PL UMing TW", 16, kUming, 2}, Expected{"ar pl uming hk:Light", 12, kUming, 1},
          Expected{"uming.ttc", 16, kUming, std::nullopt}}) {
        const SourceFontChoice found = findSourceFont(e.typed, e.pixels);
        EXPECT_EQ(found.path, e.path) << e.typed << ": " << found.error;
        EXPECT_EQ(found.faceIndex, e.face) << e.typed;
    }
    const SourceFontChoice refused = findSourceFont("SimSun", 16);
    EXPECT_TRUE(refused.path.empty());
    EXPECT_EQ(refused.error.rfind("no installed font is named \"SimSun\"; the nearest are: ", 0), 0u) << refused.error;
}

// The CJK list has UMing's four faces with their 11- to 16-px strikes, SungtiL with none,
// WenQuanYi's 16-px file, and taipei16, a Big5 font that names its charset only in its XLFD name.
TEST(InstalledFonts, CjkListHasTheStrikes) {
    for (const char* path : {kUming, kSungtiL, kWqy12, kTaipei16}) REQUIRE_FONT(path);
    const std::vector<CjkFontFace> faces = installedCjkFontFaces();
    const auto find = [&faces](const std::string& path, int face) {
        return std::find_if(faces.begin(), faces.end(),
                            [&](const CjkFontFace& f) { return f.font.path == path && f.font.faceIndex == face; });
    };
    for (int face = 0; face < 4; ++face) {
        const auto uming = find(kUming, face);
        ASSERT_NE(uming, faces.end()) << face;
        EXPECT_EQ(uming->strikes, (std::vector<int>{11, 12, 13, 14, 15, 16}));
    }
    ASSERT_NE(find(kSungtiL, 0), faces.end());
    EXPECT_TRUE(find(kSungtiL, 0)->strikes.empty());
    ASSERT_NE(find(kWqy12, 0), faces.end());
    EXPECT_EQ(find(kWqy12, 0)->strikes, std::vector<int>{16});
    EXPECT_NE(find(kTaipei16, 0), faces.end());
}

}  // namespace
