#pragma once
// The lexer of C, C++ and assembler sources, a character at a time: what is code, a comment or a
// literal (with C's prefixes, escapes and raw strings), and in code where a name or a number
// runs. karunel-export's source scan takes the characters of literals from it (feeding it only
// where the state can change, and skipping the rest itself); the reader of C arrays
// (export_format.h) takes the tokens of cTokens.
//
// The states, and what holds in each:
//   Code          outside comments and literals; `token` says what the last characters were
//   Slash         code, after a '/' that may open a comment
//   LineComment   to the line's end (a backslash there carries it on); BlockComment, BlockStar
//                 to "*/", BlockStar just after a '*'
//   Literal       inside `quote`; Escape after a backslash, then HexEscape, OctalEscape,
//                 UnicodeEscape or NamedEscape with `escapeValue` and `escapeDigits`
//   RawOpen       R" and the delimiter so far (in `rawClose` after its ')'); RawBody to
//                 `rawClose`, `rawMatched` of it seen
//   AsmComment, AsmLiteral   an assembler's ';' comment and quoted literal

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a file's literals are told from its comments and code.
enum class SourceDialect : std::uint8_t {
    Plain,  // text: every character counts, also with --literals-only
    C,      // C and C++: "..." and '...' (with prefixes, escapes, raw strings), // and /* */ comments
    Asm,    // assemblers: '...' and "..." as they stand, comments from ; to the end of the line
    GnuAs,  // GNU as: the same, but "..." takes C's backslash escapes (\" among them)
};

// Whether `dialect` is an assembler's.
constexpr bool isAssemblerDialect(SourceDialect dialect) {
    return dialect == SourceDialect::Asm || dialect == SourceDialect::GnuAs;
}

// Where the lexer is (the states above).
enum class LexState : std::uint8_t {
    Code,
    Slash,  // code, after a '/'
    LineComment,
    BlockComment,
    BlockStar,      // a block comment, after a '*'
    Literal,        // inside quotes (reader.quote)
    Escape,         // a literal, after a backslash
    HexEscape,      // \x and its digits
    OctalEscape,    // \0 to \777
    UnicodeEscape,  // \u and \U, reader.escapeDigits counting down
    NamedEscape,    // \N, then {name}: reader.escapeDigits 1 inside the braces
    RawOpen,        // R" and the delimiter, up to its '('
    RawBody,
    AsmComment,
    AsmLiteral,
};

// What the last characters of code were; a token of cTokens is also a mark or a literal.
enum class LexToken : std::uint8_t { None, Name, Number, Mark, Literal };

// What the lexer knows between two characters.
struct SourceLexer {
    LexState state = LexState::Code;
    LexToken token = LexToken::None;  // in code: None, Name or Number
    std::uint8_t tokenLength = 0;     // of the name or number, up to 255
    char32_t previous = 0, beforePrevious = 0;
    std::uint32_t escapeValue = 0;
    std::uint8_t escapeDigits = 0;
    char quote = 0;
    bool wide = false;           // the literal's escapes give code points (L, u and U literals), not bytes
    std::string rawClose;        // ")delimiter\"" of the raw string being read
    std::size_t rawMatched = 0;  // how much of rawClose the last characters were
};

// One token of C source: a name, a number (digits, letters and '_' from a digit on), one
// character of punctuation, or a whole literal with its quotes; and its line (1 on).
struct CToken {
    LexToken kind;
    std::string_view text;
    std::size_t line;
};

// The tokens of C source `text`, comments and preprocessor lines left out; nothing, and in
// `badLine` the line it starts on, for a comment or literal left open.
std::optional<std::vector<CToken>> cTokens(std::string_view text, std::size_t& badLine);

// A letter, a digit or '_': a character of a C name or number.
inline bool isCNameCharacter(char32_t c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The value of a hexadecimal digit; -1 for any other character.
inline int hexDigitValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Whether the name before a quote is L, u or U, whose literals' escapes give code points.
inline bool isWidePrefix(const SourceLexer& reader) {
    return reader.token == LexToken::Name && reader.tokenLength == 1 &&
           (reader.previous == 'L' || reader.previous == 'u' || reader.previous == 'U');
}

// Gives what a hexadecimal or octal escape ended with stands for: in a wide literal a code point,
// in a narrow one a byte, of which one above ASCII is part of some charset's sequence, spelt out
// byte by byte: no character of its own.
template <typename Emit>
void emitNumericEscape(const SourceLexer& reader, Emit&& emit) {
    const std::uint32_t value = reader.escapeValue;
    if (reader.wide ? value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF) : value < 0x80) emit(value);
}

// A character of C code outside literals and comments.
inline void lexCode(SourceLexer& reader, char32_t c) {
    if (c == '/') {
        reader.state = LexState::Slash;
    } else if (c == '"') {
        // R"delimiter(...)delimiter", also as u8R, uR, UR and LR.
        const bool raw = reader.token == LexToken::Name && reader.previous == 'R' &&
                         (reader.tokenLength == 1 ||
                          (reader.tokenLength == 2 && (reader.beforePrevious == 'u' || reader.beforePrevious == 'U' ||
                                                       reader.beforePrevious == 'L')) ||
                          (reader.tokenLength == 3 && reader.beforePrevious == '8'));
        reader.state = raw ? LexState::RawOpen : LexState::Literal;
        reader.quote = '"';
        reader.wide = isWidePrefix(reader);
        reader.rawClose.assign(1, ')');
    } else if (c == '\'' && reader.token != LexToken::Number) {
        reader.state = LexState::Literal;
        reader.quote = '\'';
        reader.wide = isWidePrefix(reader);
    } else if (c == '\'') {
        return;  // a digit separator: 1'000'000
    } else if (isCNameCharacter(c)) {
        if (reader.token == LexToken::None) {
            reader.token = c >= '0' && c <= '9' ? LexToken::Number : LexToken::Name;
            reader.tokenLength = 0;
        }
        if (reader.tokenLength < 255) ++reader.tokenLength;
        return;
    } else if (c == '.' && reader.token == LexToken::Number) {
        return;  // 1.5 goes on being a number
    }
    reader.token = LexToken::None;
}

// A character inside quotes. Returns whether it is taken.
inline bool lexQuoted(SourceLexer& reader, char32_t c) {
    if (c == static_cast<char32_t>(reader.quote) || c == '\n') {
        reader.state =
            LexState::Code;  // a line's end ends a literal left open, so one stray quote spoils one line only
        reader.token = LexToken::None;
        return false;
    }
    if (c == '\\') {
        reader.state = LexState::Escape;
        return false;
    }
    return true;
}

// A character after a backslash in a C literal (the Escape states). Returns whether it is a
// character of the literal itself; the character an escape stands for goes to `emit`.
template <typename Emit>
bool lexEscapeCharacter(SourceLexer& reader, char32_t c, Emit&& emit) {
    bool take = false;
    switch (reader.state) {
        case LexState::Escape:
            reader.state = LexState::Literal;
            reader.escapeValue = 0;
            reader.escapeDigits = 0;
            if (c == 'x') {
                reader.state = LexState::HexEscape;
            } else if (c >= '0' && c <= '7') {
                reader.state = LexState::OctalEscape;
                reader.escapeValue = c - '0';
                reader.escapeDigits = 1;
            } else if (c == 'u' || c == 'U') {
                reader.state = LexState::UnicodeEscape;
                reader.escapeDigits = c == 'u' ? 4 : 8;
            } else if (c == 'N') {
                reader.state = LexState::NamedEscape;
            } else if (c == '\r') {
                reader.state = LexState::Escape;  // the CR of a line continuation's CR LF
            } else if (c != '\n' && c != 'n' && c != 't' && c != 'r' && c != 'a' && c != 'b' && c != 'f' && c != 'v' &&
                       c != 'e') {
                emit(c);  // \\, \", \', \? and the like stand for the character itself
            }
            break;
        case LexState::HexEscape:
            if (hexDigitValue(c) >= 0) {
                // Any number of digits, leading zeros too, as compilers take them; a value past
                // Unicode's stays past it.
                const std::uint32_t digit = static_cast<std::uint32_t>(hexDigitValue(c));
                reader.escapeValue =
                    reader.escapeValue > 0x10FFFF ? reader.escapeValue : reader.escapeValue * 16 + digit;
                reader.escapeDigits = 1;
                break;
            }
            if (reader.escapeDigits > 0) emitNumericEscape(reader, emit);
            reader.state = LexState::Literal;
            take = lexQuoted(reader, c);
            break;
        case LexState::OctalEscape:
            if (c >= '0' && c <= '7' && reader.escapeDigits < 3) {
                reader.escapeValue = reader.escapeValue * 8 + (c - '0');
                if (++reader.escapeDigits < 3) break;
                emitNumericEscape(reader, emit);
                reader.state = LexState::Literal;
                break;
            }
            emitNumericEscape(reader, emit);
            reader.state = LexState::Literal;
            take = lexQuoted(reader, c);
            break;
        case LexState::UnicodeEscape:
            if (hexDigitValue(c) >= 0) {
                reader.escapeValue = reader.escapeValue * 16 + static_cast<std::uint32_t>(hexDigitValue(c));
                if (--reader.escapeDigits == 0) {
                    reader.state = LexState::Literal;
                    const std::uint32_t value = reader.escapeValue;
                    if (value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) emit(value);
                }
                break;
            }
            reader.state = LexState::Literal;  // too few digits: not an escape the compiler takes either
            take = lexQuoted(reader, c);
            break;
        case LexState::NamedEscape:
            // \N{LATIN CAPITAL LETTER A}: naming the character takes Unicode's table of names,
            // which this reader has not, so the name is passed over rather than read as text.
            if (reader.escapeDigits == 0 && c == '{') {
                reader.escapeDigits = 1;
                break;
            }
            if (reader.escapeDigits == 1 && c != '}' && c != static_cast<char32_t>(reader.quote) && c != '\n') break;
            reader.state = LexState::Literal;
            if (reader.escapeDigits == 1 && c == '}') break;
            if (reader.escapeDigits == 0) emit('N');  // \N alone: an unknown escape, N as compilers read it
            take = lexQuoted(reader, c);
            break;
        default:
            break;
    }
    return take;
}

// A character of a C++ raw string (RawOpen, RawBody). Returns whether it is a character of the
// literal; the characters of a false end go to `emit`.
template <typename Emit>
bool lexRawCharacter(SourceLexer& reader, char32_t c, Emit&& emit) {
    bool take = false;
    switch (reader.state) {
        case LexState::RawOpen:
            if (c == '(') {
                reader.rawClose += '"';
                reader.rawMatched = 0;
                reader.state = LexState::RawBody;
            } else if (c == ')' || c == '\\' || c == ' ' || c == '\n' || c >= 0x80 || reader.rawClose.size() > 16) {
                reader.state = LexState::Code;  // no delimiter can hold these: not a raw string after all
                reader.token = LexToken::None;
            } else {
                reader.rawClose += static_cast<char>(c);
            }
            break;
        case LexState::RawBody:
            if (c == static_cast<unsigned char>(reader.rawClose[reader.rawMatched])) {
                if (++reader.rawMatched == reader.rawClose.size()) {
                    reader.state = LexState::Code;
                    reader.token = LexToken::None;
                }
                break;
            }
            // What looked like the end was text.
            for (std::size_t i = 0; i < reader.rawMatched; ++i) emit(static_cast<unsigned char>(reader.rawClose[i]));
            reader.rawMatched = c == ')' ? 1 : 0;
            take = reader.rawMatched == 0;
            break;
        default:
            break;
    }
    return take;
}

// A character of assembler source (Code, AsmComment, AsmLiteral; GNU as's strings are C's
// Literal states). Returns whether it is a character of a literal.
inline bool lexAsmCharacter(SourceLexer& reader, SourceDialect dialect, char32_t c) {
    switch (reader.state) {
        case LexState::Code:
            if (c == ';') reader.state = LexState::AsmComment;
            if (c == '"' || c == '\'') {
                // GNU as reads "..." as C does; the rest of its syntax stays the assembler's.
                const bool escapes = c == '"' && dialect == SourceDialect::GnuAs;
                reader.state = escapes ? LexState::Literal : LexState::AsmLiteral;
                reader.quote = static_cast<char>(c);
                reader.wide = false;
            }
            return false;
        case LexState::AsmComment:
            if (c == '\n') reader.state = LexState::Code;
            return false;
        case LexState::AsmLiteral:
            if (c == static_cast<char32_t>(reader.quote) || c == '\n') {
                reader.state = LexState::Code;
                return false;
            }
            return true;
        default:
            return false;
    }
}

// A character of C source. Returns whether it is a character of a literal.
template <typename Emit>
bool lexCCharacter(SourceLexer& reader, char32_t c, Emit&& emit) {
    switch (reader.state) {
        case LexState::Code:
            lexCode(reader, c);
            return false;
        case LexState::Slash:
            if (c == '/') {
                reader.state = LexState::LineComment;
            } else if (c == '*') {
                reader.state = LexState::BlockComment;
            } else {
                reader.state = LexState::Code;
                lexCode(reader, c);
            }
            return false;
        case LexState::LineComment:
            // A backslash at the line's end carries the comment on to the next line.
            if (c == '\n' && reader.previous != '\\' && !(reader.previous == '\r' && reader.beforePrevious == '\\'))
                reader.state = LexState::Code;
            return false;
        case LexState::BlockComment:
            if (c == '*') reader.state = LexState::BlockStar;
            return false;
        case LexState::BlockStar:
            if (c == '/')
                reader.state = LexState::Code;
            else if (c != '*')
                reader.state = LexState::BlockComment;
            return false;
        case LexState::Literal:
            return lexQuoted(reader, c);
        case LexState::Escape:
        case LexState::HexEscape:
        case LexState::OctalEscape:
        case LexState::UnicodeEscape:
        case LexState::NamedEscape:
            return lexEscapeCharacter(reader, c, emit);
        case LexState::RawOpen:
        case LexState::RawBody:
            return lexRawCharacter(reader, c, emit);
        default:
            return false;
    }
}

// Reads character `c` (a code point, or any value above ASCII for a character of another charset)
// of a file in `dialect`. Returns whether it is a character of a literal; a character an escape
// or a raw string's false end stands for goes to `emit` as a code point. A template, so the
// source scan's `emit` is inlined into it.
template <typename Emit>
bool lexCharacter(SourceLexer& reader, SourceDialect dialect, char32_t c, Emit&& emit) {
    const bool cState =
        reader.state != LexState::Code && reader.state != LexState::AsmComment && reader.state != LexState::AsmLiteral;
    const bool take =
        isAssemblerDialect(dialect) && !cState ? lexAsmCharacter(reader, dialect, c) : lexCCharacter(reader, c, emit);
    reader.beforePrevious = reader.previous;
    reader.previous = c;
    return take;
}
