// The text's glyphs without a toolkit: which open font and index each character takes, why one
// takes none, the selection it makes, and the preview drawn at a panel's width.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/edit_text.h"
#include "editor/font_editor.h"
#include "editor/text_preview.h"
#include "support/case_name.h"

namespace {

// A font held in memory only, all paper: `glyphs` glyphs of `format`.
FontDocument blankFont(const FontFormat& format, std::uint32_t glyphs) {
    FontDocument font;
    font.format = format;
    font.bytes.assign(std::size_t{glyphs} * glyphBytes(format), 0);
    return font;
}

constexpr FontFormat kHanzi24{24, 24, GlyphStorage::Rows, CharacterSet::Gb2312};
constexpr FontFormat kAscii24{12, 24, GlyphStorage::Rows, CharacterSet::SingleByte, 0, 0, 0x00, 256};
// Hanzi from row B0, as some files keep them apart from the symbols, and the symbols' rows A1-A9.
constexpr FontFormat kHanziFromB0{16, 16, GlyphStorage::Rows, CharacterSet::Gb2312, 0xB0, 0xF7};
constexpr FontFormat kSymbols16{16, 16, GlyphStorage::Rows, CharacterSet::Gb2312, 0xA1, 0xA9};

// The open fonts a case can name, by letter.
struct OpenFonts {
    FontDocument chs16 = blankFont(kChs16Format, kChs16CodeCount);
    FontDocument asc16 = blankFont(kAsc16Format, 256);
    FontDocument hanzi24 = blankFont(kHanzi24, kChs16CodeCount);
    FontDocument ascii24 = blankFont(kAscii24, 256);
    FontDocument hanziFromB0 = blankFont(kHanziFromB0, (0xF7 - 0xB0 + 1) * 94);
    FontDocument symbols16 = blankFont(kSymbols16, 9 * 94);
    // chs16 cut short after row AF: its hanzi are past its end.
    FontDocument shortChs16 = blankFont(kChs16Format, 15 * 94);

    std::vector<const FontDocument*> list(const std::string& letters) const {
        const std::map<char, const FontDocument*> byLetter{{'C', &chs16},     {'a', &asc16},       {'H', &hanzi24},
                                                           {'b', &ascii24},   {'B', &hanziFromB0}, {'S', &symbols16},
                                                           {'s', &shortChs16}};
        std::vector<const FontDocument*> fonts;
        for (const char letter : letters) fonts.push_back(byLetter.at(letter));
        return fonts;
    }
};

// What a character takes: "font:index", or the missing line the user reads.
std::vector<std::string> described(const TextGlyphs& glyphs) {
    std::vector<std::string> lines;
    for (const TextGlyph& glyph : glyphs.characters)
        lines.push_back(hasGlyph(glyph) ? std::to_string(glyph.font) + ":" + std::to_string(glyph.index)
                                        : missingGlyphText(glyph, glyphs.height));
    return lines;
}

// chs16 indexes of the characters the cases use.
const std::string kWen = std::to_string(chs16IndexOf(0xCE, 0xC2));  // 温
const std::string kDu = std::to_string(chs16IndexOf(0xB6, 0xC8));   // 度
const std::string kShe = std::to_string(chs16IndexOf(0xC9, 0xE8));  // 设

struct PickCase {
    const char* name;
    const char* fonts;  // letters of OpenFonts::list, in tab order
    int preferred;      // the current tab, -1 for none
    const char* text;
    bool eachOnce;
    std::vector<std::string> expected;
};

class TextPicks : public testing::TestWithParam<PickCase> {
protected:
    OpenFonts fonts;
};

TEST_P(TextPicks, EachCharacterTakesItsFontAndIndexOrSaysWhyNone) {
    const PickCase& c = GetParam();
    const std::optional<std::size_t> preferred =
        c.preferred < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(c.preferred));
    EXPECT_EQ(described(pickTextGlyphs(c.text, fonts.list(c.fonts), preferred, c.eachOnce)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextPicks,
    testing::Values(
        PickCase{"HanziAndAsciiOfTheSameHeight", "aC", -1, "温度A", false, {"1:" + kWen, "1:" + kDu, "0:65"}},
        PickCase{"AsciiOf16RefusedBeside24DotHanzi",
                 "Ha",
                 -1,
                 "温A",
                 false,
                 {"0:" + kWen, "A U+0041: no 24-dot ASCII font open"}},
        PickCase{"AsciiOf24TakenBeside24DotHanzi", "Hab", -1, "温A", false, {"0:" + kWen, "2:65"}},
        PickCase{"TheCurrentGb2312FontSetsTheHeight", "CaHb", 2, "温A", false, {"2:" + kWen, "3:65"}},
        PickCase{"AsTyped", "Ca", -1, "设设 ", false, {"0:" + kShe, "0:" + kShe, "1:32"}},
        PickCase{"EachOnce", "Ca", -1, "设A设A", true, {"0:" + kShe, "1:65"}},
        PickCase{"NoGb2312Code", "Ca", -1, "ä😀", false, {"ä U+00E4: no GB2312 code", "😀 U+1F600: no GB2312 code"}},
        PickCase{"PastTheFontsEnd", "sa", -1, "温", false, {"温 U+6E29: no open 16-dot font holds it"}},
        PickCase{"SymbolsFromAnotherFontOfTheHeight",
                 "BS",
                 -1,
                 "温，",
                 false,
                 {"0:" + std::to_string((0xCE - 0xB0) * 94 + (0xC2 - 0xA1)),
                  "1:" + std::to_string((0xA3 - 0xA1) * 94 + (0xAC - 0xA1))}},
        PickCase{"NoFontOpen", "", -1, "温", false, {"温 U+6E29: no font open"}},
        PickCase{"TheOtherFormOfATwoFormCode",
                 "C",
                 -1,
                 "\u00B7\u30FB",
                 false,
                 {"0:" + std::to_string(chs16IndexOf(0xA1, 0xA4)), "0:" + std::to_string(chs16IndexOf(0xA1, 0xA4))}}),
    CaseName());

// The arrays and the preview take only the glyphs found, each with its character, in text order.
TEST(TextGlyphsFound, LeaveOutTheMissingAndKeepTheOrder) {
    OpenFonts fonts;
    const TextGlyphs glyphs = pickTextGlyphs("度ä温A", fonts.list("Ca"), std::nullopt, false);
    const std::vector<TextGlyph> found = foundTextGlyphs(glyphs);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].character, "度");
    EXPECT_EQ(found[1].character, "温");
    EXPECT_EQ(found[2].character, "A");
    EXPECT_EQ(found[1].at, std::string("度ä").size());
    EXPECT_EQ(textIndexesIn(glyphs, 0),
              (std::vector<std::uint32_t>{chs16IndexOf(0xB6, 0xC8), chs16IndexOf(0xCE, 0xC2)}));
    EXPECT_EQ(textIndexesIn(glyphs, 1), (std::vector<std::uint32_t>{'A'}));
    EXPECT_EQ(textSourcesText(glyphs, {"HZK16", "ASC16"}), "度温: HZK16 · A: ASC16");
}

// The spaces of a text stay visible in the line of sources: alone, first or between characters.
TEST(TextSourcesLine, ShowsSpaces) {
    OpenFonts fonts;
    const std::pair<const char*, const char*> cases[] = {
        {"温度 设置", "温度设置: HZK16 · \u2423: ASC16"},
        {" A温", "\u2423A: ASC16 · 温: HZK16"},
        {"温 A B", "温: HZK16 · \u2423A\u2423B: ASC16"},
    };
    for (const auto& [text, line] : cases) {
        const TextGlyphs glyphs = pickTextGlyphs(text, fonts.list("Ca"), std::nullopt, false);
        EXPECT_EQ(textSourcesText(glyphs, {"HZK16", "ASC16"}), line) << text;
    }
}

// The text's glyphs become the font's selection; the first is current and scrolled into view.
TEST(TextSelection, SelectsTheGlyphsAndShowsTheFirst) {
    FontEditor editor = makeFontEditor(blankFont(kChs16Format, kChs16CodeCount));
    setGridViewSize(editor, 400, 300);
    const std::vector<std::uint32_t> indexes{chs16IndexOf(0xD6, 0xC3), chs16IndexOf(0xB6, 0xC8)};  // 置度
    selectGlyphs(editor, indexes);
    EXPECT_EQ(selectedGlyphs(editor), (std::vector<std::uint32_t>{indexes[1], indexes[0]}));
    EXPECT_EQ(editor.current, indexes[0]);
    const Rect cell = gridCellRect(editor, indexes[0]);
    EXPECT_GE(cell.top, 0);
    EXPECT_LE(cell.bottom, 300);

    selectGlyphs(editor, {});  // a text with none of this font's glyphs leaves it as it was
    EXPECT_EQ(editor.current, indexes[0]);
    EXPECT_EQ(selectedGlyphs(editor).size(), 2u);
}

// A font of three 4 x 4 glyphs, A B C, each with one ink dot where the test can find it: A its
// top-left, B its top-right, C its bottom-left.
FontDocument threeGlyphFont() {
    const FontFormat format{4, 4, GlyphStorage::Rows, CharacterSet::SingleByte, 0, 0, 'A', 3};
    FontDocument font = blankFont(format, 3);
    font.bytes = {0x80, 0, 0, 0,      // A
                  0x10, 0, 0, 0,      // B
                  0,    0, 0, 0x80};  // C
    return font;
}

constexpr std::uint32_t kInk = 0xFFF4F8FF, kPaper = 0xFF1C3FD0;

struct Preview {
    FontDocument font = threeGlyphFont();
    std::vector<const FontDocument*> fonts{&font};
    TextGlyphs glyphs;
    TextPreviewLayout layout;
    std::vector<std::uint32_t> pixels;
    PixelTarget target{};

    Preview(const char* text, int wrapWidth, int zoom) {
        glyphs = pickTextGlyphs(text, fonts, std::nullopt, false);
        layout = layoutTextPreview(glyphs, fonts, wrapWidth);
        pixels.assign(static_cast<std::size_t>(layout.width * zoom * layout.height * zoom), 0);
        target = {pixels.data(), layout.width * zoom, layout.width * zoom, layout.height * zoom};
        drawTextPreview(layout, glyphs, fonts, {zoom, kInk, kPaper}, target);
    }
    std::uint32_t at(int x, int y) const { return target.row(y)[x]; }
};

// "ABCA" at a 10-dot panel: A B on the first line, C A on the second; each dot 2 x 2 pixels.
TEST(TextPreview, WrapsAtThePanelWidthInItsColours) {
    const Preview preview("ABCA", 10, 2);
    EXPECT_EQ(preview.layout.width, 10);
    EXPECT_EQ(preview.layout.height, 8);
    EXPECT_EQ(preview.at(0, 0), kInk);  // A's dot (0, 0)
    EXPECT_EQ(preview.at(1, 1), kInk);
    EXPECT_EQ(preview.at(2, 0), kPaper);
    EXPECT_EQ(preview.at(14, 0), kInk);    // B from dot 4: its dot (3, 0)
    EXPECT_EQ(preview.at(0, 14), kInk);    // C on the second line: its dot (0, 3)
    EXPECT_EQ(preview.at(8, 8), kInk);     // A again beside it
    EXPECT_EQ(preview.at(19, 0), kPaper);  // the panel past B
    int ink = 0;
    for (const std::uint32_t pixel : preview.pixels) ink += pixel == kInk;
    EXPECT_EQ(ink, 4 * 4);
}

// Without a width the text stays in one row; a character with no glyph takes no room.
TEST(TextPreview, OneRowAndNoRoomForTheMissing) {
    const Preview preview("AäB", 0, 1);
    EXPECT_EQ(preview.layout.width, 8);
    EXPECT_EQ(preview.layout.height, 4);
    EXPECT_EQ(preview.at(7, 0), kInk);  // B right after A
}

// A point of the preview leads to the character whose glyph is there.
TEST(TextPreview, PointLeadsToTheCharacter) {
    const Preview preview("AäBC", 10, 2);  // A B on the first line, C on the second
    EXPECT_EQ(textPreviewCharacterAt(preview.layout, 2, 1, 1), 0u);
    EXPECT_EQ(textPreviewCharacterAt(preview.layout, 2, 9, 7), 2u);  // B, the text's third character
    EXPECT_EQ(textPreviewCharacterAt(preview.layout, 2, 3, 9), 3u);
    EXPECT_EQ(textPreviewCharacterAt(preview.layout, 2, 17, 1), std::nullopt);  // the panel past B
    EXPECT_EQ(textPreviewCharacterAt(preview.layout, 2, 9, 9), std::nullopt);   // past C
    EXPECT_EQ(textPreviewCharacterAt(preview.layout, 2, -1, 0), std::nullopt);
}

// A glyph wider than the panel has a line to itself and is cut at the panel's edge.
TEST(TextPreview, AGlyphWiderThanThePanelIsCut) {
    const Preview preview("BA", 3, 1);
    EXPECT_EQ(preview.layout.width, 3);
    EXPECT_EQ(preview.layout.height, 8);
    EXPECT_EQ(preview.at(0, 4), kInk);                                // A on the second line
    for (int x = 0; x < 3; ++x) EXPECT_EQ(preview.at(x, 0), kPaper);  // B's dot (3, 0) is cut off
}

}  // namespace
