// The readers of the exporter's outputs (export_format.h, lookup_tables.h): each format written by
// its writer and read back by its reader gives the same glyphs and places, and hand-made inputs
// show what the readers pass over and what they refuse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chr_asm_record.h"
#include "core/font_format.h"
#include "export/export_format.h"
#include "export/lookup_tables.h"
#include "support/case_name.h"
#include "support/chr_asm_text.h"
#include "support/temp_dir.h"

namespace {

// A case prints as its name, so a failure says which row broke.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ---------------------------------------------------------------- writer, then reader

// Glyph `index` of a font of `size` bytes a glyph: bytes that differ from glyph to glyph and use
// every bit, the padding ones included.
Bytes glyphBytesOf(std::uint32_t index, std::uint32_t size) {
    Bytes glyph(size);
    for (std::uint32_t b = 0; b < size; ++b) glyph[b] = static_cast<std::uint8_t>(index * 37 + b * 11 + 0x5A);
    return glyph;
}

struct RecordRoundTrip {
    const char* name;
    OutputFormat format;
    ImportedRecords (*read)(std::span<const std::uint8_t>);
    bool preview;
};

class RecordsReadBack : public testing::TestWithParam<RecordRoundTrip> {};

// Glyphs of the hanzi and ascii fonts written in the format (a glyph twice, GB2312's empty
// places, byte 0 and a backslash among them) come back from its reader with their bytes and the
// place each record names: the comment's character for CHR.ASM, the font and index otherwise.
TEST_P(RecordsReadBack, SameGlyphs) {
    const RecordRoundTrip& c = GetParam();
    const FontFormat hanzi = findPreset("hzk12")->format;
    const FontFormat ascii = findPreset("asc16")->format;
    struct Written {
        FontRole role;
        const FontFormat& format;
        std::uint32_t index;
    };
    const std::vector<Written> written{{FontRole::Hanzi, hanzi, 0},    {FontRole::Hanzi, hanzi, 94 * 15 + 3},
                                       {FontRole::Hanzi, hanzi, 94},   {FontRole::Hanzi, hanzi, 0},
                                       {FontRole::Ascii, ascii, 0},    {FontRole::Ascii, ascii, '\\'},
                                       {FontRole::Ascii, ascii, 0xA1}, {FontRole::Symbols, hanzi, 5}};
    const RecordStyle style{c.format, {ByteOrder::Stored, false, false}, c.preview};
    Bytes out;
    std::uint32_t firstAgain = 0;
    for (const Written& w : written) {
        const std::uint32_t occurrence = w.role == FontRole::Hanzi && w.index == 0 ? ++firstAgain : 1;
        appendFileRecord({w.role, w.index, commentCharacterOf(w.format, w.index)}, w.format,
                         glyphBytesOf(w.index, glyphBytes(w.format)), style, out, occurrence);
    }
    const ImportedRecords records = c.read(out);
    ASSERT_EQ(records.error, "");
    ASSERT_EQ(records.glyphs.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Written& w = written[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(records.glyphs[i].bytes, glyphBytesOf(w.index, glyphBytes(w.format)));
        if (c.format == OutputFormat::Asm) {
            EXPECT_EQ(std::get<CommentCharacter>(records.glyphs[i].place).bytes, commentCharacterOf(w.format, w.index));
        } else {
            EXPECT_EQ(std::get<FontIndex>(records.glyphs[i].place).font, roleName(w.role));
            EXPECT_EQ(std::get<FontIndex>(records.glyphs[i].place).index, w.index);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordsReadBack,
                         testing::Values(RecordRoundTrip{"Asm", OutputFormat::Asm, readAsmRecords, false},
                                         RecordRoundTrip{"AsmPreview", OutputFormat::Asm, readAsmRecords, true},
                                         RecordRoundTrip{"C", OutputFormat::C, readCArrays, false},
                                         RecordRoundTrip{"CPreview", OutputFormat::C, readCArrays, true},
                                         RecordRoundTrip{"Gas", OutputFormat::Gas, readByteLines, false},
                                         RecordRoundTrip{"GasPreview", OutputFormat::Gas, readByteLines, true}),
                         CaseName());

struct LayoutLineCase {
    const char* name;
    OutputFormat format;
    ImportedRecords (*read)(std::span<const std::uint8_t>);
};

class LayoutLines : public testing::TestWithParam<LayoutLineCase> {};

// Records in a layout other than the stored one follow a line that names it, which their reader
// gives back; records in the stored layout have no line. Appended records of the same layout may
// repeat the line; a line after records of another layout is refused.
TEST_P(LayoutLines, SayTheRecordsLayout) {
    const LayoutLineCase& c = GetParam();
    const FontFormat hanzi = findPreset("hzk12")->format;
    const auto records = [&](const GlyphLayout& layout) {
        Bytes out;
        const std::string line = layoutLine(c.format, layout);
        out.insert(out.end(), line.begin(), line.end());
        for (const std::uint32_t index : {0u, 1u})
            appendFileRecord({FontRole::Hanzi, index, commentCharacterOf(hanzi, index)}, hanzi,
                             glyphBytesOf(index, glyphBytes(hanzi)), {c.format, layout, false}, out, 1);
        return out;
    };
    const GlyphLayout stored{ByteOrder::Stored, false, false};
    const GlyphLayout pages{ByteOrder::Pages, true, true};
    EXPECT_EQ(layoutLine(c.format, stored), "");

    const Bytes inPages = records(pages);
    const ImportedRecords read = c.read(inPages);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.glyphs.size(), 2u);
    EXPECT_EQ(read.layout, pages);
    EXPECT_EQ(c.read(records(stored)).layout, stored);

    Bytes twice = inPages;
    const Bytes again = records(pages);
    twice.insert(twice.end(), again.begin(), again.end());
    EXPECT_EQ(c.read(twice).error, "");
    EXPECT_EQ(c.read(twice).glyphs.size(), 4u);

    Bytes mixed = records(stored);
    mixed.insert(mixed.end(), inPages.begin(), inPages.end());
    EXPECT_NE(c.read(mixed).error.find("import them apart"), std::string::npos) << c.read(mixed).error;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutLines,
                         testing::Values(LayoutLineCase{"Asm", OutputFormat::Asm, readAsmRecords},
                                         LayoutLineCase{"C", OutputFormat::C, readCArrays},
                                         LayoutLineCase{"Gas", OutputFormat::Gas, readByteLines}),
                         CaseName());

// The 16-dot run's C arrays name the classic fonts, asc16 and chs16.
TEST(RecordsReadBack, ClassicFontNames) {
    GlyphBuffer rows{};
    for (std::size_t b = 0; b < rows.size(); ++b) rows[b] = static_cast<std::uint8_t>(b * 7 + 1);
    Bytes out;
    appendRecord({FontKind::Chs16, 1410, {0xB0, 0xA1}}, rows, {OutputFormat::C, {}, false}, out);
    appendRecord({FontKind::Asc16, 'A', {'A'}}, rows, {OutputFormat::C, {}, false}, out);
    const ImportedRecords records = readCArrays(out);
    ASSERT_EQ(records.error, "");
    ASSERT_EQ(records.glyphs.size(), 2u);
    EXPECT_EQ(std::get<FontIndex>(records.glyphs[0].place).font, "chs16");
    EXPECT_EQ(std::get<FontIndex>(records.glyphs[0].place).index, 1410u);
    EXPECT_EQ(records.glyphs[0].bytes, Bytes(rows.begin(), rows.begin() + 32));
    EXPECT_EQ(std::get<FontIndex>(records.glyphs[1].place).font, "asc16");
    EXPECT_EQ(records.glyphs[1].bytes, Bytes(rows.begin(), rows.begin() + 16));
}

// Lookup tables of both fonts, 12 x 12 hanzi beside 8 x 16 ASCII.
LookupTables smallTables(LookupKey key) {
    LookupTables tables;
    tables.key = key;
    tables.ascii = {8, 16, 16, {'A', 'B', 0xA1}, {}};
    tables.hanzi = {12, 12, 24, {0x4E2D, 0xB0A1, 0xF7FE}, {}};
    for (LookupFont* font : {&tables.ascii, &tables.hanzi})
        for (std::size_t g = 0; g < font->codes.size(); ++g) {
            const Bytes glyph = glyphBytesOf(font->codes[g], font->glyphBytes);
            font->glyphs.insert(font->glyphs.end(), glyph.begin(), glyph.end());
        }
    return tables;
}

// Every glyph of the tables, as the readers give them back.
void expectTables(const ImportedRecords& records, const LookupTables& tables) {
    ASSERT_EQ(records.error, "");
    std::size_t i = 0;
    for (const LookupFont* font : {&tables.ascii, &tables.hanzi})
        for (std::size_t g = 0; g < font->codes.size(); ++g, ++i) {
            ASSERT_LT(i, records.glyphs.size());
            const TableCode entry = std::get<TableCode>(records.glyphs[i].place);
            EXPECT_EQ(entry.hanziTable, font == &tables.hanzi);
            EXPECT_EQ(entry.code, font->codes[g]);
            EXPECT_EQ(records.glyphs[i].bytes, glyphBytesOf(font->codes[g], font->glyphBytes));
        }
    EXPECT_EQ(records.glyphs.size(), i);
}

// A lookup's C source, its search function and the header's include passed over, gives its tables back.
TEST(LookupReadBack, CSource) {
    const LookupTables tables = smallTables(LookupKey::Gb2312);
    const std::string source = lookupSource(tables, "menu_font", "menu_font.h");
    expectTables(readCArrays(bytesOf(source)), tables);
}

// The flash image gives its tables back, and says its key and its cells.
TEST(LookupReadBack, FlashImage) {
    for (const LookupKey key : {LookupKey::Gb2312, LookupKey::Unicode}) {
        const LookupTables tables = smallTables(key);
        const ImportedRecords records = readFontImage(flashImage(tables));
        expectTables(records, tables);
        EXPECT_EQ(records.unicodeKey, key == LookupKey::Unicode);
        EXPECT_TRUE(records.entries);
        EXPECT_EQ(records.cells[1].width, 12u);
        EXPECT_EQ(records.cells[0].height, 16u);
    }
}

// The image's header and the C source's first line say the layout the glyphs are in, every scan
// order with either bit order and ink; the C source in the stored layout has no such line.
TEST(LookupReadBack, SayTheLayout) {
    LookupTables tables = smallTables(LookupKey::Gb2312);
    EXPECT_EQ(lookupSource(tables, "menu_font", "menu_font.h").substr(0, 9), "#include ");
    for (const ByteOrder order :
         {ByteOrder::Stored, ByteOrder::Rows, ByteOrder::Columns, ByteOrder::RowColumns, ByteOrder::Pages})
        for (const bool reverse : {false, true})
            for (const bool invert : {false, true}) {
                tables.layout = {order, reverse, invert};
                SCOPED_TRACE(layoutStatement(tables.layout));
                EXPECT_EQ(readFontImage(flashImage(tables)).layout, tables.layout);
                EXPECT_EQ(readCArrays(bytesOf(lookupSource(tables, "menu_font", "menu_font.h"))).layout, tables.layout);
            }
}

// ---------------------------------------------------------------- hand-made inputs

struct CommentCase {
    const char* name;
    std::string comment;  // as the exporter is given it
    bool survivesLf;      // still one record when every CR LF becomes LF
};

class AsmComments : public testing::TestWithParam<CommentCase> {};

// The comments that are not one plain character come back as the exporter was given them: the
// empty one (byte 0), a line feed or carriage return that splits the comment line, a backslash
// with the space the exporter puts after it, a space; between two ordinary records.
TEST_P(AsmComments, ComeBackAsGiven) {
    const CommentCase& c = GetParam();
    const Bytes glyph{0x01, 0xA0, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    const std::string text =
        (asmRecord("A", Bytes(9, 0x11)) + asmRecord(c.comment, glyph) + asmRecord("\xB0\xA1", Bytes(9, 0x22)))
            .substr(2);
    std::vector<std::string> variants{text};
    if (c.survivesLf) {
        std::string lf;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
        variants.push_back(lf);
    }
    for (const std::string& variant : variants) {
        const ImportedRecords records = readAsmRecords(bytesOf(variant));
        ASSERT_EQ(records.error, "");
        ASSERT_EQ(records.glyphs.size(), 3u);
        EXPECT_EQ(std::get<CommentCharacter>(records.glyphs[0].place).bytes, "A");
        EXPECT_EQ(std::get<CommentCharacter>(records.glyphs[1].place).bytes, c.comment);
        EXPECT_EQ(records.glyphs[1].bytes, glyph);
        EXPECT_EQ(records.glyphs[1].line, 5u);
        EXPECT_EQ(std::get<CommentCharacter>(records.glyphs[2].place).bytes, "\xB0\xA1");
        EXPECT_EQ(records.glyphs[2].bytes, Bytes(9, 0x22));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AsmComments,
                         testing::Values(CommentCase{"Empty", "", true}, CommentCase{"LineFeed", "\n", true},
                                         CommentCase{"CarriageReturn", "\r", false},
                                         CommentCase{"Backslash", "\\", true}, CommentCase{"Space", " ", true},
                                         CommentCase{"Semicolon", ";", true}, CommentCase{"Hanzi", "\xD6\xD0", true}),
                         CaseName());

// The preview's lines between the comment and the DB lines are passed over.
TEST(AsmRecords, PassOverThePreview) {
    const std::string text = ";A\r\n;#.\r\n;.#\r\nDB  80H,40H\r\n";
    const ImportedRecords records = readAsmRecords(bytesOf(text));
    ASSERT_EQ(records.error, "");
    ASSERT_EQ(records.glyphs.size(), 1u);
    EXPECT_EQ(records.glyphs[0].bytes, (Bytes{0x80, 0x40}));
}

struct RefusedText {
    const char* name;
    ImportedRecords (*read)(std::span<const std::uint8_t>);
    std::string text;
    const char* error;  // the start of the message, with the line
};

class UnknownText : public testing::TestWithParam<RefusedText> {};

// Text that is none of the exporter's is refused with its line.
TEST_P(UnknownText, IsRefusedWithItsLine) {
    const ImportedRecords records = GetParam().read(bytesOf(GetParam().text));
    EXPECT_EQ(records.error.substr(0, std::string(GetParam().error).size()), GetParam().error) << records.error;
    EXPECT_TRUE(records.glyphs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownText,
    testing::Values(
        RefusedText{"AsmInstruction", readAsmRecords, ";A\r\nDB  41H\r\n\r\nmov ax, 1\r\n", "line 4: \"mov ax, 1\""},
        RefusedText{"AsmBadNumber", readAsmRecords, ";A\r\nDB  41H,GGH\r\n", "line 2:"},
        RefusedText{"AsmNoData", readAsmRecords, ";A\r\n\r\n;B\r\nDB  41H\r\n", "line 2: the record of line 1"},
        RefusedText{"CVariable", readCArrays,
                    "/* 'A' asc16 65 */\nconst unsigned char glyph_asc16_65[1] = {\n    0x41\n};\n\nint x = 3;\n",
                    "line 6:"},
        RefusedText{"CWrongSize", readCArrays, "const unsigned char glyph_asc16_65[2] = {\n    0x41\n};\n",
                    "line 1: glyph_asc16_65 holds 1 bytes"},
        RefusedText{"CUnclosedComment", readCArrays, "\n\n/* 'A' asc16 65\n", "line 3:"},
        RefusedText{"GasOtherDirective", readByteLines, "/* 'A' asc16 65 */\n.byte 0x41\n.word 0x4142\n", "line 3:"},
        RefusedText{"GasNoLabel", readByteLines, "/* hello */\n.byte 0x41\n", "line 1:"}),
    CaseName());

// A message names a name of any length cut short: a file can hold one of megabytes.
TEST(UnknownText, NamesALongNameCutShort) {
    const std::string name(1 << 20, 'a');
    const std::string cut = " " + std::string(60, 'a') + "\u2026";
    for (const std::string& text : {"int " + name + " = 1;\n", "const unsigned char " + name + "[1] = {1};\n"}) {
        const std::string error = readCArrays(bytesOf(text)).error;
        EXPECT_NE(error.find(cut), std::string::npos) << error.substr(0, 200);
        EXPECT_LT(error.size(), 200u);
    }
}

// C arrays, one a glyph, named glyph_FONT_INDEX (a repeat with _2 after it), the preview in the
// comment; and a lookup's tables beside them, its function passed over.
TEST(CArrays, ReadNamesAndLookupTables) {
    const std::string text =
        "/* 'A' asc16 65\n * #.\n */\nconst unsigned char glyph_asc16_65[2] = {\n    0x80, 0x40\n};\n"
        "\nconst unsigned char glyph_hanzi_1410_2[1] = {\n    0xFF\n};\n"
        "#include \"font.h\"\n"
        "static const unsigned short FONT_CODE font_hanzi_codes[2] = {\n    0xB0A1, 0xB0A2\n};\n"
        "static const unsigned char FONT_CODE font_hanzi_glyphs[2UL * 2UL] = {\n"
        "    /* 0xB0A1 '啊' */\n    0x01, 0x02,\n    /* 0xB0A2 '阿' */\n    0x03, 0x04\n};\n"
        "const unsigned char *font_glyph(unsigned int code)\n{\n    if (code) { return 0; }\n    return 0;\n}\n";
    const ImportedRecords records = readCArrays(bytesOf(text));
    ASSERT_EQ(records.error, "");
    ASSERT_EQ(records.glyphs.size(), 4u);
    const auto named = [&](std::size_t i) { return std::get<FontIndex>(records.glyphs[i].place); };
    EXPECT_EQ(named(0).font, "asc16");
    EXPECT_EQ(named(0).index, 65u);
    EXPECT_EQ(records.glyphs[0].bytes, (Bytes{0x80, 0x40}));
    EXPECT_EQ(named(1).font, "hanzi");
    EXPECT_EQ(named(1).index, 1410u);
    const TableCode second = std::get<TableCode>(records.glyphs[3].place);
    EXPECT_TRUE(second.hanziTable);
    EXPECT_EQ(second.code, 0xB0A2u);
    EXPECT_EQ(records.glyphs[3].bytes, (Bytes{0x03, 0x04}));
    EXPECT_EQ(records.glyphs[3].line, 19u);
}

// .byte lines after the comment that names the font and the index, the preview inside it.
TEST(ByteLines, ReadTheLabelAndTheBytes) {
    const std::string text =
        "/* ' ' ascii 0 */\n.byte 0x00,0x01\n\n/* '啊' hanzi 1410\n * #.\n */\n.byte 0x80,0x40\n.byte 0x20\n";
    const ImportedRecords records = readByteLines(bytesOf(text));
    ASSERT_EQ(records.error, "");
    ASSERT_EQ(records.glyphs.size(), 2u);
    EXPECT_EQ(std::get<FontIndex>(records.glyphs[0].place).font, "ascii");
    EXPECT_EQ(std::get<FontIndex>(records.glyphs[1].place).index, 1410u);
    EXPECT_EQ(records.glyphs[1].bytes, (Bytes{0x80, 0x40, 0x20}));
    EXPECT_EQ(records.glyphs[1].line, 4u);
}

void putLe(Bytes& image, std::size_t at, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A flash image of two ASCII glyphs of 1 x 2 dots (2 bytes each) and one hanzi of 3 bytes.
Bytes smallImage() {
    Bytes image(80, 0);
    const std::string magic = "KRNLFONT";
    std::copy(magic.begin(), magic.end(), image.begin());
    putLe(image, 8, 1, 2);
    putLe(image, 12, 2, 2);
    putLe(image, 14, 48, 2);
    struct Entry {
        std::size_t at;
        std::uint32_t size, count, codes, glyphs;
    };
    for (const Entry& entry : {Entry{16, 2, 2, 48, 52}, Entry{32, 3, 1, 56, 60}}) {
        putLe(image, entry.at, 1, 2);
        putLe(image, entry.at + 2, 2, 2);
        putLe(image, entry.at + 4, entry.size, 2);
        putLe(image, entry.at + 6, entry.count, 2);
        putLe(image, entry.at + 8, entry.codes, 4);
        putLe(image, entry.at + 12, entry.glyphs, 4);
    }
    putLe(image, 48, 'A', 2);
    putLe(image, 50, 'B', 2);
    image[52] = 0x11, image[53] = 0x12, image[54] = 0x21, image[55] = 0x22;
    putLe(image, 56, 0xB0A1, 2);
    image[60] = 0x31, image[61] = 0x32, image[62] = 0x33;
    return image;
}

// The image's tables give each glyph with its code; a bad header or a table past the end is refused.
TEST(FontImage, ReadsBothTables) {
    const ImportedRecords records = readFontImage(smallImage());
    ASSERT_EQ(records.error, "");
    ASSERT_EQ(records.glyphs.size(), 3u);
    EXPECT_EQ(std::get<TableCode>(records.glyphs[1].place).code, std::uint32_t{'B'});
    EXPECT_EQ(records.glyphs[1].bytes, (Bytes{0x21, 0x22}));
    EXPECT_TRUE(std::get<TableCode>(records.glyphs[2].place).hanziTable);
    EXPECT_EQ(records.glyphs[2].bytes, (Bytes{0x31, 0x32, 0x33}));

    Bytes cut = smallImage();
    cut.resize(61);
    EXPECT_NE(readFontImage(cut).error.find("past the image"), std::string::npos) << readFontImage(cut).error;
    Bytes raw = smallImage();
    raw[0] = 'X';
    EXPECT_NE(readFontImage(raw).error.find("KRNLFONT"), std::string::npos);
}

// An image of version 1, which said no layout, is in the stored layout; a version this reader
// does not know is refused.
TEST(FontImage, ReadsTheFirstVersionAndRefusesAnUnknownOne) {
    EXPECT_EQ(readFontImage(smallImage()).layout, (GlyphLayout{ByteOrder::Stored, false, false}));
    Bytes later = flashImage(smallTables(LookupKey::Gb2312));
    putLe(later, 8, 3, 2);
    EXPECT_EQ(readFontImage(later).error, "version 3, which this program does not know (it reads 1 to 2)");
}

struct SharedBytes {
    const char* name;
    std::size_t field;  // the entry field moved
    std::uint32_t offset;
    const char* error;
};

class ImageTables : public testing::TestWithParam<SharedBytes> {};

// Tables that share bytes with the header or with each other are refused: a glyph at offset 0
// would give the header's bytes as dots.
TEST_P(ImageTables, ThatShareBytesAreRefused) {
    Bytes image = smallImage();
    putLe(image, GetParam().field, GetParam().offset, 4);
    const ImportedRecords records = readFontImage(image);
    EXPECT_EQ(records.error, GetParam().error);
    EXPECT_TRUE(records.glyphs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTables,
    testing::Values(
        SharedBytes{"GlyphsOnTheHeader", 16 + 12, 0, "the ASCII font's glyphs (bytes 0 to 4) overlap the header"},
        SharedBytes{"CodesInTheHeader", 16 + 8, 46, "the ASCII font's codes (bytes 46 to 50) overlap the header"},
        SharedBytes{"HanziGlyphsOnAsciiCodes", 32 + 12, 50,
                    "the hanzi font's glyphs (bytes 50 to 53) overlap the ASCII font's codes"},
        SharedBytes{"HanziCodesOnItsGlyphs", 32 + 8, 59,
                    "the hanzi font's glyphs (bytes 60 to 63) overlap the hanzi font's codes"}),
    CaseName());

}  // namespace
