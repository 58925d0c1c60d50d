#include "core/charset_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/jis0208_forms.h"
#include "platform/posix/iconv_converter.h"
#include "support/case_name.h"

namespace {

// The one code point glibc's iconv decodes the GB2312 `code` to; nothing when it names none.
std::optional<char32_t> iconvCodePoint(IconvConverter& toUtf32, Gb2312Code code) {
    const char bytes[] = {static_cast<char>(code.row), static_cast<char>(code.cell)};
    const std::optional<std::string> utf32 = toUtf32.convertWhole(std::string(bytes, 2));
    if (!utf32 || utf32->size() != 4) return std::nullopt;
    const auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>((*utf32)[i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

}  // namespace

// The table kept in the repository names exactly what glibc's GB2312 names, code by code, over
// every row and cell byte A1-FE: a table written again by a changed glibc, or edited, shows here.
TEST(Gb2312Table, NamesWhatGlibcIconvNames) {
    IconvConverter toUtf32("UTF-32LE", "GB2312");
    ASSERT_TRUE(toUtf32.isOpen());
    int named = 0;
    for (std::uint32_t index = 0; index < kChs16CodeCount; ++index) {
        const Gb2312Code code = *gb2312CodeAt(kChs16FirstRow, index);
        const std::optional<char32_t> glibc = iconvCodePoint(toUtf32, code);
        ASSERT_EQ(gb2312CodePoint(code), glibc) << std::hex << int{code.row} << int{code.cell};
        named += glibc.has_value();
    }
    EXPECT_EQ(named, 7445);  // 682 symbols and 6,763 hanzi
    EXPECT_EQ(gb2312Codes().size(), 7445u);
}

// A code where code page 936 names another character gives each form as asked (the whole
// comparison with code page 936 runs under Wine, tests/wine); bytes outside A1-FE name nothing.
TEST(Gb2312Table, GivesCodePage936FormsWhereWindowsDiffers) {
    EXPECT_EQ(gb2312CodePoint936({0xA1, 0xA4}), char32_t{0x00B7});
    EXPECT_EQ(gb2312CodePoint({0xA1, 0xA4}), char32_t{0x30FB});
    for (const Gb2312Code outside : {Gb2312Code{0xA0, 0xA1}, Gb2312Code{0xB0, 0xFF}, Gb2312Code{0xFF, 0xA1}}) {
        EXPECT_FALSE(gb2312CodePoint(outside));
        EXPECT_FALSE(gb2312CodePoint936(outside));
    }
}

// GBK's table names what glibc's GBK names over every lead byte 81-FE and trail byte 40-FE, but
// for codes glibc gives a private-use character (none today): the 0x7F trail byte never; and its
// GB2312 part names what GB2312 names, in the form people type.
TEST(GbkTable, NamesWhatGlibcIconvNamesOutsideThePrivateUseArea) {
    IconvConverter toUtf32("UTF-32LE", "GBK");
    ASSERT_TRUE(toUtf32.isOpen());
    int named = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const DoubleByteCode code{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
            std::optional<char32_t> glibc = iconvCodePoint(toUtf32, {code.lead, code.trail});
            if (glibc && *glibc >= 0xE000 && *glibc <= 0xF8FF) glibc.reset();
            ASSERT_EQ(doubleByteCodePoint(CharacterSet::Gbk, code), glibc) << std::hex << lead << trail;
            if (trail == 0x7F) {
                EXPECT_FALSE(glibc);
            }
            named += glibc.has_value();
        }
    }
    EXPECT_EQ(named, 21'791);
    EXPECT_EQ(gbkCodes().size(), 21'791u);
    for (const CharsetCode& entry : gb2312Codes()) {
        const DoubleByteCode code{static_cast<std::uint8_t>(entry.code >> 8), static_cast<std::uint8_t>(entry.code)};
        EXPECT_EQ(doubleByteCodePoint(CharacterSet::Gbk, code), gb2312CodePoint936({code.lead, code.trail}))
            << std::hex << entry.code;
    }
}

// The characters people's names need and GB2312 lacks have GBK codes; a set without a table, or a
// byte outside GBK's, names nothing.
TEST(GbkTable, HasTheNamesGb2312Lacks) {
    EXPECT_EQ(doubleByteCodePoint(CharacterSet::Gbk, {0xE9, 0x46}), char32_t{0x9555});  // 镕
    EXPECT_EQ(doubleByteCodePoint(CharacterSet::Gbk, {0x88, 0xD2}), char32_t{0x5803});  // 堃
    EXPECT_FALSE(doubleByteCodePoint(CharacterSet::Gb2312, {0xE9, 0x46}));
    EXPECT_FALSE(doubleByteCodePoint(CharacterSet::Gbk, {0xFF, 0x40}));
    EXPECT_FALSE(doubleByteCodePoint(CharacterSet::SingleByte, {0xB0, 0xA1}));
}

// Every assigned code's character, in either form, leads back to the code; a character GB2312
// has no code for leads nowhere.
TEST(Gb2312Table, LeadsFromEachCharacterBackToItsCode) {
    for (const CharsetCode& entry : gb2312Codes()) {
        const Gb2312Code code{static_cast<std::uint8_t>(entry.code >> 8), static_cast<std::uint8_t>(entry.code & 0xFF)};
        for (const char32_t form : {*gb2312CodePoint(code), *gb2312CodePoint936(code)}) {
            const std::optional<Gb2312Code> back = gb2312CodeOfCodePoint(form);
            ASSERT_TRUE(back) << std::hex << unsigned{form};
            ASSERT_EQ(back->row << 8 | back->cell, entry.code) << std::hex << unsigned{form};
        }
    }
    for (const char32_t none : {U'A', U'\u00E4', U'\u20AC', U'\U0001F600'}) EXPECT_FALSE(gb2312CodeOfCodePoint(none));
}

namespace {

struct SetTableCase {
    const char* name;
    CharacterSet characters;
    const char* iconvName;
    ByteRange leads;
    ByteRange trails[2];
    std::uint8_t lessPerByte;  // what the set's fonts take off each of iconv's bytes (EUC-JP's high bit)
    int assigned;
    int twice;  // codes of a character the set has at an earlier code too
};

class SetTable : public testing::TestWithParam<SetTableCase> {};

// Big5's, KS X 1001's and JIS X 0208's tables name what glibc's BIG5, EUC-KR and EUC-JP name over
// every lead and trail byte of the set's rows, but for the private use area; each character leads
// back to its code.
TEST_P(SetTable, NamesWhatGlibcIconvNamesAndLeadsBack) {
    const SetTableCase& c = GetParam();
    IconvConverter toUtf32("UTF-32LE", c.iconvName);
    ASSERT_TRUE(toUtf32.isOpen());
    int named = 0, twice = 0;
    for (unsigned lead = c.leads.firstByte; lead <= c.leads.lastByte; ++lead) {
        for (const ByteRange& trails : c.trails) {
            for (unsigned trail = trails.firstByte; trail <= trails.lastByte && trails.lastByte >= trails.firstByte;
                 ++trail) {
                std::optional<char32_t> glibc =
                    iconvCodePoint(toUtf32, {static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)});
                if (glibc && *glibc >= 0xE000 && *glibc <= 0xF8FF) glibc.reset();
                const DoubleByteCode code{static_cast<std::uint8_t>(lead - c.lessPerByte),
                                          static_cast<std::uint8_t>(trail - c.lessPerByte)};
                ASSERT_EQ(doubleByteCodePoint(c.characters, code), glibc) << std::hex << lead << trail;
                if (!glibc) continue;
                ++named;
                // Big5 has ten characters twice (十 at A2CC and A451): the code back names the same.
                const std::optional<DoubleByteCode> back = doubleByteCodeOfCodePoint(c.characters, *glibc);
                ASSERT_TRUE(back) << std::hex << lead << trail;
                EXPECT_EQ(doubleByteCodePoint(c.characters, *back), glibc) << std::hex << lead << trail;
                twice += back->lead != code.lead || back->trail != code.trail;
            }
        }
    }
    EXPECT_EQ(named, c.assigned);
    EXPECT_EQ(twice, c.twice);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SetTable,
    testing::Values(
        SetTableCase{"Big5", CharacterSet::Big5, "BIG5", {0xA1, 0xF9}, {{0x40, 0x7E}, {0xA1, 0xFE}}, 0, 13'503, 10},
        SetTableCase{"Ksc5601", CharacterSet::Ksc5601, "EUC-KR", {0xA1, 0xFE}, {{0xA1, 0xFE}, {1, 0}}, 0, 8'227, 0},
        SetTableCase{"Jis0208", CharacterSet::Jis0208, "EUC-JP", {0xA1, 0xFE}, {{0xA1, 0xFE}, {1, 0}}, 0x80, 6'879, 0}),
    CaseName());

}  // namespace

// Each set's characters by code, a code of another set naming nothing: 一 is A440 in Big5, 30EC in
// JIS X 0208 and ECE9 in KS X 1001; a JIS code with the high bits is EUC-JP's, no JIS code.
TEST(SetTables, NameTheirOwnCharacters) {
    EXPECT_EQ(doubleByteCodePoint(CharacterSet::Big5, {0xA4, 0x40}), char32_t{0x4E00});
    EXPECT_EQ(doubleByteCodePoint(CharacterSet::Jis0208, {0x30, 0x6C}), char32_t{0x4E00});
    EXPECT_EQ(doubleByteCodePoint(CharacterSet::Ksc5601, {0xEC, 0xE9}), char32_t{0x4E00});
    EXPECT_EQ(doubleByteCodePoint(CharacterSet::Ksc5601, {0xB0, 0xA1}), char32_t{0xAC00});  // 가
    EXPECT_FALSE(doubleByteCodePoint(CharacterSet::Jis0208, {0xB0, 0xA1}));
    EXPECT_FALSE(doubleByteCodePoint(CharacterSet::Big5, {0xA4, 0xA0}));
    EXPECT_FALSE(doubleByteCodeOfCodePoint(CharacterSet::Gb2312, 0x4E00));
    EXPECT_FALSE(doubleByteCodeOfCodePoint(CharacterSet::Ksc5601, 0x4E02));  // 丂, a GBK hanzi
}

// Both forms of the codes where code page 932 and glibc differ lead to the code; the table gives
// glibc's.
TEST(SetTables, JisCodesOfBothForms) {
    for (const Jis0208Form& form : kJis0208Forms) {
        EXPECT_EQ(doubleByteCodePoint(CharacterSet::Jis0208, {form.row, form.cell}), form.glibc);
        for (const char32_t typed : {form.glibc, form.codePage932}) {
            const std::optional<DoubleByteCode> code = doubleByteCodeOfCodePoint(CharacterSet::Jis0208, typed);
            ASSERT_TRUE(code) << std::hex << unsigned{typed};
            EXPECT_EQ(code->lead << 8 | code->trail, form.row << 8 | form.cell);
        }
    }
}

// Every JIS X 0208 code's Shift-JIS code decodes in glibc's SHIFT_JIS to the character EUC-JP gives
// the code, and leads back; bytes that are no Shift-JIS pair, or past JIS's rows, lead nowhere.
TEST(SetTables, ShiftJisAgreesWithGlibc) {
    IconvConverter fromShiftJis("UTF-32LE", "SHIFT_JIS");
    ASSERT_TRUE(fromShiftJis.isOpen());
    for (const CharsetCode& entry : jis0208EucCodes()) {
        const DoubleByteCode jis{static_cast<std::uint8_t>((entry.code >> 8) - 0x80),
                                 static_cast<std::uint8_t>((entry.code & 0xFF) - 0x80)};
        const std::uint16_t shiftJis = shiftJisOfJis(jis);
        EXPECT_EQ(iconvCodePoint(fromShiftJis, {static_cast<std::uint8_t>(shiftJis >> 8),
                                                static_cast<std::uint8_t>(shiftJis & 0xFF)}),
                  entry.codePoint)
            << std::hex << entry.code;
        const std::optional<DoubleByteCode> back = jisOfShiftJis(shiftJis);
        ASSERT_TRUE(back) << std::hex << shiftJis;
        EXPECT_EQ(back->lead << 8 | back->trail, jis.lead << 8 | jis.trail);
    }
    EXPECT_EQ(shiftJisOfJis({0x7E, 0x7E}), 0xEFFC);
    for (const unsigned none : {0x813F, 0x817F, 0xA1A1, 0xF040, 0x81FD})
        EXPECT_FALSE(jisOfShiftJis(static_cast<std::uint16_t>(none))) << std::hex << none;
}
