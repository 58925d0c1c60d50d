// karunel-export on fonts of every classic size and storage (--hanzi, --ascii, --symbols): the
// records hold the stored bytes, other layouts come from the dots, a file's format is known from
// its size or refused with the presets it could be. Every font is a few glyphs made here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/chr_asm_record.h"
#include "core/font_format.h"
#include "core/fontx2.h"
#include "export/exporter_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

// A font of `glyphs` glyphs of `format` whose dots are drawn from `seed`, every padding bit zero,
// as a font maker writes them.
Bytes dotFont(const FontFormat& format, std::uint32_t glyphs, std::uint32_t seed) {
    Bytes font(std::size_t{glyphs} * glyphBytes(format), 0);
    std::uint32_t state = seed;
    for (std::uint32_t g = 0; g < glyphs; ++g) {
        const std::span glyph = std::span(font).subspan(std::size_t{g} * glyphBytes(format), glyphBytes(format));
        for (std::uint32_t y = 0; y < format.height; ++y)
            for (std::uint32_t x = 0; x < format.width; ++x) {
                state = state * 1103515245u + 12345u;
                setDot(format, glyph, x, y, (state >> 16 & 3) == 0);
            }
    }
    return font;
}

FontFormat presetFormat(const char* name) { return findPreset(name)->format; }

// One font file of a run, in a preset's format.
struct FormatCase {
    const char* name;
    const char* preset;
    const char* role;      // hanzi or ascii
    std::uint32_t glyphs;  // how many the fixture holds
    bool formatFromSize;   // the fixture is a size the preset is known by, so no format is given
};

class EveryPreset : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override {
        format = presetFormat(GetParam().preset);
        font = dotFont(format, GetParam().glyphs, 7);
        writeFile("FONT", font);
        const std::string role = GetParam().role;
        files = "--" + role + " FONT" +
                (GetParam().formatFromSize ? std::string() : " --" + role + "-format " + GetParam().preset);
    }
    std::span<const std::uint8_t> glyph(std::uint32_t index) const {
        return std::span(font).subspan(std::size_t{index} * glyphBytes(format), glyphBytes(format));
    }
    TempWorkingDir dir;
    FontFormat format{};
    Bytes font;
    std::string files;
};

// With no options the records are the dialog's: the comment line with the glyph's character,
// then its stored bytes eight to a DB line; NASM assembles them into the file's own bytes, which
// is also what -f bin gives back.
TEST_P(EveryPreset, StoredRecordsAreTheFilesBytes) {
    const std::string all = std::string(" --all ") + GetParam().role;
    ASSERT_EQ(runExporter(files + all + " -f bin -o all.bin").status, 0);
    EXPECT_EQ(readFile("all.bin"), font);

    const ExporterRun run = runExporter(files + all);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string expected;
    for (std::uint32_t i = 0; i < GetParam().glyphs; ++i) {
        std::string comment;
        if (format.characters == CharacterSet::Gb2312) {
            comment = {static_cast<char>(format.firstRow + i / 94), static_cast<char>(0xA1 + i % 94)};
        } else if (format.firstCode + i != 0) {
            comment = std::string(1, static_cast<char>(format.firstCode + i));
        }
        std::vector<std::uint8_t> record(chrAsmRecordCapacity(glyphBytes(format), comment.size()));
        record.resize(writeChrAsmRecord({reinterpret_cast<const std::uint8_t*>(comment.data()), comment.size()},
                                        glyph(i), record));
        expected += asString(record);
    }
    EXPECT_EQ(asString(readFile("CHR.ASM")), expected.substr(2));
#ifdef KARUNEL_NASM
    ASSERT_EQ(std::system(KARUNEL_NASM " -f bin -o asm.bin CHR.ASM"), 0);
    EXPECT_EQ(readFile("asm.bin"), font);
#endif
}

// --layout row gives the glyph's dots in rows whatever the storage, and inverted rows keep the
// padding bits of 12- and 14-dot rows zero.
TEST_P(EveryPreset, RowsComeFromTheDots) {
    const std::string range = std::string(" --range ") + GetParam().role + ":1-2";
    FontFormat rows = format;
    rows.storage = GlyphStorage::Rows;
    for (const bool invert : {false, true}) {
        const std::string output = invert ? "inverted.bin" : "rows.bin";
        ASSERT_EQ(runExporter(files + range + " --layout row -f bin -o " + output + (invert ? " --invert" : "")).status,
                  0);
        const Bytes out = readFile(output);
        ASSERT_EQ(out.size(), 2u * glyphBytes(rows));
        for (std::uint32_t g = 0; g < 2; ++g) {
            const std::span got = std::span(out).subspan(std::size_t{g} * glyphBytes(rows), glyphBytes(rows));
            Bytes want(glyphBytes(rows), 0);
            for (std::uint32_t y = 0; y < format.height; ++y)
                for (std::uint32_t x = 0; x < format.width; ++x)
                    setDot(rows, want, x, y, dotAt(format, glyph(1 + g), x, y) != invert);
            EXPECT_EQ(Bytes(got.begin(), got.end()), want) << "glyph " << 1 + g << (invert ? " inverted" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, EveryPreset,
                         testing::Values(FormatCase{"Hzk12Rows", "hzk12", "hanzi", 5, false},
                                         FormatCase{"Hzk14Rows", "hzk14", "hanzi", 3, false},
                                         FormatCase{"Hzk24sColumnsFromB0", "hzk24s", "hanzi", 4, false},
                                         FormatCase{"Hzk48sRowsFromB0", "hzk48s", "hanzi", 3, false},
                                         FormatCase{"Asc12FromItsSize", "asc12", "ascii", 95, true},
                                         FormatCase{"Asc48FromItsSize", "asc48", "ascii", 95, true}),
                         CaseName());

class FontFormats : public testing::Test {
protected:
    TempWorkingDir dir;
};

// One dot shows the turn: dot (1, 0) of a 24-dot glyph stored by column is bit 7 of its fourth
// byte, and in rows bit 6 of its first.
TEST_F(FontFormats, ColumnGlyphComesOutInRows) {
    Bytes font(72, 0);
    font[3] = 0x80;
    writeFile("HZK24S", font);
    ASSERT_EQ(runExporter("--hanzi HZK24S --hanzi-format hzk24s --range hanzi:0 --layout row -f bin -o row.bin").status,
              0);
    Bytes rows(72, 0);
    rows[0] = 0x40;
    EXPECT_EQ(readFile("row.bin"), rows);
}

// Characters before the hanzi file's first row come from the symbols file; without one the run
// says which option it needs.
TEST_F(FontFormats, SymbolsGoToTheirOwnFile) {
    const Bytes hanzi = dotFont(presetFormat("hzk24s"), 3, 1);
    const Bytes symbols = dotFont(presetFormat("hzk24t"), 3, 2);
    writeFile("HZK24S", hanzi);
    writeFile("HZK24T", symbols);
    const std::string fonts = "--hanzi HZK24S --hanzi-format hzk24s --symbols HZK24T --symbols-format hzk24t ";
    // 、 (A1A2) is symbol 1, 啊 (B0A1) hanzi 0, 阿 (B0A2) hanzi 1.
    const ExporterRun run = runExporter(fonts + "-f bin -o out.bin 、啊 --range symbols:0 --range hanzi:1");
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes expected(symbols.begin() + 72, symbols.begin() + 144);
    expected.insert(expected.end(), hanzi.begin(), hanzi.begin() + 72);
    expected.insert(expected.end(), symbols.begin(), symbols.begin() + 72);
    expected.insert(expected.end(), hanzi.begin() + 72, hanzi.begin() + 144);
    EXPECT_EQ(readFile("out.bin"), expected);

    const ExporterRun without = runExporter("--hanzi HZK24S --hanzi-format hzk24s -o out2.bin -f bin 、");
    EXPECT_EQ(without.status, 2);
    EXPECT_NE(without.err.find("--symbols FILE"), std::string::npos) << without.err;
}

// A file's size names its preset; stray bytes past the last glyph are warned of; any other size
// is refused with the presets it holds whole glyphs of, and nothing is written.
struct DetectionCase {
    const char* name;
    const char* option;  // --hanzi, --ascii or --symbols
    std::uint64_t size;
    int status;
    const char* said;  // part of what the run says; empty: nothing
};

class Detection : public testing::TestWithParam<DetectionCase> {
protected:
    TempWorkingDir dir;
};

TEST_P(Detection, SizeNamesTheFormat) {
    const DetectionCase& c = GetParam();
    writeFile("FONT", Bytes(c.size, 0x5A));
    const std::string role = std::string(c.option).substr(2);
    const ExporterRun run = runExporter(std::string(c.option) + " FONT --range " + role + ":0 -f bin -o out.bin");
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.said == '\0')
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::exists("out.bin"), c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Detection,
    testing::Values(DetectionCase{"Asc12Known", "--ascii", 1140, 0, ""},
                    DetectionCase{"Asc12WithStrayBytes", "--ascii", 1143, 0, "its last 3 bytes belong to no glyph"},
                    DetectionCase{"Hzk24tSymbols", "--symbols", 101520, 0, ""},
                    DetectionCase{"Hzk32WithStrayBytes", "--hanzi", 1046784 + 5, 0, "its last 5 bytes"},
                    DetectionCase{"UnknownAsciiListsCandidates", "--ascii", 1200, 1,
                                  "could be asc16, asc12, asc24. Say which with --ascii-format"},
                    DetectionCase{"UnknownHanziListsCandidates", "--hanzi", 720, 1,
                                  "could be hzk12, hzk24s, hzk24t. Say which with --hanzi-format"},
                    DetectionCase{"NoWholeGlyphOfAnyPreset", "--hanzi", 1001, 1, "whole glyphs of no preset"},
                    DetectionCase{"Gbk16Known", "--hanzi", 766080, 0, ""},
                    DetectionCase{"Gbk32WithStrayBytes", "--hanzi", 3064320 + 7, 0, "its last 7 bytes"},
                    DetectionCase{"GbkIsNoSymbolsFile", "--symbols", 574560, 1, "a size no preset is known by"}),
    CaseName());

// A format named for a file shorter than it is warned of (chs16 read from row B0 gives symbols
// for hanzi); a file within the format's glyphs and a stray remainder shorter than one is not.
struct NamedFormatCase {
    const char* name;
    std::uint64_t size;
    const char* said;  // part of what the run says; empty: nothing
};

class NamedFormat : public testing::TestWithParam<NamedFormatCase> {
protected:
    TempWorkingDir dir;
};

TEST_P(NamedFormat, LongerFileIsWarnedOf) {
    writeFile("FONT", Bytes(GetParam().size, 0x5A));
    const ExporterRun run =
        runExporter("--hanzi FONT --hanzi-format 16x16,rows,gb2312@B0 --range hanzi:0 -f bin -o out.bin");
    EXPECT_EQ(run.status, 0) << run.err;
    if (*GetParam().said == '\0')
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
}

// 16x16,rows,gb2312@B0 is rows B0 to FE, 79 of 94 glyphs of 32 bytes: 237,632 bytes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NamedFormat,
    testing::Values(NamedFormatCase{"Whole", 237632, ""},
                    NamedFormatCase{"StrayRemainder", 237632 + 31, "its last 31 bytes belong to no glyph"},
                    NamedFormatCase{"OneGlyphMore", 237632 + 32,
                                    "holds 237664 bytes, more than the 7426 glyphs of 16x16,rows,gb2312@B0-FE take "
                                    "(237632): the rest is not read; is that its format?"},
                    NamedFormatCase{"WholeChs16", 282752, "holds 282752 bytes, more than the 7426 glyphs"}),
    CaseName());

// Ranges go by index in their own file and stop at its end; a format of the wrong character set is
// refused before anything is read.
TEST_F(FontFormats, RangesAndFormatsAreChecked) {
    writeFile("HZK12", dotFont(presetFormat("hzk12"), 4, 3));
    const std::string hanzi = "--hanzi HZK12 --hanzi-format hzk12 ";
    const ExporterRun past = runExporter(hanzi + "--range hanzi:2-4 -f bin -o out.bin");
    EXPECT_EQ(past.status, 2);
    EXPECT_NE(past.err.find("the hanzi font ends at index 3; nothing was written"), std::string::npos) << past.err;

    const ExporterRun wrongSet = runExporter("--hanzi HZK12 --hanzi-format asc12 --all hanzi -f bin -o out.bin");
    EXPECT_EQ(wrongSet.status, 2);
    EXPECT_NE(wrongSet.err.find("single-byte format"), std::string::npos) << wrongSet.err;

    const ExporterRun badDescriptor = runExporter("--hanzi HZK12 --hanzi-format 12x12,diagonal --all hanzi");
    EXPECT_EQ(badDescriptor.status, 2);
    EXPECT_NE(badDescriptor.err.find("--hanzi-format"), std::string::npos) << badDescriptor.err;
    EXPECT_FALSE(std::filesystem::exists("out.bin"));
    EXPECT_FALSE(std::filesystem::exists("CHR.ASM"));
}

// Beside a 12-dot hanzi font, its ASC12 draws the ASCII before the 8x16 default, and the run says
// so without -v; an ascii font named wins over it.
TEST_F(FontFormats, Asc12BesideHzk12) {
    std::filesystem::create_directory("fonts");
    writeFile("fonts/HZK12", dotFont(presetFormat("hzk12"), 4, 3));
    const Bytes asc12 = dotFont(presetFormat("asc12"), 95, 5);
    writeFile("fonts/ASC12", asc12);
    const ExporterRun run = runExporter("--hanzi fonts/HZK12 --hanzi-format hzk12 -f bin -o out.bin A");
    ASSERT_EQ(run.status, 0) << run.err;
    // A is code 0x41, glyph 0x21 of a file from 0x20.
    EXPECT_EQ(readFile("out.bin"), Bytes(asc12.begin() + 0x21 * 12, asc12.begin() + 0x22 * 12));
    EXPECT_NE(run.err.find("ascii font \"fonts/ASC12\" (asc12, beside the "), std::string::npos) << run.err;

    const Bytes named = dotFont(presetFormat("asc12"), 95, 6);
    writeFile("MINE", named);
    const ExporterRun own = runExporter("--hanzi fonts/HZK12 --hanzi-format hzk12 --ascii MINE -f bin -o own.bin A");
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(readFile("own.bin"), Bytes(named.begin() + 0x21 * 12, named.begin() + 0x22 * 12));
    EXPECT_EQ(own.err.find("beside"), std::string::npos) << own.err;
}

// A whole GBK16 font (its size names it) whose glyphs are drawn from the dots: 镕 (E946) and 堃
// (88D2), which GB2312 lacks, and 啊 (B0A1) pick their glyphs by GBK code, row-major over 190
// cells a row; A comes from the ascii font. Their records carry GBK's bytes and characters.
class GbkFont : public testing::Test {
protected:
    void SetUp() override {
        writeFile("GBK16", gbk);
        writeFile("ASC16", ascii);
    }
    Bytes glyph(std::uint32_t index) const { return Bytes(gbk.begin() + index * 32, gbk.begin() + (index + 1) * 32); }
    static constexpr std::uint32_t kRong = (0xE9 - 0x81) * 190 + (0x46 - 0x40);      // 19,766
    static constexpr std::uint32_t kKun = (0x88 - 0x81) * 190 + 63 + (0xD2 - 0x80);  // 1,475
    static constexpr std::uint32_t kAh = (0xB0 - 0x81) * 190 + 63 + (0xA1 - 0x80);   // 9,026
    TempWorkingDir dir;
    Bytes gbk = dotFont(presetFormat("gbk16"), 126 * 190, 11);
    Bytes ascii = dotFont(kAsc16Format, 256, 12);
};

TEST_F(GbkFont, CharactersPickByTheirGbkCode) {
    const std::string fonts = "--hanzi GBK16 --hanzi-format gbk16 --ascii ASC16 --ascii-format asc16 ";
    const ExporterRun run = runExporter(fonts + "-f bin -o out.bin 镕堃啊A");
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes expected;
    for (const std::uint32_t index : {kRong, kKun, kAh}) {
        const Bytes one = glyph(index);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    expected.insert(expected.end(), ascii.begin() + 0x41 * 16, ascii.begin() + 0x42 * 16);
    EXPECT_EQ(readFile("out.bin"), expected);

    ASSERT_EQ(runExporter(fonts + "镕").status, 0);
    const Bytes rong = glyph(kRong);
    const std::uint8_t code[] = {0xE9, 0x46};
    std::vector<std::uint8_t> record(chrAsmRecordCapacity(32, 2));
    record.resize(writeChrAsmRecord(code, rong, record));
    EXPECT_EQ(asString(readFile("CHR.ASM")), asString(record).substr(2));

    const ExporterRun c = runExporter(fonts + "-f c -o out.c 堃");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(asString(readFile("out.c")).find("/* '堃' hanzi 1475 "), std::string::npos)
        << asString(readFile("out.c"));

    const ExporterRun korean = runExporter(fonts + "-f bin -o ko.bin 가");
    EXPECT_EQ(korean.status, 2);
    EXPECT_NE(korean.err.find("(U+AC00), has no GBK code"), std::string::npos) << korean.err;
    EXPECT_FALSE(std::filesystem::exists("ko.bin"));
}

// --lookup --key gbk keys the glyphs by GBK code, in code order; the GB2312 key leaves out the
// characters GB2312 lacks, and says so.
TEST_F(GbkFont, LookupKeysByGbkCode) {
    const std::string fonts = "--hanzi GBK16 --hanzi-format gbk16 --lookup -f c ";
    const ExporterRun byGbk = runExporter(fonts + "--key gbk -o gbk.c 镕堃啊");
    ASSERT_EQ(byGbk.status, 0) << byGbk.err;
    const std::string source = asString(readFile("gbk.c"));
    EXPECT_NE(source.find("0x88D2, 0xB0A1, 0xE946"), std::string::npos) << source;
    EXPECT_NE(source.find("/* 0xE946 '镕' */"), std::string::npos) << source;

    const ExporterRun gb2312 = runExporter(fonts + "-o gb.c 镕堃啊");
    ASSERT_EQ(gb2312.status, 0) << gb2312.err;
    EXPECT_NE(gb2312.err.find("2 selected glyphs stand for no character"), std::string::npos) << gb2312.err;
    EXPECT_EQ(asString(readFile("gb.c")).find("0xE946"), std::string::npos);
}

// Found by its size alone, the font is GBK16: ranges go by GBK's index.
TEST_F(GbkFont, SizeNamesItAndRangesGoByIndex) {
    const ExporterRun run = runExporter("--hanzi GBK16 -v --range hanzi:19766 -f bin -o out.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("out.bin"), glyph(kRong));
    EXPECT_NE(run.err.find("(gbk16, from its size: 16x16,rows,gbk)"), std::string::npos) << run.err;
}

// A font of the code points 4E00-4E3F (一 to 丿) by code point, 64 glyphs drawn from the dots:
// typed hanzi pick glyph (code point - 4E00), A comes from the ascii font, and the records carry
// the character's UTF-8. A character outside the range, or past the plane, has no place.
class UnicodeRangeFont : public testing::Test {
protected:
    void SetUp() override {
        writeFile("UNI", font);
        writeFile("ASC16", ascii);
    }
    Bytes glyph(char32_t codePoint) const {
        const std::size_t at = (codePoint - 0x4E00) * std::size_t{32};
        return Bytes(font.begin() + static_cast<std::ptrdiff_t>(at),
                     font.begin() + static_cast<std::ptrdiff_t>(at + 32));
    }
    static constexpr const char* kFonts = "--hanzi UNI --hanzi-format 16x16,rows,unicode@4E00-4E3F --ascii ASC16 ";
    TempWorkingDir dir;
    Bytes font = dotFont(*readFontFormat("16x16,rows,unicode@4E00-4E3F").format, 64, 21);
    Bytes ascii = dotFont(kAsc16Format, 256, 22);
};

TEST_F(UnicodeRangeFont, CharactersPickByCodePoint) {
    const ExporterRun run = runExporter(std::string(kFonts) + "-f bin -o out.bin 丁A一");
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes expected = glyph(U'丁');
    expected.insert(expected.end(), ascii.begin() + 0x41 * 16, ascii.begin() + 0x42 * 16);
    const Bytes one = glyph(U'一');
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(readFile("out.bin"), expected);

    const ExporterRun c = runExporter(std::string(kFonts) + "-f c -o out.c 丁");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(asString(readFile("out.c")).find("/* '丁' hanzi 1 "), std::string::npos) << asString(readFile("out.c"));

    struct Refused {
        const char* text;
        const char* why;
    };
    for (const Refused& refused : {Refused{"啊", "has no place in the hanzi font (16x16,rows,unicode@4E00-4E3F)"},
                                   Refused{"😀", "(U+1F600), is past the Basic Multilingual Plane"}}) {
        const ExporterRun no = runExporter(std::string(kFonts) + "-f bin -o no.bin " + refused.text);
        EXPECT_EQ(no.status, 2) << refused.text;
        EXPECT_NE(no.err.find(refused.why), std::string::npos) << no.err;
        EXPECT_FALSE(std::filesystem::exists("no.bin"));
    }
}

// --lookup keys a Unicode font's glyphs by code point, or by the character's GB2312 or GBK code.
TEST_F(UnicodeRangeFont, LookupKeysByCodePointOrCode) {
    const std::string lookup = std::string(kFonts) + "--lookup -f c ";
    const struct {
        const char* key;
        const char* codes;
    } keys[] = {{"unicode", "0x4E00, 0x4E01"}, {"gb2312", "0xB6A1, 0xD2BB"}, {"gbk", "0xB6A1, 0xD2BB"}};
    for (const auto& key : keys) {
        const ExporterRun run = runExporter(lookup + "--key " + key.key + " -o t.c 一丁");
        ASSERT_EQ(run.status, 0) << key.key << run.err;
        EXPECT_NE(asString(readFile("t.c")).find(key.codes), std::string::npos) << key.key;
    }
}

// A single-byte FONTX2 file as the ascii font: the header gives its cell (6x12 here) and where its
// glyphs start; a damaged or Shift-JIS file, or a format named for it, is refused before writing.
TEST(Fontx2Ascii, HeaderGivesTheCellAndTheGlyphs) {
    TempWorkingDir dir;
    const FontFormat cell = *readFontFormat("6x12,rows,ascii@00+256").format;
    Fontx2Font ank{"ANK12", 6, 12, false, {}, dotFont(cell, 256, 31)};
    const Bytes file = writeFontx2(ank);
    writeFile("ANK12.FNT", file);
    const ExporterRun run = runExporter("--ascii ANK12.FNT -v -f bin -o out.bin Az");
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes expected(ank.glyphs.begin() + 0x41 * 12, ank.glyphs.begin() + 0x42 * 12);
    expected.insert(expected.end(), ank.glyphs.begin() + 0x7A * 12, ank.glyphs.begin() + 0x7B * 12);
    EXPECT_EQ(readFile("out.bin"), expected);
    EXPECT_NE(run.err.find("(FONTX2: 6x12,rows,ascii@00+256)"), std::string::npos) << run.err;

    writeFile("CUT.FNT", Bytes(file.begin(), file.end() - 1));
    Fontx2Font kanji{"K16", 16, 16, true, {{0x889F, 0x889F}}, Bytes(32, 0xFF)};
    writeFile("KANJI.FNT", writeFontx2(kanji));
    const struct {
        const char* arguments;
        int status;
        const char* why;
    } refusals[] = {
        {"--ascii CUT.FNT", 1, "its 256 glyphs take 3072 bytes after the header, and the file has 3071"},
        {"--ascii KANJI.FNT", 2, "is a Shift-JIS FONTX2 font"},
        {"--ascii ANK12.FNT --ascii-format asc12", 2, "whose header gives its format"},
    };
    for (const auto& refusal : refusals) {
        const ExporterRun refused = runExporter(std::string(refusal.arguments) + " -f bin -o no.bin A");
        EXPECT_EQ(refused.status, refusal.status) << refusal.arguments;
        EXPECT_NE(refused.err.find(refusal.why), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists("no.bin"));
    }
}

// A whole font of Big5, JIS X 0208 or KS X 1001 drawn from the dots, and what the exporter takes
// from it: a text's characters by the set's code, row-major over the set's cells a row; a character
// the set lacks refused; a lookup keyed by the set's codes; --chars-from's characters by that code,
// those GB2312 lacks among them, and those the set lacks reported.
struct SetExportCase {
    const char* name;
    const char* preset;
    std::uint32_t glyphs;
    const char* text;  // its characters' glyphs, in order, are glyphs `indexes`
    std::vector<std::uint32_t> indexes;
    const char* absent;  // a character the set has no code for
    const char* absentCodePoint;
    const char* set;  // as messages name it
    const char* key;  // --key, and the code it gives the text's first character
    const char* keyedComment;
};

class SetExport : public testing::TestWithParam<SetExportCase> {
protected:
    void SetUp() override {
        font = dotFont(presetFormat(GetParam().preset), GetParam().glyphs, 17);
        writeFile("HANZI", font);
        writeFile("ASC16", dotFont(kAsc16Format, 256, 18));
    }
    Bytes glyph(std::uint32_t index) const { return Bytes(font.begin() + index * 32, font.begin() + (index + 1) * 32); }
    std::string fonts() const { return std::string("--hanzi HANZI --hanzi-format ") + GetParam().preset + " "; }
    TempWorkingDir dir;
    Bytes font;
};

TEST_P(SetExport, TextPicksByTheSetsCode) {
    const SetExportCase& c = GetParam();
    const ExporterRun run = runExporter(fonts() + "-f bin -o out.bin " + c.text);
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes expected;
    for (const std::uint32_t index : c.indexes) {
        const Bytes one = glyph(index);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(readFile("out.bin"), expected);

    const ExporterRun absent = runExporter(fonts() + "-f bin -o no.bin " + c.absent);
    EXPECT_EQ(absent.status, 2);
    EXPECT_NE(absent.err.find(std::string(c.absentCodePoint) + ", has no " + c.set + " code"), std::string::npos)
        << absent.err;
    EXPECT_FALSE(std::filesystem::exists("no.bin"));
}

TEST_P(SetExport, LookupKeysByTheSetsCode) {
    const SetExportCase& c = GetParam();
    const ExporterRun run = runExporter(fonts() + "--lookup -f c --key " + c.key + " -o keyed.c " + c.text);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string source = asString(readFile("keyed.c"));
    EXPECT_NE(source.find(c.keyedComment), std::string::npos) << source;
    // GB2312's key has none of the set's codes: every glyph left out, and said.
    const ExporterRun gb2312 = runExporter(fonts() + "--lookup -f c -o gb.c " + c.text);
    EXPECT_NE(gb2312.err.find("stand for no character"), std::string::npos) << gb2312.err;
}

TEST_P(SetExport, CharsFromFindsTheSetsCharacters) {
    const SetExportCase& c = GetParam();
    const std::string source = std::string("const char* s = \"") + c.text + c.absent + "\";\n";
    writeFile("src.c", Bytes(source.begin(), source.end()));
    const ExporterRun run = runExporter(fonts() + "--ascii ASC16 --chars-from src.c -f c -o out.c");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string out = asString(readFile("out.c"));
    for (const std::uint32_t index : c.indexes)
        EXPECT_NE(out.find(" hanzi " + std::to_string(index) + " "), std::string::npos) << index << out;
    EXPECT_NE(run.err.find(std::string(c.absentCodePoint) + ", first in"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("has no ") + c.set + " code"), std::string::npos) << run.err;
    // Each glyph once, a code found in both its forms too.
    const std::size_t glyphs = std::set(c.indexes.begin(), c.indexes.end()).size();
    EXPECT_NE(run.err.find(", " + std::to_string(glyphs) + (glyphs == 1 ? " glyph of hanzi" : " glyphs of hanzi")),
              std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Sets, SetExport,
                         testing::Values(
                             // 一 A440 and 體 C5E9 (which GB2312 lacks), rows of 157 cells from A1.
                             SetExportCase{"Big5",
                                           "big5_16",
                                           89 * 157,
                                           "一體",
                                           {3 * 157, 36 * 157 + 63 + 0x48},
                                           "가",
                                           "(U+AC00)",
                                           "Big5",
                                           "big5",
                                           "/* 0xA440 '一' */"},
                             // 가 B0A1 and 一 ECE9, rows of 94 from A1.
                             SetExportCase{"Ksc5601",
                                           "ksc16",
                                           94 * 94,
                                           "가一",
                                           {15 * 94, 75 * 94 + 72},
                                           "丂",
                                           "(U+4E02)",
                                           "KS X 1001",
                                           "euc-kr",
                                           "/* 0xB0A1 '가' */"},
                             // 一 306C, あ 2422, and 2141 from glibc's wave dash and code page 932's fullwidth tilde.
                             SetExportCase{"Jis0208Sjis",
                                           "jis16",
                                           84 * 94,
                                           "一あ〜～",
                                           {15 * 94 + 75, 3 * 94 + 1, 32, 32},
                                           "가",
                                           "(U+AC00)",
                                           "JIS X 0208",
                                           "sjis",
                                           "/* 0x88EA '一' */"},
                             SetExportCase{"Jis0208EucJp",
                                           "jis16",
                                           84 * 94,
                                           "一",
                                           {15 * 94 + 75},
                                           "가",
                                           "(U+AC00)",
                                           "JIS X 0208",
                                           "euc-jp",
                                           "/* 0xB0EC '一' */"}),
                         CaseName());

}  // namespace
