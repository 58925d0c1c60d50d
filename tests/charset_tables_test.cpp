#include "core/charset_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/iconv_converter.h"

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
