// Turning typed text and index ranges into glyphs, and what the selection refuses.

#include <gtest/gtest.h>

#include <cstdio>

#include "core/gb2312_forms.h"
#include "karunel-export/export_platform.h"
#include "karunel-export/export_selection.h"
#include "karunel-export/export_text.h"
#include "support/case_name.h"

namespace {

// One typed-text case: codes and fields run in parallel, with one entry for each character of
// text, and name labels the instance.
struct TypedCase {
    const char* name;
    std::string text;  // UTF-8
    std::vector<GlyphCode> codes;
    // Each CharBuffer holds the character's bytes followed by zeros: one ASCII byte or the two
    // GB2312 bytes, as the cases below spell out.
    std::vector<CharBuffer> fields;
};

// gtest prints a parameter through this overload, so a failing instance is reported by its name
// rather than as a dump of its fields.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedText : public testing::TestWithParam<TypedCase> {};

// Each character picks the glyph the dialog shows when it is typed, and carries its GB2312 bytes.
TEST_P(TypedText, PicksGlyphsAsTheDialog) {
    const TypedCase& c = GetParam();
    const TextPicks typed = picksFromText(c.text);
    // The error is checked first: a refusal leaves picks empty, and the size check alone would
    // then only report a count.
    ASSERT_EQ(typed.error, "");
    ASSERT_EQ(typed.picks.size(), c.codes.size());
    // The << i streams the position of a mismatching character into the failure message.
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
        EXPECT_EQ(typed.picks[i].kind, c.codes[i].kind) << i;
        EXPECT_EQ(typed.picks[i].index, c.codes[i].index) << i;
        EXPECT_EQ(typed.picks[i].character, c.fields[i]) << i;
    }
}

// A GB2312 code gives the index (first byte - 0xA1) * 94 + (second byte - 0xA1). 啊 is B0 A1, so 15
// * 94 + 0 = 1410; 齄 is F7 FE, so 86 * 94 + 93; Ａ is A3 C1, so 2 * 94 + 32. Space and tab stay
// Asc16 at their ASCII values.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedText,
    testing::Values(
        TypedCase{"Letter", "A", {{FontKind::Asc16, 65}}, {{'A', 0, 0}}},
        TypedCase{"Hanzi", "啊", {{FontKind::Chs16, 1410}}, {{0xB0, 0xA1, 0}}},
        TypedCase{"LastRowLastCell", "齄", {{FontKind::Chs16, 86 * 94 + 93}}, {{0xF7, 0xFE, 0}}},
        TypedCase{"FullWidthLetter", "Ａ", {{FontKind::Chs16, 2 * 94 + 32}}, {{0xA3, 0xC1, 0}}},
        TypedCase{"PinyinVowel", "é", {{FontKind::Chs16, 7 * 94 + 5}}, {{0xA8, 0xA6, 0}}},
        // Code page 936's form and glibc's: both are the same GB2312 code.
        TypedCase{"MiddleDotBothForms",
                  "·・",
                  {{FontKind::Chs16, 3}, {FontKind::Chs16, 3}},
                  {{0xA1, 0xA4, 0}, {0xA1, 0xA4, 0}}},
        TypedCase{
            "DashBothForms", "—―", {{FontKind::Chs16, 9}, {FontKind::Chs16, 9}}, {{0xA1, 0xAA, 0}, {0xA1, 0xAA, 0}}},
        TypedCase{"MixedInOrder",
                  "a啊 \t",
                  {{FontKind::Asc16, 97}, {FontKind::Chs16, 1410}, {FontKind::Asc16, 32}, {FontKind::Asc16, 9}},
                  {{'a', 0, 0}, {0xB0, 0xA1, 0}, {' ', 0, 0}, {'\t', 0, 0}}},
        TypedCase{"Empty", "", {}, {}}),
    CaseName());

// charset is passed to picksFromText with the text and is named in the invalid-byte message, as
// the GB18030 case shows.
struct RefusedCase {
    const char* name;
    std::string text;
    std::string charset;  // where the text came from
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedText : public testing::TestWithParam<RefusedCase> {};

// The first character without a glyph is named with its place and the text around it (all of a
// short text), bytes that did not decode as \xNN, and nothing is picked.
TEST_P(RefusedText, NamesTheCharacter) {
    const TextPicks typed = picksFromText(GetParam().text, GetParam().charset);
    // A refusal is all or nothing: no pick is kept, not even for the characters before the bad
    // one.
    EXPECT_TRUE(typed.picks.empty());
    EXPECT_EQ(typed.error, GetParam().message + "; nothing was written");
}

// 20 letters a-t with `middle` after the tenth.
std::string lettersAround(const std::string& middle) { return "abcdefghij" + middle + "klmnopqrst"; }

// Characters are counted from 1, and an emoji counts as one. The 21-character texts are cut to 8
// characters on each side of the bad one, with ... where text was dropped, and they say "of 21
// in". The 17-character text (8 + 1 + 8) is shown whole. Undecodable bytes appear as \xNN and get
// no U+ code.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedText,
    testing::Values(
        RefusedCase{"Emoji", "ab😀c", "UTF-8", "character 3 of \"ab😀c\", \"😀\" (U+1F600), has no GB2312 code"},
        RefusedCase{"Euro", "€", "UTF-8", "character 1 of \"€\", \"€\" (U+20AC), has no GB2312 code"},
        RefusedCase{"GbkOnlyHanzi", "啊丂", "UTF-8", "character 2 of \"啊丂\", \"丂\" (U+4E02), has no GB2312 code"},
        RefusedCase{"BrokenSequence", "A\xC3(", "UTF-8", "character 2 of \"A\\xC3(\" is not valid UTF-8"},
        RefusedCase{"Truncated", "\xE5\x95", "UTF-8", "character 1 of \"\\xE5\\x95\" is not valid UTF-8"},
        RefusedCase{"Surrogate", "\xED\xA0\x80", "UTF-8", "character 1 of \"\\xED\\xA0\\x80\" is not valid UTF-8"},
        RefusedCase{"Overlong", "\xC1\x81", "UTF-8", "character 1 of \"\\xC1\\x81\" is not valid UTF-8"},
        RefusedCase{"NamesTheCharset", "A\xFF", "GB18030", "character 2 of \"A\\xFF\" is not valid GB18030"},
        RefusedCase{"LongTextMiddle", lettersAround("😀"), "UTF-8",
                    "character 11 of 21 in \"...cdefghij😀klmnopqr...\", \"😀\" (U+1F600), has no GB2312 code"},
        RefusedCase{"LongTextStart", "😀" + lettersAround(""), "UTF-8",
                    "character 1 of 21 in \"😀abcdefgh...\", \"😀\" (U+1F600), has no GB2312 code"},
        RefusedCase{"LongTextEnd", lettersAround("") + "😀", "UTF-8",
                    "character 21 of 21 in \"...mnopqrst😀\", \"😀\" (U+1F600), has no GB2312 code"},
        RefusedCase{"LongTextBadByte", lettersAround("\xFF"), "UTF-8",
                    "character 11 of 21 in \"...cdefghij\\xFFklmnopqr...\" is not valid UTF-8"},
        RefusedCase{"LongestShownWhole", "abcdefgh😀ijklmnop", "UTF-8",
                    "character 9 of \"abcdefgh😀ijklmnop\", \"😀\" (U+1F600), has no GB2312 code"}),
    CaseName());

// range is empty when the text must be refused; messagePart is then the reason expected after the
// quoted text, and it is unused otherwise.
struct RangeCase {
    const char* name;
    std::string text;
    std::optional<IndexRange> range;
    std::string messagePart;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RangeArgument : public testing::TestWithParam<RangeCase> {};

// Ranges by font and index, and the reason each malformed one is refused.
TEST_P(RangeArgument, Parses) {
    const RangeCase& c = GetParam();
    const ParsedRange parsed = parseRange(c.text);
    // Streaming the parser's error makes an unexpected refusal show its reason.
    ASSERT_EQ(parsed.range.has_value(), c.range.has_value()) << parsed.error;
    if (c.range) {
        EXPECT_EQ(parsed.range->kind, c.range->kind);
        EXPECT_EQ(parsed.range->first, c.range->first);
        EXPECT_EQ(parsed.range->last, c.range->last);
    } else {
        // find is used rather than equality: the message only has to contain "bad range", the
        // quoted argument and the reason, so the words around them may vary.
        EXPECT_NE(parsed.error.find("bad range \"" + c.text + "\": " + c.messagePart), std::string::npos)
            << parsed.error;
    }
}

// Font names match in any case, and indices take decimal or 0x/0X hex: 0x582 = 1410 and 0x5DF =
// 1503. 4294967295, the top of 32 bits, is accepted, and one more is refused. A leading minus is
// named as a negative index, but "--3" yields the word "-".
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeArgument,
    testing::Values(RangeCase{"Decimal", "asc16:32-126", IndexRange{FontKind::Asc16, 32, 126}, ""},
                    RangeCase{"HexAnyCase", "CHS16:0x582-0X5DF", IndexRange{FontKind::Chs16, 1410, 1503}, ""},
                    RangeCase{"SingleIndex", "chs16:8835", IndexRange{FontKind::Chs16, 8835, 8835}, ""},
                    RangeCase{"Largest", "chs16:4294967295", IndexRange{FontKind::Chs16, 0xFFFFFFFFu, 0xFFFFFFFFu}, ""},
                    RangeCase{"NoFont", "32-126", std::nullopt, "expected asc16:FIRST-LAST"},
                    RangeCase{"UnknownFont", "gbk:1-2", std::nullopt, "\"gbk\" is not a font"},
                    RangeCase{"Backwards", "asc16:9-3", std::nullopt, "FIRST is above LAST"},
                    RangeCase{"NotANumber", "asc16:a-3", std::nullopt, "\"a\" is not an index"},
                    RangeCase{"NoLast", "asc16:1-", std::nullopt, "\"\" is not an index"},
                    RangeCase{"NegativeFirst", "chs16:-1", std::nullopt, "the index -1 is negative"},
                    RangeCase{"NegativeLast", "chs16:3--1", std::nullopt, "the index -1 is negative"},
                    RangeCase{"NegativeBoth", "asc16:-3-5", std::nullopt, "the index -3 is negative"},
                    RangeCase{"LoneMinus", "asc16:--3", std::nullopt, "\"-\" is not an index"},
                    RangeCase{"BareHexPrefix", "asc16:0x-1", std::nullopt, "\"0x\" is not an index"},
                    RangeCase{"Overflow", "chs16:4294967296", std::nullopt, "\"4294967296\" is not an index"}),
    CaseName());

// A range's glyphs are named as the field names them after a scroll: Asc16 with a space.
TEST(RangePicks, NameEachGlyphAsTheField) {
    // Asc16 range picks carry a space after the byte, unlike typed text, which gives 'A', 0, 0.
    const std::vector<GlyphPick> ascii = picksFromRange(IndexRange{FontKind::Asc16, 64, 65});
    ASSERT_EQ(ascii.size(), 2u);
    EXPECT_EQ(ascii[1].index, 65u);
    EXPECT_EQ(ascii[1].character, (CharBuffer{'A', ' ', 0}));
    // A range at the very top of 32 bits yields exactly one pick, so stepping from first to last
    // stops without wrapping. With no GB2312 code at that position, the character is all zeros.
    const std::vector<GlyphPick> last = picksFromRange(IndexRange{FontKind::Chs16, 0xFFFFFFFFu, 0xFFFFFFFFu});
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].character, (CharBuffer{0, 0, 0}));
}

// Empty GB2312 positions come in stretches: the end of row A9 through row AF, the last cells of
// row D7, everything from row F8 on and past the code space.
TEST(RangePicks, FindsPositionsWithoutCharacter) {
    // Collects the returned runs as pairs so that whole vectors can be compared; each run is one
    // contiguous first-to-last stretch.
    const auto runs = [](std::uint32_t first, std::uint32_t last) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        for (const IndexRange& run : positionsWithoutCharacter(IndexRange{FontKind::Chs16, first, last}))
            found.emplace_back(run.first, run.last);
        return found;
    };
    using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // 752 = 8 * 94 is the first cell of row A9, and cells 0-2 are empty. 831 = 752 + 79 starts the
    // empty tail, which runs through 1409 = 15 * 94 - 1, the last cell of row AF. Adjacent empty
    // rows merge into one run, and 1410 (啊) ends it.
    EXPECT_EQ(runs(752, 1410), (Runs{{752, 754}, {831, 1409}}));
    // Row D7 starts at 54 * 94. Starting the query at cell 0x57, only cells 0x59 to 0x5D are
    // empty, so the run is clipped to them.
    EXPECT_EQ(runs(54 * 94 + 0x57, 54 * 94 + 0x5D), (Runs{{54 * 94 + 0x59, 54 * 94 + 0x5D}}));
    // Row F8 starts at 87 * 94 = 8178. Positions past 94 * 94 = 8836 join the same run, which ends
    // where the query ends, at 9000.
    EXPECT_EQ(runs(8000, 9000), (Runs{{87 * 94, 9000}}));
    EXPECT_TRUE(runs(1410, 5000).empty());
    // Asc16 never reports empty positions, whatever the range.
    EXPECT_TRUE(positionsWithoutCharacter(IndexRange{FontKind::Asc16, 0, 255}).empty());
}

// Ranges of either font, possibly overlapping, and the single line expected for them; the line is
// empty when no position is empty.
struct SummaryCase {
    const char* name;
    std::vector<IndexRange> ranges;
    std::string summary;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class EmptyPositions : public testing::TestWithParam<SummaryCase> {};

// However many ranges select them, the empty positions come as one line: how many, which rows.
TEST_P(EmptyPositions, AreSummedUpInOneLine) {
    EXPECT_EQ(emptyPositionsSummary(GetParam().ranges), GetParam().summary);
}

constexpr std::uint32_t kRowD7 = 54 * 94;  // the row whose last five cells are empty

// Positions are counted once, however many ranges cover them. 900-1410 and 752-1000 cover
// 752-1410, whose empty positions are 752-754 and 831-1409: 3 + 579 = 582. Rows appear in hex,
// with consecutive rows joined by a dash. 8830-8840 spans 6 cells of row FE and 5 past the code
// space. 9000 to 0xFFFFFFFF counts 4294967296 - 9000 = 4294958296. A single position takes the
// singular wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyPositions,
    testing::Values(
        SummaryCase{"NoneEmpty", {{FontKind::Chs16, 1410, 5000}}, ""},
        SummaryCase{"Asc16HasNone", {{FontKind::Asc16, 0, 255}}, ""},
        SummaryCase{"OnePosition",
                    {{FontKind::Chs16, kRowD7 + 0x59, kRowD7 + 0x59}},
                    "1 chs16 position holds no GB2312 character (row 0xD7); it is exported as the font has it"},
        SummaryCase{"TailOfARow",
                    {{FontKind::Chs16, kRowD7 + 0x57, kRowD7 + 0x5D}},
                    "5 chs16 positions hold no GB2312 character (row 0xD7); they are exported as the font has them"},
        SummaryCase{"OverlappingRanges",
                    {{FontKind::Chs16, 900, 1410}, {FontKind::Chs16, 752, 1000}},
                    "582 chs16 positions hold no GB2312 character (rows 0xA9-0xAF); they are exported as the font "
                    "has them"},
        SummaryCase{"WholeFontRepeated",
                    {{FontKind::Chs16, 0, 8835},
                     {FontKind::Asc16, 0, 255},
                     {FontKind::Chs16, 0, 8835},
                     {FontKind::Chs16, 8000, 8835}},
                    "1391 chs16 positions hold no GB2312 character (rows 0xA2, 0xA4-0xAF, 0xD7, 0xF8-0xFE); they "
                    "are exported as the font has them"},
        SummaryCase{"PastTheCodeSpace",
                    {{FontKind::Chs16, 8830, 8840}},
                    "11 chs16 positions hold no GB2312 character (row 0xFE and past the GB2312 code space); they "
                    "are exported as the font has them"},
        SummaryCase{"UpToTheLastIndex",
                    {{FontKind::Chs16, 9000, 0xFFFFFFFFu}},
                    "4294958296 chs16 positions hold no GB2312 character (past the GB2312 code space); they are "
                    "exported as the font has them"}),
    CaseName());

// Parameterised over kGb2312Forms. Each entry gives a GB2312 row byte and cell byte and two code
// points that both map to it, a glibc one and a code page 936 one.
class TwoForms : public testing::TestWithParam<Gb2312Form> {};

// Either character of such a code turns into the code, alone or amid other text; the code
// turns into its code page 936 character.
TEST_P(TwoForms, BothGiveTheCode) {
    const Gb2312Form& form = GetParam();
    // The code as two raw bytes, row first.
    const std::string code{static_cast<char>(form.row), static_cast<char>(form.cell)};
    const std::string glibc = utf8FromCodePoint(form.glibc);
    const std::string codePage936 = utf8FromCodePoint(form.codePage936);
    EXPECT_EQ(gb2312FromUtf8(glibc), code);
    EXPECT_EQ(gb2312FromUtf8(codePage936), code);
    // Mixing both forms with ASCII and 啊 (B0 A1) checks that conversion works character by
    // character inside longer text.
    EXPECT_EQ(gb2312FromUtf8("a" + codePage936 + "啊" + glibc + "b"), "a" + code + "\xB0\xA1" + code + "b");
    // A single character without a code makes the whole conversion fail.
    EXPECT_EQ(gb2312FromUtf8(codePage936 + "😀"), std::nullopt);
    // Converting back from GB2312 always produces the code page 936 form.
    EXPECT_EQ(utf8FromGb2312(code), codePage936);
    EXPECT_EQ(utf8FromGb2312("a" + code + "\xB0\xA1"), "a" + codePage936 + "啊");
}

// Each instance is named by its code in four hex digits, such as A1A4 for the middle dot, which
// fits the 8-byte buffer with its terminator.
INSTANTIATE_TEST_SUITE_P(Codes, TwoForms, testing::ValuesIn(kGb2312Forms),
                         [](const testing::TestParamInfo<Gb2312Form>& row) {
                             char name[8];
                             std::snprintf(name, sizeof name, "%02X%02X", row.param.row, row.param.cell);
                             return std::string(name);
                         });

}  // namespace
