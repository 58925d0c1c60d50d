// The exporter in the user's locale: arguments read in the locale's charset, messages and help
// written in it (plain ASCII in the C locale), and messages short enough to read.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/char_codes.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

struct ExporterRun {
    int status;
    std::string out;
    std::string err;
};

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs `program` with `arguments` in the working directory, with LANG=`locale`, the test locales
// reachable through LOCPATH, and nothing else of the caller's environment (no LC_ALL to win
// over LANG). No shell: the arguments reach the program byte for byte.
ExporterRun runInLocale(const std::string& locale, const std::vector<std::string>& arguments,
                        const char* program = KARUNEL_EXPORT_EXE) {
    std::vector<std::string> environment = {"LANG=" + locale, std::string("LOCPATH=") + KARUNEL_TEST_LOCALES,
                                            "PATH=/usr/bin:/bin"};
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        execvpe(program, argv.data(), envp.data());
        _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    return ExporterRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, asString(readFile("run.out")),
                       asString(readFile("run.err"))};
}

// Fails the test, saying why, when a zh_CN locale the case needs is not in the test locales.
void requireLocale(const std::string& locale) {
    if (locale.rfind("zh_CN.", 0) != 0) return;
    const ExporterRun charmap = runInLocale(locale, {"charmap"}, "locale");
    ASSERT_EQ(charmap.out, locale.substr(6) + "\n")
        << "the locale " << locale << " is missing from " << KARUNEL_TEST_LOCALES
        << " (the build makes it with localedef from Debian's locales package): " << charmap.err;
}

bool asciiOnly(const std::string& text) {
    for (char byte : text) {
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    }
    return true;
}

class InLocale : public testing::Test {
protected:
    void SetUp() override {
        writeFile("Asc16", patternFont(FontKind::Asc16, 256));
        writeFile("chs16", patternFont(FontKind::Chs16, kChs16CodeCount));
    }
    TempWorkingDir dir;
};

struct TypedCase {
    const char* name;
    std::string locale;
    std::string text;  // bytes in the locale's charset
    std::vector<GlyphCode> glyphs;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedInLocale : public InLocale, public testing::WithParamInterface<TypedCase> {};

// Text typed in the user's locale picks the glyphs of its characters; · and — pick their
// GB2312 codes in the form code page 936 gives them as well as in glibc's.
TEST_P(TypedInLocale, PicksTheGlyphs) {
    const TypedCase& c = GetParam();
    requireLocale(c.locale);
    std::string expected;
    for (const GlyphCode& glyph : c.glyphs) expected.append(glyphSize(glyph.kind), patternByte(glyph.index));
    const ExporterRun run = runInLocale(c.locale, {"-f", "bin", "-o", "-", c.text});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

// Texts below write 啊A in GB2312 bytes as "\xB0\xA1\x41".
constexpr GlyphCode kAh{FontKind::Chs16, 1410};      // 啊, B0A1
constexpr GlyphCode kLetterA{FontKind::Asc16, 65};   // A
constexpr GlyphCode kMiddleDot{FontKind::Chs16, 3};  // A1A4
constexpr GlyphCode kDash{FontKind::Chs16, 9};       // A1AA

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedInLocale,
    testing::Values(TypedCase{"Gb18030", "zh_CN.GB18030", "\xB0\xA1\x41", {kAh, kLetterA}},
                    TypedCase{"Gb2312", "zh_CN.GB2312", "\xB0\xA1\x41", {kAh, kLetterA}},
                    TypedCase{"Gb18030DotAndDash", "zh_CN.GB18030", "\xA1\xA4\xA1\xAA", {kMiddleDot, kDash}},
                    TypedCase{"Utf8BothForms", "C.UTF-8", "·—・―", {kMiddleDot, kDash, kMiddleDot, kDash}},
                    TypedCase{"CLocaleReadsUtf8", "C", "啊A", {kAh, kLetterA}}),
    CaseName());

enum class Stream { Out, Err };

struct SaysCase {
    const char* name;
    std::string locale;
    std::vector<std::string> arguments;
    int status;
    Stream stream;
    std::string said;  // bytes the stream holds
    bool whole;        // the stream holds exactly `said`, not only somewhere
};

void PrintTo(const SaysCase& c, std::ostream* os) { *os << c.name; }

class Says : public InLocale, public testing::WithParamInterface<SaysCase> {};

// What the exporter says, in the user's charset; in the C locale nothing but ASCII leaves it.
TEST_P(Says, InTheUsersCharset) {
    const SaysCase& c = GetParam();
    requireLocale(c.locale);
    const ExporterRun run = runInLocale(c.locale, c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string& stream = c.stream == Stream::Out ? run.out : run.err;
    if (c.whole)
        EXPECT_EQ(stream, c.said);
    else
        EXPECT_NE(stream.find(c.said), std::string::npos) << stream;
    if (c.locale == "C" || c.locale == "POSIX") {
        EXPECT_TRUE(asciiOnly(run.out)) << run.out;
        EXPECT_TRUE(asciiOnly(run.err)) << run.err;
    }
}

// 30 hanzi, an emoji, 30 hanzi.
std::string longTextWithEmoji() {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "啊";
    text += "😀";
    for (int i = 0; i < 30; ++i) text += "啊";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Says,
    testing::Values(
        // A file's name with control characters is shown with them escaped: no escape sequence
        // reaches the terminal, no line break splits the message.
        SaysCase{"FontNameWithControls",
                 "C.UTF-8",
                 {"--asc16", "bad\x1B[31m\nname", "A"},
                 1,
                 Stream::Err,
                 "the asc16 font \"bad\\x1B[31m\\x0Aname\" is missing",
                 false},
        SaysCase{"OutputNameWithControls",
                 "C.UTF-8",
                 {"-f", "bin", "-o", "none/\x1B]0;x\x07.bin", "A"},
                 1,
                 Stream::Err,
                 "cannot write \"none/\\x1B]0;x\\x07.bin\"",
                 false},
        // 字库 Asc16 无效: the start-up text, as GB18030 (the GB2312 bytes) or escaped.
        SaysCase{"StartupTextGb18030",
                 "zh_CN.GB18030",
                 {"--asc16", "nowhere", "A"},
                 1,
                 Stream::Err,
                 "\xD7\xD6\xBF\xE2 Asc16 \xCE\xDE\xD0\xA7\n",
                 false},
        SaysCase{"StartupTextC",
                 "C",
                 {"--asc16", "nowhere", "A"},
                 1,
                 Stream::Err,
                 "\\u5B57\\u5E93 Asc16 \\u65E0\\u6548\n",
                 false},
        SaysCase{"PathInPosixLocale", "POSIX", {"--asc16", "缺", "A"}, 1, Stream::Err, "\"\\u7F3A\"", false},
        // An emoji typed in GB18030 (four bytes there) is named in GB18030.
        SaysCase{"NoGb2312CodeGb18030",
                 "zh_CN.GB18030",
                 {"A\x94\x39\xFC\x36"},
                 2,
                 Stream::Err,
                 "character 2 of \"A\x94\x39\xFC\x36\", \"\x94\x39\xFC\x36\" (U+1F600), has no GB2312 code",
                 false},
        SaysCase{"BadByteGb2312",
                 "zh_CN.GB2312",
                 {"A\xFF"},
                 2,
                 Stream::Err,
                 "character 2 of \"A\\xFF\" is not valid GB2312",
                 false},
        SaysCase{"BadByteUtf8",
                 "C.UTF-8",
                 {"A\xC3("},
                 2,
                 Stream::Err,
                 "character 2 of \"A\\xC3(\" is not valid UTF-8",
                 false},
        SaysCase{"LongTextExcerpt",
                 "C.UTF-8",
                 {longTextWithEmoji()},
                 2,
                 Stream::Err,
                 "karunel-export: character 31 of 61 in \"...啊啊啊啊啊啊啊啊😀啊啊啊啊啊啊啊啊...\", \"😀\" "
                 "(U+1F600), has no GB2312 code; nothing was written\n",
                 true},
        SaysCase{"HelpGb18030", "zh_CN.GB18030", {"--help"}, 0, Stream::Out, "karunel-export \xB0\xA1\x41\n", false},
        SaysCase{"HelpC", "C", {"--help"}, 0, Stream::Out, "karunel-export \\u554AA\n", false},
        SaysCase{"NegativeIndex",
                 "C.UTF-8",
                 {"--range", "chs16:-1"},
                 2,
                 Stream::Err,
                 "bad range \"chs16:-1\": the index -1 is negative",
                 false},
        // Every empty position of the font, selected three times over: one line, each counted once.
        SaysCase{"EmptyPositionsInOneLine",
                 "C.UTF-8",
                 {"-f", "bin", "-o", "out.bin", "--all", "chs16", "--all", "chs16", "--range", "chs16:0-200"},
                 0,
                 Stream::Err,
                 "karunel-export: warning: 1391 chs16 positions hold no GB2312 character (rows 0xA2, 0xA4-0xAF, "
                 "0xD7, 0xF8-0xFE); they are exported as the font has them\n",
                 true}),
    CaseName());

}  // namespace
