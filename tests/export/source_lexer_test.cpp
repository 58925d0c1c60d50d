// The C lexer's tokens (core/source_lexer.h), as the reader of C arrays takes them: names,
// numbers, marks and literals with their lines, comments and preprocessor lines left out, and
// the line of a comment or literal left open. Its literal characters are source_chars_test's.

#include <gtest/gtest.h>

#include <string>

#include "core/source_lexer.h"
#include "support/case_name.h"

namespace {

// A case prints as its name, so a failure says which row broke.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The tokens as "KIND:text@line" between spaces (N name, 9 number, M mark, L literal).
std::string shown(const std::vector<CToken>& tokens) {
    std::string text;
    for (const CToken& token : tokens) {
        const char kind = token.kind == LexToken::Name     ? 'N'
                          : token.kind == LexToken::Number ? '9'
                          : token.kind == LexToken::Mark   ? 'M'
                                                           : 'L';
        text += (text.empty() ? "" : " ") + std::string(1, kind) + ":" + std::string(token.text) + "@" +
                std::to_string(token.line);
    }
    return text;
}

struct TokenCase {
    const char* name;
    std::string source;
    std::string tokens;
};

class CTokens : public testing::TestWithParam<TokenCase> {};

// Each source gives its tokens, each on its line.
TEST_P(CTokens, AreRead) {
    std::size_t badLine = 0;
    const auto tokens = cTokens(GetParam().source, badLine);
    ASSERT_TRUE(tokens) << "line " << badLine;
    EXPECT_EQ(shown(*tokens), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CTokens,
    testing::Values(
        TokenCase{"Array", "char a_1[2UL * 3] = {0x41,7};",
                  "N:char@1 N:a_1@1 M:[@1 9:2UL@1 M:*@1 9:3@1 M:]@1 M:=@1 M:{@1 9:0x41@1 M:,@1 9:7@1 M:}@1 M:;@1"},
        TokenCase{"CommentsAndDirectives", "#include \"x.h\"\n#define A \\\n  B\n/* c\n */ x // y\n  # if 1\nz",
                  "N:x@5 N:z@7"},
        TokenCase{"SlashesThatOpenNoComment", "a/b /\"s\"\n/", "N:a@1 M:/@1 N:b@1 M:/@1 L:\"s\"@1 M:/@2"},
        TokenCase{"Literals", "'A' \"b\\\"c\" L\"w\"", "L:'A'@1 L:\"b\\\"c\"@1 N:L@1 L:\"w\"@1"},
        TokenCase{"HashAfterCode", "x # y", "N:x@1 M:#@1 N:y@1"}),
    CaseName());

struct OpenCase {
    const char* name;
    std::string source;
    std::size_t line;
};

class CTokensOpen : public testing::TestWithParam<OpenCase> {};

// A comment or literal left open is refused with the line it starts on.
TEST_P(CTokensOpen, SayWhere) {
    std::size_t badLine = 0;
    EXPECT_FALSE(cTokens(GetParam().source, badLine));
    EXPECT_EQ(badLine, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, CTokensOpen,
                         testing::Values(OpenCase{"Comment", "a\n\n/* b\n c", 3},
                                         OpenCase{"LiteralAtTheLineEnd", "a\n\"b\nc\"", 2},
                                         OpenCase{"LiteralAtTheEnd", "a\n'b", 2}),
                         CaseName());

}  // namespace
