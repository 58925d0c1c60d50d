/*
 * Reads back the exporter's four output forms (assembler DB records, C arrays, GNU as .byte lines
 * and the flash image) into ImportedRecords, where each glyph carries its place (a comment
 * character, a font and index, or a table code), its bytes and the line or entry it came from. The
 * text readers stop at the first problem and return records whose error is "line N: why", built by
 * failure. The image reader stores a bare message instead. C input goes through tokensOf, then
 * CReader, which collects every array definition, and then readCArrays sorts the arrays into
 * glyph_ arrays and lookup table pairs. placeName words a message's place as an entry for image
 * records and as a line for all others.
 */
#include "karunel-fonts/import_records.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "core/ascii_case.h"
#include "core/chr_asm_record.h"
#include "export/karunel_font_image.h"

namespace {

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ImportedRecords failure(std::size_t line, const std::string& why) {
    ImportedRecords records;
    records.error = "line " + std::to_string(line) + ": " + why;
    return records;
}

// A line as a message quotes it: printable ASCII kept, any other byte as \xHH, long lines cut.
std::string quoted(std::string_view line) {
    // A 50-byte line shows its first 40 bytes followed by ..."; a tab (0x09) is shown as \x
    // followed by its two hexDigits.
    constexpr std::size_t kMost = 40;
    std::string shown = "\"";
    for (const char c : line.substr(0, kMost)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x" + hexDigits(byte, 2);
        }
    }
    return shown + (line.size() > kMost ? "...\"" : "\"");
}

struct Line {
    std::string_view text;
    std::size_t number;
};

// The lines of `text`, split at `end` only ("\r\n" or "\n"): a lone CR or LF of a record's
// comment stays inside its line. A last line without an end counts; the empty piece after a
// final line end does not.
std::vector<Line> splitLines(std::string_view text, std::string_view end) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Each line is numbered lines.size() + 1, so numbers run from 1 in order; "a\nb\n" split
        // at "\n" gives "a" (1) and "b" (2), and the loop ends because start reaches the size.
        const std::size_t stop = text.find(end, start);
        if (stop == std::string_view::npos) {
            lines.push_back({text.substr(start), lines.size() + 1});
            break;
        }
        lines.push_back({text.substr(start, stop - start), lines.size() + 1});
        start = stop + end.size();
    }
    return lines;
}

// CR counts as blank, so trimmed also drops the CR that stays at a line's end when a CR LF file is
// split at "\n" alone, as in readByteLines.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool startsWithWord(std::string_view line, std::string_view word) {
    // The word must begin the line and be followed by a blank, so "DB" alone or "DBX" fails; the
    // match ignores case, so "db" and ".byte" pass too.
    if (line.size() <= word.size() || !isBlank(line[word.size()])) return false;
    return equalNoCase(line.substr(0, word.size()), word);
}

std::optional<std::uint32_t> hexNumber(std::string_view digits) {
    std::uint32_t value = 0;
    // from_chars in base 16 takes no 0x prefix and no sign, and a value beyond 32 bits gives an
    // error, so such digits, like empty ones, yield nullopt.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The bytes of a data line after its directive: numbers between commas, each read by `number`.
template <class ReadNumber>
std::optional<std::vector<std::uint8_t>> byteList(std::string_view list, ReadNumber number) {
    std::vector<std::uint8_t> bytes;
    while (true) {
        // Each piece is trimmed before `number` reads it, so "41H, 0A0H" gives {0x41, 0xA0}; a
        // trailing comma leaves an empty last piece that fails, as does any value above 0xFF.
        const std::size_t comma = list.find(',');
        const auto value = number(trimmed(list.substr(0, comma)));
        if (!value || *value > 0xFF) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*value));
        if (comma == std::string_view::npos) return bytes;
        list.remove_prefix(comma + 1);
    }
}

// "41H", "0A0H": hexadecimal with an H, a leading 0 before a letter.
std::optional<std::uint32_t> asmNumber(std::string_view text) {
    // A lone "H" is refused by the size check; "0A0H" passes "0A0" to hexNumber and gives 160.
    if (text.size() < 2 || (text.back() != 'H' && text.back() != 'h')) return std::nullopt;
    return hexNumber(text.substr(0, text.size() - 1));
}

// "0x41".
std::optional<std::uint32_t> prefixedHex(std::string_view text) {
    // "0x" alone is refused by the size check, since it has no digits.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    return hexNumber(text.substr(2));
}

// The comment's character: the line after ";", less the space the exporter puts after a
// backslash (an assembler would join a line ending in one with the next).
std::string commentCharacter(std::string_view comment) {
    if (comment.size() >= 2 && comment.substr(comment.size() - 2) == "\\ ") comment.remove_suffix(1);
    return std::string(comment);
}

// The label of a C or GNU as comment's first line, "'A' asc16 65": the last two words.
std::optional<FontIndex> labelOf(std::string_view comment) {
    // For "'A' asc16 65" the last space splits off "65" as the decimal index and the last word
    // before it, "asc16", as the font; a head with no space is the font entire.
    comment = trimmed(comment);
    const std::size_t space = comment.find_last_of(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view number = comment.substr(space + 1);
    const std::string_view head = trimmed(comment.substr(0, space));
    const std::size_t before = head.find_last_of(' ');
    const std::string_view font = before == std::string_view::npos ? head : head.substr(before + 1);
    std::uint32_t index = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (error != std::errc() || end != number.data() + number.size() || font.empty()) return std::nullopt;
    return FontIndex{std::string(font), index};
}

// ---------------------------------------------------------------- C

struct Token {
    // A Word starts with a letter or underscore and a Number with a digit; both run over all word
    // characters, so "0x41u" is one Number. A Mark is a single punctuation character or a whole
    // literal.
    enum Kind : std::uint8_t { Word, Number, Mark } kind;
    std::string_view text;
    std::size_t line;
};

// The tokens of C source, comments, string literals and preprocessor lines left out; nullopt and
// the line of an unclosed comment or literal.
std::optional<std::vector<Token>> tokensOf(std::string_view text, std::size_t& badLine) {
    std::vector<Token> tokens;
    std::size_t line = 1;
    // '#' opens a preprocessor line only while no token has come before it on that line; blanks
    // leave lineStart set.
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (isBlank(c) || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            // To the end of the line, through backslash continuations.
            while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) {
                if (text[i] == '\n') ++line;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (text.substr(i, 2) == "/*") {
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string_view::npos) {
                badLine = line;
                return std::nullopt;
            }
            // The newlines inside the comment are counted so that later tokens keep their true
            // line numbers.
            line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                        text.begin() + static_cast<std::ptrdiff_t>(close), '\n'));
            i = close + 2;
            continue;
        }
        if (text.substr(i, 2) == "//") {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        const auto isWordChar = [](char w) {
            return (w >= 'a' && w <= 'z') || (w >= 'A' && w <= 'Z') || (w >= '0' && w <= '9') || w == '_';
        };
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            if (j >= text.size() || text[j] != c) {
                badLine = line;
                return std::nullopt;
            }
            // The literal stays as one Mark token, so a bracket inside it never counts in
            // skipBalanced and a literal where a number is wanted is refused.
            tokens.push_back({Token::Mark, text.substr(i, j + 1 - i), line});
            i = j + 1;
            continue;
        }
        if (isWordChar(c)) {
            std::size_t j = i;
            while (j < text.size() && isWordChar(text[j])) ++j;
            tokens.push_back({c >= '0' && c <= '9' ? Token::Number : Token::Word, text.substr(i, j - i), line});
            i = j;
            continue;
        }
        tokens.push_back({Token::Mark, text.substr(i, 1), line});
        ++i;
    }
    return tokens;
}

// A C integer constant: decimal or 0x hex, with any u and l suffixes.
std::optional<std::uint32_t> cNumber(std::string_view text) {
    // The suffixes are stripped first, so "16u" gives 16 and "0x41UL" gives 0x41; prefixed hex is
    // tried before decimal.
    while (!text.empty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
        text.remove_suffix(1);
    if (auto hex = prefixedHex(text)) return hex;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "0" passes, while "010" is refused.
    if (text.size() > 1 && text[0] == '0') return std::nullopt;  // octal: the exporter writes none
    return value;
}

// One array definition: its name, the numbers of its declared size (3 * 16 gives two), its values
// and the line of each.
struct CArray {
    std::string_view name;
    // The factors of the declared size: "[3 * 16]" gives {3, 16}.
    std::vector<std::uint32_t> size;
    std::vector<std::uint32_t> values;
    // The source line of each value, in the same order as values.
    std::vector<std::size_t> lines;
    // The line of the definition's first token.
    std::size_t line;
};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The tables of a lookup are NAME_ascii_codes, NAME_ascii_glyphs, NAME_hanzi_codes and
// NAME_hanzi_glyphs: "NAME_" for one of them, empty for any other name.
std::string_view lookupPrefix(std::string_view name) {
    // "asc16_ascii_codes" gives "asc16_". "_ascii_codes" gives an empty result, because NAME must
    // have at least one character before the underscore.
    for (const std::string_view table : {"ascii_codes", "ascii_glyphs", "hanzi_codes", "hanzi_glyphs"})
        if (endsWith(name, table) && name.size() > table.size() + 1 && name[name.size() - table.size() - 1] == '_')
            return name.substr(0, name.size() - table.size());
    return {};
}

// A lookup's pair of C arrays for one font: its codes and its glyphs (export/lookup_tables.h
// holds the tables themselves).
struct LookupFontArrays {
    // Both point into the CReader's arrays, so they stay valid only while that reader lives.
    const CArray* codes = nullptr;
    const CArray* glyphs = nullptr;
};

class CReader {
public:
    explicit CReader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // Reads every definition; false with `error` set at the first that is none of the exporter's.
    bool read() {
        // An input with no tokens reads as true with no arrays.
        while (at_ < tokens_.size()) {
            if (!definition()) return false;
        }
        return true;
    }
    const std::vector<CArray>& arrays() const { return arrays_; }
    std::string error;
    std::size_t errorLine = 0;

private:
    // Returns false so that a caller can write return fail(...).
    bool fail(std::size_t line, const std::string& why) {
        errorLine = line;
        error = why;
        return false;
    }
    const Token* peek() const { return at_ < tokens_.size() ? &tokens_[at_] : nullptr; }
    bool takeMark(std::string_view mark) {
        if (peek() && peek()->kind == Token::Mark && peek()->text == mark) {
            ++at_;
            return true;
        }
        return false;
    }
    // Gives the current token's line, the last token's line once the tokens are used up, and 1
    // when there are none, so an error at the end of the file points at its last line.
    std::size_t lastLine() const { return tokens_.empty() ? 1 : tokens_[std::min(at_, tokens_.size() - 1)].line; }

    // Skips from an opening bracket to the one that closes it.
    bool skipBalanced(std::string_view open, std::string_view close) {
        // at_ must stand on the opening bracket; depth counts only Mark tokens, so nested pairs
        // close in order.
        const std::size_t line = tokens_[at_].line;
        int depth = 0;
        for (; at_ < tokens_.size(); ++at_) {
            if (tokens_[at_].kind != Token::Mark) continue;
            if (tokens_[at_].text == open) ++depth;
            if (tokens_[at_].text == close && --depth == 0) {
                ++at_;
                return true;
            }
        }
        return fail(line, "an unclosed " + std::string(open));
    }

    bool definition() {
        const Token& first = tokens_[at_];
        std::string_view name;
        // Words and "*" run up to the name, as in "static const unsigned char glyph_asc16_65",
        // where the last word is the name. A leading Number or other Mark takes nothing and leaves
        // the name empty.
        while (peek() && (peek()->kind == Token::Word || peek()->text == "*")) {
            if (peek()->kind == Token::Word) name = peek()->text;
            ++at_;
        }
        if (name.empty()) return fail(first.line, quoted(first.text) + " begins no array of the exporter's");
        if (takeMark("(")) return function(first, name);
        if (!takeMark("[")) return fail(lastLine(), "expected [ after " + std::string(name));
        CArray array{name, {}, {}, {}, first.line};
        // Reads the factors of the size: "3 * 16" takes 3, then the "*", then 16; each factor must
        // be a Number token that cNumber accepts.
        do {
            const Token* size = peek();
            const auto value = size && size->kind == Token::Number ? cNumber(size->text) : std::nullopt;
            if (!value) return fail(lastLine(), "the size of " + std::string(name) + " is no number");
            array.size.push_back(*value);
            ++at_;
        } while (takeMark("*"));
        if (!takeMark("]") || !takeMark("=") || !takeMark("{"))
            return fail(lastLine(), std::string(name) + " is not defined as NAME[SIZE] = {...}");
        // Empty braces give no values, and a comma before the closing brace is allowed because the
        // loop tries "}" again after each comma.
        while (!takeMark("}")) {
            const Token* value = peek();
            const auto number = value && value->kind == Token::Number ? cNumber(value->text) : std::nullopt;
            if (!number)
                return fail(lastLine(), (value ? quoted(value->text) : std::string("the end")) + " in " +
                                            std::string(name) + " is no number");
            array.values.push_back(*number);
            array.lines.push_back(value->line);
            ++at_;
            // The "}" is only peeked at here, so that the loop's own takeMark consumes it.
            if (!takeMark(",") && !(peek() && peek()->text == "}"))
                return fail(lastLine(), "expected , or } in " + std::string(name));
        }
        if (!takeMark(";")) return fail(lastLine(), "expected ; after " + std::string(name));
        arrays_.push_back(std::move(array));
        return true;
    }

    // A lookup's own functions (or their declarations), named after its tables, are passed over;
    // no other function is the exporter's.
    bool function(const Token& first, std::string_view name) {
        // The function's name must start with the prefix of a lookup table already read and be
        // longer than it. With asc16_ascii_codes read before it, "asc16_find" passes, while a
        // function placed ahead of its tables is refused.
        const bool lookupsOwn = std::any_of(arrays_.begin(), arrays_.end(), [name](const CArray& array) {
            const std::string_view prefix = lookupPrefix(array.name);
            return !prefix.empty() && name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix;
        });
        if (!lookupsOwn) return fail(first.line, "the function " + std::string(name) + " is none of the exporter's");
        // Steps back onto the "(" that definition consumed, so that skipBalanced starts on it.
        --at_;
        if (!skipBalanced("(", ")")) return false;
        // A ";" after the parameters ends a declaration; otherwise a body must follow, and it is
        // skipped in balance.
        if (takeMark(";")) return true;
        if (!(peek() && peek()->text == "{")) return fail(lastLine(), "expected { or ; after " + std::string(name));
        return skipBalanced("{", "}");
    }

    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    std::vector<CArray> arrays_;
};

// "glyph_FONT_INDEX" or "glyph_FONT_INDEX_REPEAT": the font and the index.
std::optional<FontIndex> glyphName(std::string_view name) {
    // "glyph_asc16_65_2" gives the font "asc16" and the index 65. The font ends at the first
    // underscore, and "glyph_asc16_" fails because its index is empty.
    constexpr std::string_view kPrefix = "glyph_";
    if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const std::size_t underscore = name.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const std::string_view font = name.substr(0, underscore);
    std::string_view numbers = name.substr(underscore + 1);
    numbers = numbers.substr(0, numbers.find('_'));
    std::uint32_t index = 0;
    const auto [end, error] = std::from_chars(numbers.data(), numbers.data() + numbers.size(), index);
    if (error != std::errc() || end != numbers.data() + numbers.size()) return std::nullopt;
    return FontIndex{std::string(font), index};
}

// The glyphs of one lookup font's tables, in code order.
std::optional<std::string> addLookupGlyphs(const LookupFontArrays& tables, bool hanzi, ImportedRecords& records,
                                           std::size_t& line) {
    // Both pointers must be set, which readCArrays ensures; errors about the tables as a whole
    // point at the glyph table's line.
    const CArray& codes = *tables.codes;
    const CArray& glyphs = *tables.glyphs;
    line = glyphs.line;
    const std::size_t count = codes.values.size();
    // The codes must have one dimension equal to their count.
    if (codes.size.size() != 1 || codes.size[0] != count)
        return std::string(codes.name) + " holds not as many codes as its size says";
    // The factors are multiplied in 64 bits; 95 * 16 declares 1520 bytes.
    std::uint64_t declared = 1;
    for (const std::uint32_t factor : glyphs.size) declared *= factor;
    if (declared != glyphs.values.size()) return std::string(glyphs.name) + " holds not as many bytes as its size says";
    // Zero codes are refused before the division below.
    if (count == 0 || glyphs.values.size() % count != 0)
        return std::string(glyphs.name) + " holds " + std::to_string(glyphs.values.size()) + " bytes, not a whole " +
               "glyph for each of the " + std::to_string(count) + " codes";
    // 1520 bytes for 95 codes gives 16 bytes per glyph.
    const std::size_t size = glyphs.values.size() / count;
    for (std::size_t i = 0; i < count; ++i) {
        // Each glyph's line is the line of its first byte.
        ImportedGlyph glyph{TableCode{hanzi, codes.values[i]}, {}, glyphs.lines[i * size]};
        for (std::size_t b = 0; b < size; ++b) {
            const std::uint32_t value = glyphs.values[i * size + b];
            if (value > 0xFF) {
                line = glyphs.lines[i * size + b];
                return std::to_string(value) + " in " + std::string(glyphs.name) + " is no byte";
            }
            glyph.bytes.push_back(static_cast<std::uint8_t>(value));
        }
        records.glyphs.push_back(std::move(glyph));
    }
    return std::nullopt;
}

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    // Works from the highest byte down: {0x34, 0x12} with size 2 gives 0x1234.
    for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

}  // namespace

std::string placeName(const ImportedRecords& records, std::size_t line) {
    // Only readFontImage sets entries, and its glyphs carry entry numbers counted from 1 for each
    // font.
    return (records.entries ? "entry " : "line ") + std::to_string(line);
}

ImportedRecords readAsmRecords(std::span<const std::uint8_t> bytes) {
    const std::string_view text = asText(bytes);
    // The exporter ends lines in CR LF; an editor or git may have made that LF throughout.
    const bool crlf = text.find("\r\n") != std::string_view::npos;
    const std::vector<Line> lines = splitLines(text, crlf ? "\r\n" : "\n");
    ImportedRecords records;
    std::size_t i = 0;
    while (i < lines.size()) {
        // Only truly empty lines separate records; a line of blanks is not empty and fails below.
        if (lines[i].text.empty()) {
            ++i;
            continue;
        }
        const Line& comment = lines[i];
        if (comment.text.front() != ';')
            return failure(comment.number, quoted(comment.text) + " is neither a record's comment nor an empty line");
        ImportedGlyph glyph{CommentCharacter{commentCharacter(comment.text.substr(1))}, {}, comment.number};
        ++i;
        // With LF throughout, a comment that is a line feed leaves ";" and an empty line.
        if (!crlf && comment.text == ";" && i + 1 < lines.size() && lines[i].text.empty() &&
            startsWithWord(lines[i + 1].text, "DB")) {
            std::get<CommentCharacter>(glyph.place).bytes = "\n";
            ++i;
        }
        while (i < lines.size() && !lines[i].text.empty() && lines[i].text.front() == ';') ++i;  // the preview
        for (; i < lines.size() && startsWithWord(lines[i].text, "DB"); ++i) {
            // substr(2) drops "DB"; the bytes of several DB lines are joined into one glyph.
            const auto data = byteList(lines[i].text.substr(2), asmNumber);
            if (!data) return failure(lines[i].number, quoted(lines[i].text) + " is not a DB line of bytes (0A0H)");
            glyph.bytes.insert(glyph.bytes.end(), data->begin(), data->end());
        }
        if (glyph.bytes.empty()) {
            // At the end of the file the message names the line after the last one.
            const std::size_t at = i < lines.size() ? lines[i].number : lines.back().number + 1;
            return failure(at, "the record of line " + std::to_string(comment.number) + " has no DB line");
        }
        records.glyphs.push_back(std::move(glyph));
    }
    return records;
}

ImportedRecords readCArrays(std::span<const std::uint8_t> bytes) {
    std::size_t badLine = 0;
    auto tokens = tokensOf(asText(bytes), badLine);
    if (!tokens) return failure(badLine, "an unclosed comment or literal");
    CReader reader(std::move(*tokens));
    if (!reader.read()) return failure(reader.errorLine, reader.error);

    ImportedRecords records;
    LookupFontArrays ascii, hanzi;
    // glyph_ arrays become glyphs at once, while lookup tables are only noted; any other name is
    // refused.
    for (const CArray& array : reader.arrays()) {
        const std::string_view name = array.name;
        if (const auto place = glyphName(name)) {
            // A glyph array must have one dimension, equal to its number of values.
            if (array.size.size() != 1 || array.size[0] != array.values.size())
                return failure(array.line, std::string(name) + " holds " + std::to_string(array.values.size()) +
                                               " bytes, not as many as its size says");
            ImportedGlyph glyph{*place, {}, array.line};
            for (std::size_t b = 0; b < array.values.size(); ++b) {
                if (array.values[b] > 0xFF)
                    return failure(array.lines[b],
                                   std::to_string(array.values[b]) + " in " + std::string(name) + " is no byte");
                glyph.bytes.push_back(static_cast<std::uint8_t>(array.values[b]));
            }
            records.glyphs.push_back(std::move(glyph));
        } else if (endsWith(name, "_ascii_codes")) {
            ascii.codes = &array;
        } else if (endsWith(name, "_ascii_glyphs")) {
            ascii.glyphs = &array;
        } else if (endsWith(name, "_hanzi_codes")) {
            hanzi.codes = &array;
        } else if (endsWith(name, "_hanzi_glyphs")) {
            hanzi.glyphs = &array;
        } else {
            return failure(array.line, "the array " + std::string(name) +
                                           " is none of the exporter's (glyph_FONT_INDEX, or a lookup's table)");
        }
    }
    // The ASCII pair is read before the hanzi pair, so lookup glyphs follow the glyph_ arrays,
    // ASCII first.
    for (const auto& [tables, isHanzi] : {std::pair{ascii, false}, std::pair{hanzi, true}}) {
        if (!tables.codes && !tables.glyphs) continue;
        // A table without its partner is an error, while a lookup with neither table is skipped.
        if (!tables.codes || !tables.glyphs) {
            const CArray& one = tables.codes ? *tables.codes : *tables.glyphs;
            return failure(one.line, std::string(one.name) + " has no " + (tables.codes ? "glyphs" : "codes") +
                                         " table beside it");
        }
        std::size_t line = 0;
        if (auto problem = addLookupGlyphs(tables, isHanzi, records, line)) return failure(line, *problem);
    }
    return records;
}

ImportedRecords readByteLines(std::span<const std::uint8_t> bytes) {
    // Splits at LF only; a CR left at a line's end is later removed by trimmed.
    const std::vector<Line> lines = splitLines(asText(bytes), "\n");
    ImportedRecords records;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view first = trimmed(lines[i].text);
        if (first.empty()) {
            ++i;
            continue;
        }
        if (first.substr(0, 2) != "/*")
            return failure(lines[i].number, quoted(lines[i].text) + " is neither a glyph's comment nor an empty line");
        const std::size_t start = lines[i].number;
        std::string_view label = first.substr(2);
        if (const std::size_t close = label.find("*/"); close != std::string_view::npos) {
            label = label.substr(0, close);
            ++i;
        } else {
            // The preview's lines, to the line that closes the comment.
            for (++i; i < lines.size() && lines[i].text.find("*/") == std::string_view::npos; ++i) {
            }
            if (i == lines.size()) return failure(start, "the comment is not closed");
            ++i;
        }
        const auto place = labelOf(label);
        if (!place) return failure(start, quoted(label) + " names no font and index");
        ImportedGlyph glyph{*place, {}, start};
        // ".byte" lines are found after trimming and regardless of case, and substr(5) drops the
        // directive.
        for (; i < lines.size() && startsWithWord(trimmed(lines[i].text), ".BYTE"); ++i) {
            const auto data = byteList(trimmed(lines[i].text).substr(5), prefixedHex);
            if (!data) return failure(lines[i].number, quoted(lines[i].text) + " is not a .byte line of bytes (0xA0)");
            glyph.bytes.insert(glyph.bytes.end(), data->begin(), data->end());
        }
        if (glyph.bytes.empty()) return failure(start, "the glyph of this comment has no .byte line");
        records.glyphs.push_back(std::move(glyph));
    }
    return records;
}

ImportedRecords readFontImage(std::span<const std::uint8_t> image) {
    // The header ends with the two fonts' entries; the messages below name its 48 bytes.
    constexpr std::size_t kFonts = 2;
    // The offset of the font table plus two entries, asserted to come to 48 bytes.
    constexpr std::size_t kHeader = KARUNEL_IMAGE_FONTS + kFonts * KARUNEL_IMAGE_ENTRY_SIZE;
    static_assert(kHeader == 48);
    constexpr std::string_view kMagic = KARUNEL_IMAGE_MAGIC;
    ImportedRecords records;
    // Clears any glyphs already read, so a refused image returns none; the unicodeKey and entries
    // values set earlier remain.
    const auto refuse = [&records](const std::string& why) {
        records.glyphs.clear();
        records.error = why;
        return records;
    };
    // The size is checked first, so that reading the magic stays inside the image.
    if (image.size() < kHeader || asText(image.first(kMagic.size())) != kMagic)
        return refuse("no flash image: it does not start with KRNLFONT and its 48-byte header");
    const std::uint32_t version = littleEndian(image, KARUNEL_IMAGE_VERSION_AT, 2);
    if (version != KARUNEL_IMAGE_VERSION) return refuse("version " + std::to_string(version) + ", not 1");
    const std::uint32_t key = littleEndian(image, KARUNEL_IMAGE_KEY_AT, 2);
    if (key != KARUNEL_IMAGE_KEY_GB2312 && key != KARUNEL_IMAGE_KEY_UNICODE)
        return refuse("key " + std::to_string(key) + ", neither 0 (GB2312) nor 1 (Unicode)");
    // entries makes placeName word this image's places as entries.
    records.unicodeKey = key == KARUNEL_IMAGE_KEY_UNICODE;
    records.entries = true;
    if (littleEndian(image, KARUNEL_IMAGE_FONT_COUNT_AT, 2) != kFonts ||
        littleEndian(image, KARUNEL_IMAGE_HEADER_SIZE_AT, 2) != kHeader)
        return refuse("the header does not say two fonts and 48 bytes");
    for (std::size_t font = 0; font < kFonts; ++font) {
        const std::size_t entry = KARUNEL_IMAGE_FONTS + font * KARUNEL_IMAGE_ENTRY_SIZE;
        const std::uint64_t width = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_WIDTH, 2);
        const std::uint64_t height = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_HEIGHT, 2);
        const std::uint64_t size = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPH_BYTES, 2);
        const std::uint64_t count = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_COUNT, 2);
        const std::uint64_t codesAt = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_CODES, 4);
        const std::uint64_t glyphsAt = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPHS, 4);
        const std::string name = font == KARUNEL_IMAGE_ASCII ? "the ASCII font" : "the hanzi font";
        // An empty font is skipped before its offsets are checked, so its offsets are never used.
        if (count == 0) continue;
        // The codes take count * 2 bytes and the glyphs count * size bytes, both summed in 64
        // bits; 95 glyphs of 16 bytes from offset 256 need an image of at least 1776 bytes.
        if (width == 0 || height == 0 || size == 0 || codesAt + count * 2 > image.size() ||
            glyphsAt + count * size > image.size())
            return refuse(name + "'s entry reaches past the image's " + std::to_string(image.size()) + " bytes");
        std::uint32_t previous = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint32_t code = littleEndian(image, codesAt + i * 2, 2);
            // The codes must rise strictly, so a repeated code is refused as well.
            if (i > 0 && code <= previous) return refuse(name + "'s codes are not in ascending order");
            previous = code;
            const auto glyph = image.subspan(glyphsAt + i * size, size);
            // Each glyph records its entry number, i + 1, where other readers record a line.
            records.glyphs.push_back({TableCode{font == KARUNEL_IMAGE_HANZI, code},
                                      {glyph.begin(), glyph.end()},
                                      static_cast<std::size_t>(i + 1)});
        }
    }
    return records;
}
