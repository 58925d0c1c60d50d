// The characters of sources as a window's text takes them (sourceTextOf): the same walk and scan as
// karunel-export --chars-from, over a small folder of UTF-8 and GBK files made here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/source_characters.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A firmware's sources: a C file in UTF-8 (温度 in a literal, 设置 in a comment, 😀 that GB2312
// lacks), notes in GBK (返回), and a file no folder walk reads by its name.
void writeSources() {
    std::filesystem::create_directory("src");
    writeFile("src/main.c", bytesOf("char* t = \"\xE6\xB8\xA9\xE5\xBA\xA6 A\"; /* \xE8\xAE\xBE\xE7\xBD\xAE */ char* "
                                    "f = \"\xF0\x9F\x98\x80\";\n"));
    writeFile("src/notes.txt", bytesOf("\xB7\xB5\xBB\xD8\n"));  // 返回 in GBK
    writeFile("src/data.bin", bytesOf("\xB6\xA8"));             // 定, read only when named
}

struct TextCase {
    const char* name;
    std::vector<std::string> paths;
    SourceCharset charset;
    bool literalsOnly;
    const char* text;     // what the text gets; empty when a problem stops it
    const char* problem;  // a part of the problem's words
};

class SourceText : public testing::TestWithParam<TextCase> {};

// ASCII first, then GB2312 in code order: 定 B6A8, 度 B6C8, 返 B7B5, 回 BBD8, 设 C9E8, 温 CEC2, 置 D6C3.
TEST_P(SourceText, GivesTheCharactersOfTheSources) {
    const TempWorkingDir dir;
    writeSources();
    const TextCase& c = GetParam();
    SourceScanOptions options;
    options.charset = c.charset;
    options.literalsOnly = c.literalsOnly;
    const ::SourceText found = sourceTextOf(c.paths, options);
    EXPECT_EQ(found.text, c.text);
    if (*c.problem == '\0')
        EXPECT_EQ(found.problem, "");
    else
        EXPECT_NE(found.problem.find(c.problem), std::string::npos) << found.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Folder, SourceText,
    testing::Values(TextCase{"LiteralsOnly",
                             {"src"},
                             SourceCharset::Detect,
                             true,
                             " A\xE5\xBA\xA6\xE8\xBF\x94\xE5\x9B\x9E\xE6\xB8\xA9",
                             ""},
                    TextCase{"NamedFilesAreReadWhateverTheirNames",
                             {"src/data.bin", "src/notes.txt"},
                             SourceCharset::Detect,
                             false,
                             "\xE5\xAE\x9A\xE8\xBF\x94\xE5\x9B\x9E",
                             ""},
                    TextCase{"AllTextTakesComments",
                             {"src/main.c"},
                             SourceCharset::Utf8,
                             false,
                             " \"*/;=Aacfhrt\xE5\xBA\xA6\xE8\xAE\xBE\xE6\xB8\xA9\xE7\xBD\xAE",
                             ""},
                    TextCase{
                        "GbkReadAsUtf8Stops", {"src"}, SourceCharset::Utf8, true, "", "\"src/notes.txt\" is not UTF-8"},
                    TextCase{"MissingSource", {"src", "gone.c"}, SourceCharset::Detect, true, "", "\"gone.c\""}),
    CaseName());

// The characters GB2312 lacks are counted, not put in the text; the files read are counted too.
TEST(SourceTextCounts, FilesAndCharactersLeftOut) {
    const TempWorkingDir dir;
    writeSources();
    const ::SourceText found = sourceTextOf({"src"}, SourceScanOptions{});
    EXPECT_EQ(found.files, 2u);
    EXPECT_EQ(found.outside, 1u);
}

}  // namespace
