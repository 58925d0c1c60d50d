// The endings of source files' names (kSourceEndings): which files a folder gives without
// --include, the dialect a file is read in, and the manual's lists, which quote the table.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "export/source_names.h"
#include "support/case_name.h"

namespace {

// A case prints as its name, so a failure says which row broke.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct EndingCase {
    const char* name;
    const char* fileName;
    bool byDefault;
    SourceDialect dialect;
};

class SourceEndings : public testing::TestWithParam<EndingCase> {};

// A folder gives a file by its ending in any case, and the dialect takes the ending in any case,
// also for the endings a folder does not give by default.
TEST_P(SourceEndings, ChooseTheFileAndItsDialect) {
    EXPECT_EQ(isDefaultSourceName(GetParam().fileName), GetParam().byDefault);
    EXPECT_EQ(dialectOfFileName(GetParam().fileName), GetParam().dialect);
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceEndings,
                         testing::Values(EndingCase{"C", "menu.c", true, SourceDialect::C},
                                         EndingCase{"UpperCaseC", "MENU.C", true, SourceDialect::C},
                                         EndingCase{"CPlusPlus", "menu.c++", false, SourceDialect::C},
                                         EndingCase{"Sketch", "blink.ino", true, SourceDialect::C},
                                         EndingCase{"GnuAsWithCpp", "start.S", true, SourceDialect::GnuAs},
                                         EndingCase{"GnuAs", "start.s", true, SourceDialect::GnuAs},
                                         EndingCase{"UpperCaseAsm", "BOOT.ASM", true, SourceDialect::Asm},
                                         EndingCase{"Archive", "libui.a", false, SourceDialect::Asm},
                                         EndingCase{"Text", "notes.md", true, SourceDialect::Plain},
                                         EndingCase{"NoEnding", "Makefile", false, SourceDialect::Plain},
                                         EndingCase{"OtherEnding", "menu.c.orig", false, SourceDialect::Plain}),
                         CaseName());

// The manual lists the endings as the table has them, in its order: a folder's patterns, then the
// C and the assembler endings of --literals-only.
TEST(SourceEndings, TheManualQuotesTheTable) {
    std::ifstream in(std::string(KARUNEL_SOURCE_DIR) + "/docs/karunel-export.md", std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    // One space for every run of spaces and line ends, as the lines wrap.
    std::string manual;
    for (const char c : read.str()) {
        const bool space = c == ' ' || c == '\n';
        if (!space || manual.empty() || manual.back() != ' ') manual += space ? ' ' : c;
    }
    std::string patterns, c, assembler;
    for (const SourceEnding& known : kSourceEndings) {
        if (known.byDefault) patterns += (patterns.empty() ? "*." : " *.") + std::string(known.ending);
        std::string& list = known.dialect == SourceDialect::C ? c : assembler;
        if (known.dialect != SourceDialect::Plain) list += (list.empty() ? "." : " .") + std::string(known.ending);
    }
    for (const std::string& quoted : {patterns, c, assembler})
        EXPECT_NE(manual.find("`" + quoted + "`"), std::string::npos) << quoted;
}

}  // namespace
