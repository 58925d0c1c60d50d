// karunel-export --code-table unicode-gbk: the table from a code point to its GBK code that
// firmware with UTF-8 text and a font in GBK's order searches, as a binary file and as C.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/exporter_process.h"
#include "platform/posix/iconv_converter.h"
#include "support/temp_dir.h"

namespace {

std::uint32_t u16(const Bytes& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// The GBK code (0xB0A1) glibc's iconv gives the character `codePoint`; 0 when it gives none or a
// single byte.
std::uint32_t iconvGbkCode(IconvConverter& toGbk, char32_t codePoint) {
    const char utf32[] = {static_cast<char>(codePoint & 0xFF), static_cast<char>(codePoint >> 8 & 0xFF),
                          static_cast<char>(codePoint >> 16 & 0xFF), 0};
    const auto gbk = toGbk.convertWhole(std::string(utf32, 4));
    if (!gbk || gbk->size() != 2) return 0;
    return static_cast<std::uint8_t>((*gbk)[0]) << 8 | static_cast<std::uint8_t>((*gbk)[1]);
}

// The code point glibc's iconv gives the GBK `code`; 0 when it gives none.
char32_t iconvCodePoint(IconvConverter& toUtf32, std::uint32_t code) {
    const char gbk[] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const auto utf32 = toUtf32.convertWhole(std::string(gbk, 2));
    if (!utf32 || utf32->size() != 4) return 0;
    return static_cast<std::uint8_t>((*utf32)[0]) | static_cast<std::uint8_t>((*utf32)[1]) << 8 |
           static_cast<std::uint8_t>((*utf32)[2]) << 16;
}

}  // namespace

// Every pair of the binary table goes to GBK and back through glibc's iconv, in ascending code
// point order, and the size said on standard error is the file's.
TEST(CodeTable, UnicodeGbkPairsRoundTripThroughIconv) {
    TempWorkingDir dir;
    const ExporterRun run = runExporter("--code-table unicode-gbk -f bin -o table.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes table = readFile("table.bin");
    ASSERT_EQ(table.size(), 21'791u * 4);
    EXPECT_NE(run.err.find("21791 pairs, 87164 bytes"), std::string::npos) << run.err;
    IconvConverter toGbk("GBK", "UTF-32LE");
    IconvConverter toUtf32("UTF-32LE", "GBK");
    ASSERT_TRUE(toGbk.isOpen() && toUtf32.isOpen());
    std::uint32_t previous = 0;
    for (std::size_t at = 0; at < table.size(); at += 4) {
        const std::uint32_t codePoint = u16(table, at);
        const std::uint32_t gbk = u16(table, at + 2);
        ASSERT_TRUE(at == 0 || codePoint > previous) << std::hex << codePoint;
        previous = codePoint;
        ASSERT_EQ(iconvGbkCode(toGbk, codePoint), gbk) << std::hex << codePoint;
        ASSERT_EQ(iconvCodePoint(toUtf32, gbk), codePoint) << std::hex << gbk;
    }
}

// A C program that includes the -f c table finds 镕 and 堃, which GB2312 lacks, by binary search,
// and finds nothing for a character GBK has no code for.
TEST(CodeTable, CFormFoundByBinarySearch) {
    TempWorkingDir dir;
    const ExporterRun run = runExporter("--code-table unicode-gbk -f c -o unicode_gbk.c");
    ASSERT_EQ(run.status, 0) << run.err;
    writeFile("find.c", [] {
        const std::string program = R"(#include <stdio.h>
#include "unicode_gbk.c"
static unsigned gbk(unsigned code) {
    unsigned low = 0, high = UNICODE_GBK_COUNT;
    while (low < high) {
        unsigned middle = low + (high - low) / 2;
        if (unicode_gbk[middle][0] < code) low = middle + 1;
        else if (unicode_gbk[middle][0] > code) high = middle;
        else return unicode_gbk[middle][1];
    }
    return 0;
}
int main(void) { printf("%04X %04X %04X\n", gbk(0x9555), gbk(0x5803), gbk(0x1F600)); return 0; }
)";
        return Bytes(program.begin(), program.end());
    }());
    ASSERT_EQ(std::system("cc -std=c89 -pedantic -Werror -o find find.c && ./find > found.txt"), 0);
    IconvConverter toGbk("GBK", "UTF-32LE");
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04X %04X 0000\n", iconvGbkCode(toGbk, U'镕'),
                  iconvGbkCode(toGbk, U'堃'));
    const Bytes found = readFile("found.txt");
    EXPECT_EQ(std::string(found.begin(), found.end()), expected);
}

// The table is the whole output: glyph options, a format without the pairs and a missing output
// are refused before anything is written.
TEST(CodeTable, RefusesWhatDoesNotGoWithIt) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--code-table big5-gbk -f bin -o t.bin", "--code-table takes unicode-gbk"},
        {"--code-table unicode-gbk -f asm -o t.asm", "writes -f bin or -f c"},
        {"--code-table unicode-gbk -f bin", "needs -o FILE"},
        {"--code-table unicode-gbk -f bin -o t.bin --lookup", "--lookup does not go with it"},
        {"--code-table unicode-gbk -f c -o t.c --layout column", "--layout does not go with it"},
    };
    for (const Case& c : cases) {
        TempWorkingDir dir;
        const ExporterRun run = runExporter(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists("t.bin") || std::filesystem::exists("t.c")) << c.arguments;
    }
}
