// The scan of source bytes on its own: which characters a file gives, in which charset it is
// read, where it stops being one, what --literals-only keeps, and that a chunk's end never changes
// the answer.

#include <gtest/gtest.h>

#include <string>

#include "core/gb2312_grid.h"
#include "core/text_conversion.h"
#include "export/source_chars.h"
#include "export/source_reader.h"
#include "export/source_walk.h"
#include "support/case_name.h"

namespace {

const Gb2312Map& gb2312Map() {
    static const Gb2312Map map = makeGb2312Map();
    return map;
}

// What one file gave, in words a failure shows plainly: the printable ASCII found, the GB2312
// characters found (as UTF-8, in code order), the outside keys and the charset or the bad offset.
struct Found {
    std::string ascii;
    std::string gb2312;
    std::vector<std::uint64_t> outside;
    std::string charset;  // "UTF-8", "GB18030", or "bad at N"
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    out << "ascii \"" << found.ascii << "\", gb2312 \"" << found.gb2312 << "\", outside {";
    for (std::uint64_t key : found.outside) out << std::hex << key << std::dec << " ";
    return out << "}, " << found.charset;
}

// Scans `bytes` as one file, handed over `chunk` bytes at a time, falling back to GB18030 as the
// file reader does.
Found scan(const std::string& bytes, SourceCharset charset = SourceCharset::Detect,
           SourceDialect dialect = SourceDialect::Plain, std::size_t chunk = 1 << 20) {
    SourceFinds finds;
    SourceScan scan = startSourceScan(gb2312Map(), finds, charset, dialect, dialect != SourceDialect::Plain);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t at = 0;;) {
        if (at < bytes.size()) {
            const std::size_t count = std::min(chunk, bytes.size() - at);
            scanSourceBytes(scan, std::span(data + at, count));
            at += count;
        } else {
            finishSourceScan(scan);
        }
        if (scan.badOffset) {
            if (const auto from = fallBackToGb18030(scan)) {
                at = static_cast<std::size_t>(*from);
                continue;
            }
            break;
        }
        if (at >= bytes.size() && scan.pendingCount == 0) {
            finishSourceScan(scan);
            break;
        }
    }
    Found found;
    const std::array<bool, 128> ascii = asciiFound(finds);
    for (char c = 0x20; c < 0x7F; ++c)
        if (ascii[static_cast<std::size_t>(c)]) found.ascii += c;
    for (std::uint32_t index = 0; index < kChs16CodeCount; ++index) {
        if (finds.gb2312[index] == 0) continue;
        const char code[2] = {static_cast<char>(0xA1 + index / 94), static_cast<char>(0xA1 + index % 94)};
        found.gb2312 += utf8FromGb2312(std::string_view(code, 2)).value_or("?");
    }
    for (const auto& [key, offset] : scan.outside) found.outside.push_back(key);
    found.charset = scan.badOffset ? "bad at " + std::to_string(*scan.badOffset)
                                   : (scan.decoding == SourceCharset::Utf8 ? "UTF-8" : "GB18030");
    return found;
}

struct ScanCase {
    const char* name;
    std::string bytes;
    SourceCharset charset;
    Found expected;
};

class Scan : public testing::TestWithParam<ScanCase> {};

// Each file gives its characters once, in whichever charset it is; the answer is the same
// whether the file comes whole, a byte at a time or three bytes at a time.
TEST_P(Scan, GivesTheCharactersOfTheFile) {
    const ScanCase& row = GetParam();
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{3}})
        EXPECT_EQ(scan(row.bytes, row.charset, SourceDialect::Plain, chunk), row.expected) << "chunks of " << chunk;
}

// "\xE4\xBD\xA0\xE5\xA5\xBD" is 你好 in UTF-8, "\xC4\xE3\xBA\xC3" in GBK.
INSTANTIATE_TEST_SUITE_P(
    Files, Scan,
    testing::Values(
        ScanCase{"AsciiControlsLeftOut", "ab\tb\r\n\x7f", SourceCharset::Detect, {"ab", "", {}, "UTF-8"}},
        ScanCase{"Utf8", "x\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0", SourceCharset::Detect, {"x", "好你", {}, "UTF-8"}},
        ScanCase{
            "GbkAfterAscii", "x = \"\xC4\xE3\xBA\xC3\";", SourceCharset::Detect, {" \";=x", "好你", {}, "GB18030"}},
        // What the UTF-8 guess found before it failed is taken back: 好 in UTF-8 and a lone A1 are
        // 濂 and 健 in GBK.
        ScanCase{"Utf8GuessTakenBack", "\xE5\xA5\xBD\xA1", SourceCharset::Detect, {"", "健濂", {}, "GB18030"}},
        // A GBK trail byte in ASCII's range is no ASCII character: \x5C is not a backslash here.
        ScanCase{
            "GbkTrailByteNoAscii", "\x81\x5C", SourceCharset::Gb18030, {"", "", {kGb18030Bytes | 0x815C}, "GB18030"}},
        ScanCase{"EmojiAndGbkOnlyHanzi",
                 "\xF0\x9F\x98\x80\xE9\x95\x95",
                 SourceCharset::Detect,
                 {"", "", {0x9555, 0x1F600}, "UTF-8"}},
        ScanCase{"ByteOrderMarkAndC1Ignored",
                 "\xEF\xBB\xBF"
                 "a\xC2\x85",
                 SourceCharset::Detect,
                 {"a", "", {}, "UTF-8"}},
        ScanCase{"BothFormsOfADash", "\xE2\x80\x94\xE2\x80\x95", SourceCharset::Detect, {"", "—", {}, "UTF-8"}},
        ScanCase{"NeitherCharset", "ab\xFF", SourceCharset::Detect, {"ab", "", {}, "bad at 2"}},
        ScanCase{"CutAtTheEnd", "ab\xE4\xBD", SourceCharset::Utf8, {"ab", "", {}, "bad at 2"}},
        ScanCase{"Gb18030FourBytes",
                 "\x81\x30\x81\x30",
                 SourceCharset::Detect,
                 {"", "", {kGb18030Bytes | 0x81308130}, "GB18030"}},
        ScanCase{"ForcedUtf8RefusesGbk", "ok\xC4\xE3", SourceCharset::Utf8, {"ko", "", {}, "bad at 2"}},
        ScanCase{"Overlong", "\xE0\x80\xAF", SourceCharset::Utf8, {"", "", {}, "bad at 0"}}),
    CaseName());

struct LiteralCase {
    const char* name;
    SourceDialect dialect;
    std::string code;
    std::string ascii;  // the printable ASCII taken
    std::string gb2312;
};

class Literals : public testing::TestWithParam<LiteralCase> {};

// --literals-only keeps what a string or character literal holds, escapes read as the compiler
// reads them, and drops comments and code.
TEST_P(Literals, KeepOnlyWhatLiteralsHold) {
    const LiteralCase& row = GetParam();
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}}) {
        const Found found = scan(row.code, SourceCharset::Detect, row.dialect, chunk);
        EXPECT_EQ(found.ascii, row.ascii) << "chunks of " << chunk;
        EXPECT_EQ(found.gb2312, row.gb2312) << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Literals,
    testing::Values(
        LiteralCase{"CommentsLeftOut", SourceDialect::C,
                    "int x; // \xE5\xA5\xBD zz\n/* \xE4\xBD\xA0 ** yy */ s = \"ab\";", "ab", ""},
        LiteralCase{"StringAndCharacter", SourceDialect::C, "puts(\"\xE4\xBD\xA0 b\"); c = 'q';", " bq", "你"},
        LiteralCase{"Escapes", SourceDialect::C, "\"\\n\\x41\\101\\\"\\u597D\\t\\xB0\\xA1\"", "\"A", "好"},
        LiteralCase{"EscapedQuoteStaysInside", SourceDialect::C, "'\\'' \"a\\\"b\" z", "\"'ab", ""},
        LiteralCase{"LineCommentCarriedOn", SourceDialect::C, "// x \\\n \"no\" \n\"yes\"", "esy", ""},
        LiteralCase{"RawString", SourceDialect::C, "R\"d(a)\"b)d\" u8R\"(c)\" \"e\"", "\")abce", ""},
        LiteralCase{"DigitSeparator", SourceDialect::C, "n = 1'000'000; m = 'k';", "k", ""},
        LiteralCase{"Prefixes", SourceDialect::C, "L\"w\" u8\"\xE5\xA5\xBD\" U'u'", "uw", "好"},
        LiteralCase{"UnclosedEndsAtLineEnd", SourceDialect::C, "\"ab\nx = 1;", "ab", ""},
        LiteralCase{"Assembler", SourceDialect::Asm, "DB 'ab', \"c\" ; \xE4\xBD\xA0 comment\nMOV A,#1", "abc", ""},
        // As gcc reads them: a hexadecimal escape takes every digit that follows; in an L, u or U
        // literal it is a code point (啊 U+554A), in a narrow one a byte.
        LiteralCase{"HexEscapeOfAnyLength", SourceDialect::C, "\"\\x0000000041\" \"\\x00000000000000000042\"", "AB",
                    ""},
        LiteralCase{"WideEscapes", SourceDialect::C, "L\"\\x0000554A\" u'\\x597D' U\"\\u4F60\" \"\\x554A\"", "",
                    "啊好你"},
        // A C++23 named character: the name is no text of the literal.
        LiteralCase{"NamedCharacter", SourceDialect::C, "\"\\N{LATIN CAPITAL LETTER B}c\" \"\\Nd\"", "Ncd", ""},
        // GNU as: \" inside a string, as as reads it; other assemblers have no escapes.
        LiteralCase{"GnuAsEscapes", SourceDialect::GnuAs, ".ascii \"a\\\"b\\x43\" ; \"no\"\n.byte 'q", "\"Cabq", ""},
        LiteralCase{"AsmBackslashAsItStands", SourceDialect::Asm, "DB \"a\\\" ; b", "\\a", ""},
        // The escape's 好 comes before the first byte above ASCII, where the fall back to GBK starts.
        LiteralCase{"EscapeBeforeTheFallBack", SourceDialect::C, "a = \"\\u597D\"; b = \"\xC4\xE3\";", "", "好你"},
        LiteralCase{"PlainTextWhole", SourceDialect::Plain, "a // b", " /ab", ""}),
    CaseName());

// Wherever the chunks end, in whatever charset and dialect, the scan finds the same: text made of
// pieces that matter to the readers (quotes, comments, escapes, UTF-8, GBK, stray bytes).
TEST(Chunks, NeverChangeWhatIsFound) {
    const std::vector<std::string> pieces = {
        "a",        " ",    "\"",   "'",         "/",     "*",   "\\", "\n",           "R\"x(",    ")x\"",
        "//",       "/*",   "*/",   "\\u597D",   "\\x41", "1'0", ";",  "\xE4\xBD\xA0", "\xC4\xE3", "\xF0\x9F\x98\x80",
        "\xE9\x46", "\xA1", "\xFF", "abcdefghij"};
    std::uint32_t seed = 18;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int sample = 0; sample < 300; ++sample) {
        std::string text;
        for (int i = next() % 40; i > 0; --i) text += pieces[next() % pieces.size()];
        for (SourceDialect dialect :
             {SourceDialect::Plain, SourceDialect::C, SourceDialect::Asm, SourceDialect::GnuAs}) {
            const Found whole = scan(text, SourceCharset::Detect, dialect);
            for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{9}})
                ASSERT_EQ(scan(text, SourceCharset::Detect, dialect, chunk), whole)
                    << "sample " << sample << ", chunks of " << chunk << ", dialect " << static_cast<int>(dialect);
        }
    }
}

// The map built once a run knows each of GB2312's 7,445 characters, and the Unicode of each leads
// back to its code.
TEST(Gb2312Table, HoldsEveryCharacterOnce) {
    const Gb2312Map& map = gb2312Map();
    std::size_t assigned = 0;
    for (std::uint32_t index = 0; index < kChs16CodeCount; ++index) {
        if (map.assigned[index] == 0) continue;
        ++assigned;
        const char code[2] = {static_cast<char>(0xA1 + index / 94), static_cast<char>(0xA1 + index % 94)};
        const std::string utf8 = utf8FromGb2312(std::string_view(code, 2)).value_or("");
        const Utf8Character character = utf8CharacterAt(utf8, 0);
        ASSERT_TRUE(character.codePoint) << index;
        EXPECT_EQ(map.fromBmp[*character.codePoint], (0xA1 + index / 94) << 8 | (0xA1 + index % 94)) << index;
    }
    EXPECT_EQ(assigned, 7445u);
}

// The file names a folder gives: the shell's patterns, byte for byte.
TEST(SourceNames, MatchShellPatterns) {
    EXPECT_TRUE(nameMatches("*.c", "main.c"));
    EXPECT_FALSE(nameMatches("*.c", "main.cpp"));
    EXPECT_TRUE(nameMatches("*.S", "start.S"));
    EXPECT_FALSE(nameMatches("*.S", "start.s"));
    EXPECT_TRUE(nameMatches("lcd_??.[ch]", "lcd_12.h"));
    EXPECT_FALSE(nameMatches("lcd_??.[!ch]", "lcd_12.h"));
    EXPECT_TRUE(nameMatches("*menu*", "main_menu_text.inc"));
    EXPECT_TRUE(nameMatches("*", ".hidden"));
}

}  // namespace
