// Turning typed text and index ranges into glyphs, and what the selection refuses.

#include <gtest/gtest.h>

#include "cli/export_selection.h"
#include "support/case_name.h"

namespace {

struct TypedCase {
    const char* name;
    // The characters as UTF-8 bytes; the refused cases below count by character, not by byte.
    std::string text;  // UTF-8
    // One expected pick per character, in input order, so codes, fields and the picks all line up
    // by index.
    std::vector<GlyphCode> codes;
    // For a Chs16 glyph the two GB2312 bytes with a trailing 0; for an Asc16 glyph the byte itself
    // followed by two zeros.
    std::vector<CharBuffer> fields;
};

class TypedText : public testing::TestWithParam<TypedCase> {};

// Each character picks the glyph the dialog shows when it is typed, and carries its GB2312 bytes.
TEST_P(TypedText, PicksGlyphsAsTheDialog) {
    const TypedCase& c = GetParam();
    const TextPicks typed = picksFromText(c.text);
    ASSERT_EQ(typed.error, "");
    // ASSERT rather than EXPECT, so the loop never indexes picks past its end when the counts
    // differ.
    ASSERT_EQ(typed.picks.size(), c.codes.size());
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
        EXPECT_EQ(typed.picks[i].kind, c.codes[i].kind) << i;
        EXPECT_EQ(typed.picks[i].index, c.codes[i].index) << i;
        EXPECT_EQ(typed.picks[i].character, c.fields[i]) << i;
    }
}

// Each Chs16 index is row * 94 + cell, with both bytes 0xA1 above them. For example 1410 = 15 * 94
// + 0 gives 0xB0 0xA1, and 86 * 94 + 93 gives 0xF7 0xFE. Space and tab stay Asc16 at their byte
// values, and empty text gives no picks and no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedText,
    testing::Values(TypedCase{"Letter", "A", {{FontKind::Asc16, 65}}, {{'A', 0, 0}}},
                    TypedCase{"Hanzi", "啊", {{FontKind::Chs16, 1410}}, {{0xB0, 0xA1, 0}}},
                    TypedCase{"LastRowLastCell", "齄", {{FontKind::Chs16, 86 * 94 + 93}}, {{0xF7, 0xFE, 0}}},
                    TypedCase{"FullWidthLetter", "Ａ", {{FontKind::Chs16, 2 * 94 + 32}}, {{0xA3, 0xC1, 0}}},
                    TypedCase{"PinyinVowel", "é", {{FontKind::Chs16, 7 * 94 + 5}}, {{0xA8, 0xA6, 0}}},
                    TypedCase{
                        "MixedInOrder",
                        "a啊 \t",
                        {{FontKind::Asc16, 97}, {FontKind::Chs16, 1410}, {FontKind::Asc16, 32}, {FontKind::Asc16, 9}},
                        {{'a', 0, 0}, {0xB0, 0xA1, 0}, {' ', 0, 0}, {'\t', 0, 0}}},
                    TypedCase{"Empty", "", {}, {}}),
    CaseName());

struct RefusedCase {
    const char* name;
    std::string text;
    std::string messagePart;
};

class RefusedText : public testing::TestWithParam<RefusedCase> {};

// The first character without a glyph is named with its place, and nothing is picked.
TEST_P(RefusedText, NamesTheCharacter) {
    // Only part of the message is matched, so the tests hold whatever text precedes or follows it.
    const TextPicks typed = picksFromText(GetParam().text);
    EXPECT_TRUE(typed.picks.empty());
    EXPECT_NE(typed.error.find(GetParam().messagePart), std::string::npos) << typed.error;
}

// The place counts characters from 1, so in "ab😀c" the four-byte emoji is character 3, and in
// "A\xC3(" the lone lead byte makes character 2 fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedText,
    testing::Values(RefusedCase{"Emoji", "ab😀c", "character 3 of \"ab😀c\", \"😀\" (U+1F600), has no GB2312 code"},
                    RefusedCase{"Euro", "€", "character 1 of \"€\", \"€\" (U+20AC)"},
                    RefusedCase{"GbkOnlyHanzi", "啊丂", "character 2 of \"啊丂\", \"丂\" (U+4E02)"},
                    RefusedCase{"BrokenSequence", "A\xC3(", "character 2 of \"A\xC3(\" is not valid UTF-8"},
                    RefusedCase{"Truncated", "\xE5\x95", "character 1 of \"\xE5\x95\" is not valid UTF-8"},
                    RefusedCase{"Surrogate", "\xED\xA0\x80", "is not valid UTF-8"},
                    RefusedCase{"Overlong", "\xC1\x81", "is not valid UTF-8"}),
    CaseName());

struct RangeCase {
    const char* name;
    std::string text;
    std::optional<IndexRange> range;
    std::string messagePart;
};

class RangeArgument : public testing::TestWithParam<RangeCase> {};

// Ranges by font and index, and the reason each malformed one is refused.
TEST_P(RangeArgument, Parses) {
    const RangeCase& c = GetParam();
    const ParsedRange parsed = parseRange(c.text);
    // Comparing has_value first means range is only dereferenced below when both sides hold one;
    // on mismatch the parser's error is printed.
    ASSERT_EQ(parsed.range.has_value(), c.range.has_value()) << parsed.error;
    if (c.range) {
        EXPECT_EQ(parsed.range->kind, c.range->kind);
        EXPECT_EQ(parsed.range->first, c.range->first);
        EXPECT_EQ(parsed.range->last, c.range->last);
    } else {
        // Every refusal is prefixed with `bad range "<text>": `, so the prefix is checked together
        // with the reason.
        EXPECT_NE(parsed.error.find("bad range \"" + c.text + "\": " + c.messagePart), std::string::npos)
            << parsed.error;
    }
}

// Hex digits and the 0x prefix are accepted in either case: 0x582 = 1410 and 0x5DF = 1503. Indices
// are 32-bit: 4294967295 parses and 4294967296 does not. "asc16:-3" fails on its empty FIRST.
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
                    RangeCase{"Negative", "asc16:-3", std::nullopt, "\"\" is not an index"},
                    RangeCase{"BareHexPrefix", "asc16:0x-1", std::nullopt, "\"0x\" is not an index"},
                    RangeCase{"Overflow", "chs16:4294967296", std::nullopt, "\"4294967296\" is not an index"}),
    CaseName());

// A range's glyphs are named as the field names them after a scroll: Asc16 with a space.
TEST(RangePicks, NameEachGlyphAsTheField) {
    // Asc16 range picks carry a space after the byte, unlike typed picks, which end in zeros.
    const std::vector<GlyphPick> ascii = picksFromRange(IndexRange{FontKind::Asc16, 64, 65});
    ASSERT_EQ(ascii.size(), 2u);
    EXPECT_EQ(ascii[1].index, 65u);
    EXPECT_EQ(ascii[1].character, (CharBuffer{'A', ' ', 0}));
    // An index past the code space yields a pick whose character is all zeros.
    const std::vector<GlyphPick> last = picksFromRange(IndexRange{FontKind::Chs16, 0xFFFFFFFFu, 0xFFFFFFFFu});
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].character, (CharBuffer{0, 0, 0}));
}

// Empty GB2312 positions come in stretches: the end of row A9 through row AF, the last cells of
// row D7, everything from row F8 on and past the code space.
TEST(RangePicks, FindsPositionsWithoutCharacter) {
    // Turns the returned IndexRanges into plain pairs so whole run lists compare with EXPECT_EQ.
    const auto runs = [](std::uint32_t first, std::uint32_t last) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        for (const IndexRange& run : positionsWithoutCharacter(IndexRange{FontKind::Chs16, first, last}))
            found.emplace_back(run.first, run.last);
        return found;
    };
    using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // 752 = 8 * 94, so cells 0 to 2 of row 8 are empty; 831 = 8 * 94 + 79, and the run ends at
    // 1409, just before row 15.
    EXPECT_EQ(runs(752, 1410), (Runs{{752, 754}, {831, 1409}}));
    EXPECT_EQ(runs(54 * 94 + 0x57, 54 * 94 + 0x5D), (Runs{{54 * 94 + 0x59, 54 * 94 + 0x5D}}));
    // 87 * 94 = 8178, the start of row 87 (byte 0xF8); from there every index up to the requested
    // 9000 is empty.
    EXPECT_EQ(runs(8000, 9000), (Runs{{87 * 94, 9000}}));
    EXPECT_TRUE(runs(1410, 5000).empty());
    // Asc16 positions are never reported as empty.
    EXPECT_TRUE(positionsWithoutCharacter(IndexRange{FontKind::Asc16, 0, 255}).empty());
}

}  // namespace
