// Typed bytes to (font, index) and back.

#include <gtest/gtest.h>

#include "support/case_name.h"

#include "core/char_codes.h"

namespace {

// One typed field and the glyph it should select; `text` holds the field's bytes, with a zero
// ending the text.
struct TypedCase {
    const char* name;
    CharBuffer text;
    FontKind kind;
    std::uint32_t index;
};

class CodeFromText : public testing::TestWithParam<TypedCase> {};

// Each typed text selects the font and index a user of the tool expects.
TEST_P(CodeFromText, PicksFontAndIndex) {
    const TypedCase& c = GetParam();
    // Both bytes at A1 or above select Chs16 at (lead - 0xA1) * 94 + (trail - 0xA1): B0 A1 gives
    // 15 * 94 + 0 = 1410, and FF FF gives 94 * 94 + 94 = 8930. Otherwise the first byte alone is
    // the Asc16 index.
    const std::optional<GlyphCode> code = codeFromText(c.text);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->kind, c.kind);
    EXPECT_EQ(code->index, c.index);
}

// A0 is below A1, so A0 A1 and A1 A0 are no GB2312 position, and the first byte alone becomes the
// Asc16 index, 160 or 161.
INSTANTIATE_TEST_SUITE_P(Cases, CodeFromText,
                         testing::Values(TypedCase{"LetterA", {0x41, 0, 0}, FontKind::Asc16, 65},
                                         TypedCase{"Ah", {0xB0, 0xA1, 0}, FontKind::Chs16, 1410},
                                         TypedCase{"FirstPosition", {0xA1, 0xA1, 0}, FontKind::Chs16, 0},
                                         TypedCase{"LastPosition", {0xFE, 0xFE, 0}, FontKind::Chs16, 8835},
                                         TypedCase{"BothFF", {0xFF, 0xFF, 0}, FontKind::Chs16, 8930},
                                         TypedCase{"LeadThenAscii", {0xB0, 0x41, 0}, FontKind::Asc16, 176},
                                         TypedCase{"A0IsNoRow", {0xA0, 0xA1, 0}, FontKind::Asc16, 160},
                                         TypedCase{"A0IsNoCell", {0xA1, 0xA0, 0}, FontKind::Asc16, 161},
                                         TypedCase{"LoneLeadByte", {0xB0, 0, 0}, FontKind::Asc16, 176},
                                         TypedCase{"SecondAsciiIgnored", {0x41, 0x42, 0}, FontKind::Asc16, 65},
                                         TypedCase{"AsciiThenSpace", {0x7E, 0x20, 0}, FontKind::Asc16, 126}),
                         CaseName());

// An empty field gives no glyph: whatever is on show stays.
TEST(CodeFromText, EmptyFieldGivesNothing) { EXPECT_FALSE(codeFromText(CharBuffer{0, 0xA1, 0}).has_value()); }

// The glyph a scroll lands on and the three bytes the field should hold afterwards.
struct TextCase {
    const char* name;
    FontKind kind;
    std::uint32_t index;
    CharBuffer expected;
};

class TextFromIndex : public testing::TestWithParam<TextCase> {};

// The field's text after a scroll to a glyph.
TEST_P(TextFromIndex, WritesFieldText) {
    const TextCase& c = GetParam();
    // Starting from 0x55 in both bytes shows that textFromIndex writes every byte a case checks,
    // the second included, rather than leaving old text behind.
    CharBuffer text{0x55, 0x55, 0};
    textFromIndex(c.kind, c.index, text);
    EXPECT_EQ(text, c.expected);
}

// Asc16 writes the byte followed by a space, so index 0 leaves an empty field. An index past
// either font's codes clears all three bytes; Chs16 8836 is one past FE FE.
INSTANTIATE_TEST_SUITE_P(Cases, TextFromIndex,
                         testing::Values(TextCase{"Ah", FontKind::Chs16, 1410, {0xB0, 0xA1, 0}},
                                         TextCase{"FirstPosition", FontKind::Chs16, 0, {0xA1, 0xA1, 0}},
                                         TextCase{"LastPosition", FontKind::Chs16, 8835, {0xFE, 0xFE, 0}},
                                         TextCase{"PastChs16CodesIsEmpty", FontKind::Chs16, 8836, {0, 0, 0}},
                                         TextCase{"FarPastChs16CodesIsEmpty", FontKind::Chs16, 0xFFFFFFFF, {0, 0, 0}},
                                         TextCase{"LetterAAndSpace", FontKind::Asc16, 65, {0x41, 0x20, 0}},
                                         TextCase{"IndexZeroIsEmpty", FontKind::Asc16, 0, {0, 0x20, 0}},
                                         TextCase{"LastByte", FontKind::Asc16, 255, {0xFF, 0x20, 0}},
                                         TextCase{"PastAsc16CodesIsEmpty", FontKind::Asc16, 256, {0, 0, 0}}),
                         CaseName());

// Every GB2312 position survives the trip to text and back, and only positions do.
TEST(CharCodes, EveryChs16PositionRoundTrips) {
    // ASSERT rather than EXPECT stops the loop at the first failing index, which the message
    // names, instead of reporting thousands of failures.
    for (std::uint32_t index = 0; index < kChs16CodeCount; ++index) {
        CharBuffer text{};
        textFromIndex(FontKind::Chs16, index, text);
        const std::optional<GlyphCode> code = codeFromText(text);
        ASSERT_TRUE(code.has_value()) << index;
        ASSERT_EQ(code->kind, FontKind::Chs16) << index;
        ASSERT_EQ(code->index, index);
    }
}

// Every printable byte and high byte comes back as the same Asc16 index.
TEST(CharCodes, EveryAsc16ByteRoundTrips) {
    // The loop starts at 1 because index 0 writes an empty field, which codeFromText turns into
    // nothing, so it cannot come back.
    for (std::uint32_t index = 1; index <= 0xFF; ++index) {
        CharBuffer text{};
        textFromIndex(FontKind::Asc16, index, text);
        const std::optional<GlyphCode> code = codeFromText(text);
        ASSERT_TRUE(code.has_value()) << index;
        EXPECT_EQ(code->kind, FontKind::Asc16);
        EXPECT_EQ(code->index, index);
    }
}

}  // namespace
