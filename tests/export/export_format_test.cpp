// The text of one record in each format, and how the character is named in C and GNU as comments.

#include <gtest/gtest.h>

#include "core/chr_asm_record.h"
#include "export/export_format.h"
#include "support/case_name.h"

namespace {

const GlyphBuffer kLetterA{0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                           0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
const GlyphPick kTypedA{FontKind::Asc16, 65, {'A', 0, 0}};

const std::string kPictureOfA[] = {"........", "........", "...#....", "..###...", ".##.##..", "##...##.",
                                   "##...##.", "#######.", "##...##.", "##...##.", "##...##.", "##...##.",
                                   "........", "........", "........", "........"};

std::string picture(const std::string& linePrefix, const std::string& lineEnd) {
    std::string text;
    for (const std::string& row : kPictureOfA) text += linePrefix + row + lineEnd;
    return text;
}

std::string recordText(const GlyphPick& pick, const GlyphBuffer& rows, const RecordStyle& style,
                       std::uint32_t occurrence = 1) {
    std::vector<std::uint8_t> out;
    appendRecord(pick, rows, style, out, occurrence);
    return std::string(out.begin(), out.end());
}

struct FormatCase {
    const char* name;
    RecordStyle style;
    std::string expected;
};

class RecordText : public testing::TestWithParam<FormatCase> {};

// "A" in every format, byte for byte; each text record opens with its separator.
TEST_P(RecordText, ForLetterA) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(recordText(kTypedA, kLetterA, c.style), c.expected);
}

const std::string kAsmData =
    "\r\nDB  00H,00H,10H,38H,6CH,0C6H,0C6H,0FEH"
    "\r\nDB  0C6H,0C6H,0C6H,0C6H,00H,00H,00H,00H\r\n";
const std::string kGasData =
    ".byte 0x00,0x00,0x10,0x38,0x6C,0xC6,0xC6,0xFE\n"
    ".byte 0xC6,0xC6,0xC6,0xC6,0x00,0x00,0x00,0x00\n";
const std::string kCArray =
    "const unsigned char glyph_asc16_65[16] = {\n"
    "    0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,\n"
    "    0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00\n"
    "};\n";

INSTANTIATE_TEST_SUITE_P(
    Formats, RecordText,
    testing::Values(FormatCase{"Asm", {OutputFormat::Asm, {}, false}, "\r\n;A" + kAsmData},
                    FormatCase{"AsmPreview", {OutputFormat::Asm, {}, true}, "\r\n;A" + picture("\r\n;", "") + kAsmData},
                    FormatCase{"C", {OutputFormat::C, {}, false}, "\n/* 'A' asc16 65 8x16 */\n" + kCArray},
                    FormatCase{"CPreview",
                               {OutputFormat::C, {}, true},
                               "\n/* 'A' asc16 65 8x16\n" + picture(" * ", "\n") + " */\n" + kCArray},
                    FormatCase{"Gas", {OutputFormat::Gas, {}, false}, "\n/* 'A' asc16 65 */\n" + kGasData},
                    FormatCase{
                        "Bin", {OutputFormat::Bin, {}, false}, std::string(kLetterA.begin(), kLetterA.begin() + 16)},
                    FormatCase{"BinInverted",
                               {OutputFormat::Bin, {ByteOrder::Rows, false, true}, false},
                               "\xFF\xFF\xEF\xC7\x93\x39\x39\x01\x39\x39\x39\x39\xFF\xFF\xFF\xFF"}),
    CaseName());

// With the default style the record is the dialog's own, even for a glyph whose bytes reach the
// longest record, and the separators are the ones the appends drop from an empty output.
TEST(RecordText, DefaultIsTheDialogsRecord) {
    GlyphBuffer heavy;
    heavy.fill(0xA5);
    const GlyphPick hanzi{FontKind::Chs16, 1410, {0xB0, 0xA1, 0}};
    const ChrAsmRecord record = buildChrAsmRecord(FontKind::Chs16, hanzi.character, heavy);
    EXPECT_EQ(recordText(hanzi, heavy, RecordStyle{}),
              std::string(reinterpret_cast<const char*>(record.bytes.data()), record.length));
    EXPECT_EQ(separatorLength(OutputFormat::Asm), 2u);
    EXPECT_EQ(separatorLength(OutputFormat::C), 1u);
    EXPECT_EQ(separatorLength(OutputFormat::Gas), 1u);
    EXPECT_EQ(separatorLength(OutputFormat::Bin), 0u);
}

// A glyph exported again in the same run gets its own C array name; other formats are unchanged.
TEST(RecordText, RepeatedGlyphGetsItsOwnCName) {
    const std::string repeat = recordText(kTypedA, kLetterA, RecordStyle{OutputFormat::C, {}, false}, 3);
    EXPECT_NE(repeat.find("const unsigned char glyph_asc16_65_3[16] = {"), std::string::npos) << repeat;
    EXPECT_EQ(recordText(kTypedA, kLetterA, RecordStyle{}, 3), recordText(kTypedA, kLetterA, RecordStyle{}));
}

struct CommentCase {
    const char* name;
    GlyphPick pick;
    std::string firstLine;
};

class CommentCharacter : public testing::TestWithParam<CommentCase> {};

// The character shows as UTF-8 when it is one; bytes that are not a character are escaped, so a
// comment never holds stray GB2312 bytes or control characters.
TEST_P(CommentCharacter, IsReadable) {
    const CommentCase& c = GetParam();
    const std::string text = recordText(c.pick, GlyphBuffer{}, RecordStyle{OutputFormat::Gas, {}, false});
    EXPECT_EQ(text.substr(0, text.find('\n', 1)), "\n" + c.firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentCharacter,
    testing::Values(
        CommentCase{"Hanzi", {FontKind::Chs16, 1410, {0xB0, 0xA1, 0}}, "/* '啊' chs16 1410 */"},
        CommentCase{"AsteriskCannotCloseTheComment", {FontKind::Asc16, 42, {'*', ' ', 0}}, "/* '*' asc16 42 */"},
        CommentCase{"HighAsc16Byte", {FontKind::Asc16, 176, {0xB0, ' ', 0}}, "/* '\\xB0' asc16 176 */"},
        CommentCase{"LineFeed", {FontKind::Asc16, 10, {0x0A, ' ', 0}}, "/* '\\x0A' asc16 10 */"},
        CommentCase{"EmptyPosition", {FontKind::Chs16, 846, {0xAA, 0xA1, 0}}, "/* '\\xAA\\xA1' chs16 846 */"},
        CommentCase{"Asc16IndexZero", {FontKind::Asc16, 0, {0, ' ', 0}}, "/* asc16 0 */"},
        CommentCase{"PastTheCodeSpace", {FontKind::Chs16, 9000, {0, 0, 0}}, "/* chs16 9000 */"}),
    CaseName());

// A C array's comment says the glyph's width and height after its font and index, in every
// format's cell; GNU as's comment does not.
TEST(CArrayComment, SaysTheCell) {
    struct Case {
        const char* preset;
        const char* c;
        const char* gas;
    };
    for (const Case& c : {Case{"hzk12", "/* '　' hanzi 0 12x12 */", "/* '　' hanzi 0 */"},
                          Case{"hzk24s", "/* '啊' hanzi 0 24x24 */", "/* '啊' hanzi 0 */"},
                          Case{"asc16", "/* ascii 0 8x16 */", "/* ascii 0 */"}}) {
        const FontFormat format = findPreset(c.preset)->format;
        const std::vector<std::uint8_t> glyph(glyphBytes(format), 0);
        const FontRole role = format.characters == CharacterSet::Gb2312 ? FontRole::Hanzi : FontRole::Ascii;
        for (const auto& [output, firstLine] : {std::pair{OutputFormat::C, c.c}, std::pair{OutputFormat::Gas, c.gas}}) {
            std::vector<std::uint8_t> out;
            appendFileRecord({role, 0, commentCharacterOf(format, 0)}, format, glyph, {output, {}, false}, out);
            const std::string text(out.begin(), out.end());
            EXPECT_EQ(text.substr(1, text.find('\n', 1) - 1), firstLine) << c.preset;
        }
    }
}

}  // namespace
