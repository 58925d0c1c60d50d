#include "core/source_lexer.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\n'; }

bool inLiteral(LexState state) {
    return state == LexState::Literal || state == LexState::Escape || state == LexState::HexEscape ||
           state == LexState::OctalEscape || state == LexState::UnicodeEscape || state == LexState::RawOpen ||
           state == LexState::RawBody;
}

bool inCode(LexState state) { return state == LexState::Code || state == LexState::Slash; }

// The end of the preprocessor line that starts at `i`, through backslash continuations: the
// index of its line feed (or the text's end), with `line` counting those it passed.
std::size_t directiveEnd(std::string_view text, std::size_t i, std::size_t& line) {
    while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) {
        if (text[i] == '\n') ++line;
        ++i;
    }
    return i;
}

}  // namespace

std::optional<std::vector<CToken>> cTokens(std::string_view text, std::size_t& badLine) {
    std::vector<CToken> tokens;
    SourceLexer lexer;
    std::size_t line = 1;
    bool lineStart = true;
    std::size_t wordStart = 0;     // of the name or number being read, when lexer.token says one is
    std::size_t literalStart = 0;  // of the literal being read, at its opening quote
    std::size_t openedOn = 0;      // the line of the comment or literal being read
    const auto ignore = [](char32_t) {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#' && lineStart && lexer.state == LexState::Code) {
            i = directiveEnd(text, i, line) - 1;
            lineStart = false;
            continue;
        }
        const LexState before = lexer.state;
        const LexToken word = lexer.token;
        lexCharacter(lexer, SourceDialect::C, static_cast<unsigned char>(c), ignore);
        const LexState after = lexer.state;
        // A name or number ends where code stops continuing it.
        const bool wordGoesOn = before == LexState::Code && after == LexState::Code && lexer.token != LexToken::None;
        if (word != LexToken::None && before == LexState::Code && !wordGoesOn)
            tokens.push_back({word, text.substr(wordStart, i - wordStart), line});
        // A slash that opened no comment is a mark of its own.
        if (before == LexState::Slash && (inCode(after) || inLiteral(after)))
            tokens.push_back({LexToken::Mark, text.substr(i - 1, 1), line});
        if (inCode(before) && !inCode(after)) {
            openedOn = line;
            literalStart = i;
        } else if (inLiteral(before) && after == LexState::Code) {
            if (c == '\n') {
                badLine = openedOn;
                return std::nullopt;
            }
            tokens.push_back({LexToken::Literal, text.substr(literalStart, i + 1 - literalStart), openedOn});
        } else if (after == LexState::Code && (before == LexState::Code || before == LexState::Slash)) {
            if (lexer.token != LexToken::None && (word == LexToken::None || before != LexState::Code))
                wordStart = i;
            else if (lexer.token == LexToken::None && !isBlank(c))
                tokens.push_back({LexToken::Mark, text.substr(i, 1), line});
        }
        if (c == '\n') {
            ++line;
            lineStart = lexer.state == LexState::Code;
        } else if (!isBlank(c)) {
            lineStart = false;
        }
    }
    if (lexer.state != LexState::Code && lexer.state != LexState::Slash && lexer.state != LexState::LineComment) {
        badLine = openedOn;
        return std::nullopt;
    }
    if (lexer.state == LexState::Slash) tokens.push_back({LexToken::Mark, text.substr(text.size() - 1, 1), line});
    if (lexer.state == LexState::Code && lexer.token != LexToken::None)
        tokens.push_back({lexer.token, text.substr(wordStart), line});
    return tokens;
}
