#include "export/export_format.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/ascii_case.h"
#include "core/charset_tables.h"
#include "core/chr_asm_record.h"
#include "core/hex_digits.h"
#include "core/source_lexer.h"
#include "core/text_conversion.h"
#include "export/export_names.h"
#include "export/lookup_tables.h"

namespace {

constexpr std::string_view kGlyphArrayPrefix = "glyph_";
constexpr std::string_view kByteDirective = ".byte";  // GNU as; read in any case

void put(std::vector<std::uint8_t>& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    out.insert(out.end(), bytes, bytes + text.size());
}

// The comment's bytes of the character, by the record builder's rule.
std::string characterBytes(const GlyphPick& pick) {
    const auto* bytes = reinterpret_cast<const char*>(pick.character.data());
    return std::string(bytes, commentCharacterLength(pick.kind, pick.character));
}

// The character for a C or GNU as comment: quoted when it can be shown as UTF-8, as \x escapes
// when it is a control byte, half a code or a position its set (GB2312 unless said) leaves empty,
// and nothing when the field would be empty.
std::string shownCharacter(const std::string& bytes, CharacterSet characters = CharacterSet::Gb2312) {
    if (bytes.empty()) return "";
    const bool printableAscii = bytes.size() == 1 && bytes[0] >= 0x20 && bytes[0] < 0x7F;
    if (printableAscii) return "'" + bytes + "' ";
    if (bytes.size() == 2 || (characters == CharacterSet::Unicode && bytes.size() > 1)) {
        if (auto utf8 = doubleByteCharacterUtf8(bytes, characters)) return "'" + *utf8 + "' ";
    }
    std::string escaped = "'";
    for (char byte : bytes) escaped += "\\x" + hexDigits(static_cast<std::uint8_t>(byte), 2);
    return escaped + "' ";
}

// "/* 'A' asc16 65 */", with the picture inside the comment when there is one.
void putBlockComment(const std::string& text, const std::vector<std::string>& picture, std::vector<std::uint8_t>& out) {
    put(out, "/* " + text);
    for (const std::string& row : picture) put(out, "\n * " + row);
    if (!picture.empty()) put(out, "\n");
    put(out, " */\n");
}

// The comment of a classic font's glyph, `after` at the end of its first line.
void putBlockComment(const GlyphPick& pick, const GlyphBuffer& rows, const RecordStyle& style, std::string_view after,
                     std::vector<std::uint8_t>& out) {
    putBlockComment(shownCharacter(characterBytes(pick)) + fontName(pick.kind) + " " + std::to_string(pick.index) +
                        std::string(after),
                    style.preview ? previewRows(pick.kind, rows, style.layout.invert) : std::vector<std::string>{},
                    out);
}

// " 16x16": the glyph's width and height, which a C array's comment ends its first line with.
std::string cellText(const FontFormat& format) {
    return " " + std::to_string(format.width) + "x" + std::to_string(format.height);
}

// The DB lines of a record after its comment line, with the picture (if any) between them.
void putAsmRecord(std::string_view record, const std::vector<std::string>& picture, std::vector<std::uint8_t>& out) {
    // The comment holds at most two character bytes after "\r\n;", so the first "\r\nDB" from
    // there on is the first DB line.
    const std::size_t dataLines = record.find("\r\nDB  ", 3);
    put(out, record.substr(0, dataLines));
    for (const std::string& row : picture) put(out, "\r\n;" + row);
    put(out, record.substr(dataLines));
}

// The numbers of `bytes`, `perLine` a line. With `commaAfterEach` every number is followed by a
// comma, the data's last only when `commaAfterLast`; otherwise `between` parts the numbers of a line.
void putNumbers(std::span<const std::uint8_t> bytes, HexStyle hex, std::uint32_t perLine, std::string_view lineOpen,
                std::string_view between, std::string_view lineEnd, bool commaAfterEach, bool commaAfterLast,
                std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        put(out, i % perLine == 0 ? lineOpen : between);
        put(out, hexByteText(bytes[i], hex));
        if (commaAfterEach && (i + 1 < bytes.size() || commaAfterLast)) put(out, ",");
        if (i % perLine == perLine - 1 || i + 1 == bytes.size()) put(out, lineEnd);
    }
}

// A record of the dialog's form for `bytes`: the dialog's own writer for its own number style and
// line length, else the same lines in the style `data` asks for.
std::string asAsmRecord(const std::string& character, std::span<const std::uint8_t> bytes, const DataStyle& data) {
    const auto* comment = reinterpret_cast<const std::uint8_t*>(character.data());
    const bool dialogs =
        data.hex.value_or(HexStyle::SuffixH) == HexStyle::SuffixH && (data.perLine == 0 || data.perLine == 8);
    if (dialogs) {
        std::vector<std::uint8_t> record(chrAsmRecordCapacity(bytes.size(), character.size()));
        record.resize(writeChrAsmRecord({comment, character.size()}, bytes, record));
        return {record.begin(), record.end()};
    }
    std::vector<std::uint8_t> record;
    put(record, "\r\n;" + character);
    // NASM joins a line that ends in a backslash with the next one, as writeChrAsmRecord says.
    if (!character.empty() && character.back() == '\\') put(record, " ");
    appendDataLines(OutputFormat::Asm, bytes, data, true, record);
    put(record, "\r\n");
    return {record.begin(), record.end()};
}

void putCArray(const std::string& name, std::span<const std::uint8_t> bytes, const DataStyle& data,
               std::vector<std::uint8_t>& out) {
    put(out, cArrayOpening(name, std::to_string(bytes.size()), data.memory));
    appendDataLines(OutputFormat::C, bytes, data, true, out);
    put(out, "\n};\n");
}

void putAsm(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
            std::vector<std::uint8_t>& out) {
    const ChrAsmRecord record = buildChrAsmRecord(pick.kind, pick.character, bytes);
    putAsmRecord(std::string_view(reinterpret_cast<const char*>(record.bytes.data()), record.length),
                 style.preview ? previewRows(pick.kind, rows, style.layout.invert) : std::vector<std::string>{}, out);
}

void putC(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
          std::uint32_t occurrence, std::vector<std::uint8_t>& out) {
    put(out, "\n");
    putBlockComment(pick, rows, style, cellText(classicFormat(pick.kind)), out);
    putCArray(glyphArrayName(fontName(pick.kind), pick.index, occurrence),
              std::span(bytes.data(), glyphSize(pick.kind)), DataStyle{}, out);
}

void putGas(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
            std::vector<std::uint8_t>& out) {
    put(out, "\n");
    putBlockComment(pick, rows, style, "", out);
    appendDataLines(OutputFormat::Gas, std::span(bytes.data(), glyphSize(pick.kind)), DataStyle{}, true, out);
}

// ---------------------------------------------------------------- reading back

// The layout a C or GNU as line names when it is a layout line; nothing for any other line.
std::optional<GlyphLayout> blockCommentLayout(std::string_view line) {
    constexpr std::string_view kOpen = "/* ", kClose = " */";
    if (line.size() < kOpen.size() + kClose.size() || !line.starts_with(kOpen) || !line.ends_with(kClose))
        return std::nullopt;
    return layoutFromStatement(line.substr(kOpen.size(), line.size() - kOpen.size() - kClose.size()));
}

// The layout of an asm line when it is a layout line; nothing for any other line.
std::optional<GlyphLayout> asmCommentLayout(std::string_view line) {
    constexpr std::string_view kOpen = "; ";
    if (!line.starts_with(kOpen)) return std::nullopt;
    return layoutFromStatement(line.substr(kOpen.size()));
}

// Takes the layout line at `line` into `records`: the first says the file's layout and must come
// before every record (those before it are in the stored layout); a later one must say the same.
// The message when it cannot, else empty.
std::string takeLayoutLine(const GlyphLayout& layout, std::size_t line, bool recordsBefore, bool& said,
                           ImportedRecords& records) {
    const std::string where = "line " + std::to_string(line) + ": ";
    if (!said && recordsBefore && !isStoredLayout(layout))
        return where + "the records before this line are in the stored layout and those after it in the " +
               layoutStatement(layout) + ": import them apart";
    if (said && layout != records.layout)
        return where + "the " + layoutStatement(layout) + " after records in the " + layoutStatement(records.layout) +
               ": import them apart";
    said = true;
    records.layout = layout;
    return {};
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ImportedRecords failure(std::string error) {
    ImportedRecords records;
    records.error = std::move(error);
    return records;
}

ImportedRecords failure(std::size_t line, const std::string& why) {
    return failure("line " + std::to_string(line) + ": " + why);
}

// A line as a message quotes it: printable ASCII kept, any other byte as \xHH, long lines cut.
std::string quoted(std::string_view line) {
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

// A name of the source as a message names it: a name past 60 characters (a file can hold one of
// any length) cut there, with "…".
std::string shownName(std::string_view name) {
    constexpr std::size_t kMost = 60;
    return name.size() <= kMost ? std::string(name) : std::string(name.substr(0, kMost)) + "\u2026";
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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool startsWithWord(std::string_view line, std::string_view word) {
    if (line.size() <= word.size() || !isBlank(line[word.size()])) return false;
    return equalNoCase(line.substr(0, word.size()), word);
}

// The bytes of a data line after its directive: numbers between commas, each read by `number`.
template <class ReadNumber>
std::optional<std::vector<std::uint8_t>> byteList(std::string_view list, ReadNumber number) {
    std::vector<std::uint8_t> bytes;
    while (true) {
        const std::size_t comma = list.find(',');
        const auto value = number(trimmed(list.substr(0, comma)));
        if (!value || *value > 0xFF) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*value));
        if (comma == std::string_view::npos) return bytes;
        list.remove_prefix(comma + 1);
    }
}

// The comment's character: the line after ";", less the space the exporter puts after a
// backslash (an assembler would join a line ending in one with the next).
std::string commentCharacter(std::string_view comment) {
    if (comment.size() >= 2 && comment.substr(comment.size() - 2) == "\\ ") comment.remove_suffix(1);
    return std::string(comment);
}

// The label of a C or GNU as comment's first line, "'A' asc16 65": the last two words.
std::optional<FontIndex> labelOf(std::string_view comment) {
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

// A C integer constant: decimal or 0x hex, with any u and l suffixes.
std::optional<std::uint32_t> cNumber(std::string_view text) {
    while (!text.empty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
        text.remove_suffix(1);
    if (auto hex = hexNumberValue(text)) return hex;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (text.size() > 1 && text[0] == '0') return std::nullopt;  // octal: the exporter writes none
    return value;
}

// One array definition: its name, the numbers of its declared size (3 * 16 gives two), its values
// and the line of each.
struct CArray {
    std::string_view name;
    std::vector<std::uint32_t> size;
    std::vector<std::uint32_t> values;
    std::vector<std::size_t> lines;
    std::size_t line;
};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "NAME_" when `name` is one of a lookup's arrays (lookupArrayName), empty for any other name.
std::string_view lookupPrefix(std::string_view name) {
    for (const LookupFontId font : {LookupFontId::Ascii, LookupFontId::Hanzi})
        for (const LookupArray array : {LookupArray::Codes, LookupArray::Glyphs}) {
            const std::string ending = lookupArrayName("", font, array);
            if (name.size() > ending.size() && endsWith(name, ending))
                return name.substr(0, name.size() - ending.size() + 1);
        }
    return {};
}

// A lookup's pair of C arrays for one font: its codes and its glyphs (export/lookup_tables.h
// holds the tables themselves).
struct LookupFontArrays {
    const CArray* codes = nullptr;
    const CArray* glyphs = nullptr;
};

// Where the array `name` goes among a lookup's: its font's codes or glyphs; nothing for any other name.
const CArray** lookupSlot(std::string_view name, LookupFontArrays& ascii, LookupFontArrays& hanzi) {
    for (const LookupFontId font : {LookupFontId::Ascii, LookupFontId::Hanzi}) {
        LookupFontArrays& tables = font == LookupFontId::Ascii ? ascii : hanzi;
        if (endsWith(name, lookupArrayName("", font, LookupArray::Codes))) return &tables.codes;
        if (endsWith(name, lookupArrayName("", font, LookupArray::Glyphs))) return &tables.glyphs;
    }
    return nullptr;
}

class CReader {
public:
    explicit CReader(std::vector<CToken> tokens) : tokens_(std::move(tokens)) {}

    // Reads every definition; false with `error` set at the first that is none of the exporter's.
    bool read() {
        while (at_ < tokens_.size()) {
            if (!definition()) return false;
        }
        return true;
    }
    const std::vector<CArray>& arrays() const { return arrays_; }
    std::string error;
    std::size_t errorLine = 0;

private:
    bool fail(std::size_t line, const std::string& why) {
        errorLine = line;
        error = why;
        return false;
    }
    const CToken* peek() const { return at_ < tokens_.size() ? &tokens_[at_] : nullptr; }
    bool takeMark(std::string_view mark) {
        if (peek() && peek()->kind == LexToken::Mark && peek()->text == mark) {
            ++at_;
            return true;
        }
        return false;
    }
    std::size_t lastLine() const { return tokens_.empty() ? 1 : tokens_[std::min(at_, tokens_.size() - 1)].line; }

    // Skips from an opening bracket to the one that closes it.
    bool skipBalanced(std::string_view open, std::string_view close) {
        const std::size_t line = tokens_[at_].line;
        int depth = 0;
        for (; at_ < tokens_.size(); ++at_) {
            if (tokens_[at_].kind != LexToken::Mark) continue;
            if (tokens_[at_].text == open) ++depth;
            if (tokens_[at_].text == close && --depth == 0) {
                ++at_;
                return true;
            }
        }
        return fail(line, "an unclosed " + std::string(open));
    }

    bool definition() {
        const CToken& first = tokens_[at_];
        std::string_view name;
        while (peek() && (peek()->kind == LexToken::Name || peek()->text == "*")) {
            if (peek()->kind == LexToken::Name) name = peek()->text;
            ++at_;
        }
        if (name.empty()) return fail(first.line, quoted(first.text) + " begins no array of the exporter's");
        if (takeMark("(")) return function(first, name);
        if (!takeMark("[")) return fail(lastLine(), "expected [ after " + shownName(name));
        CArray array{name, {}, {}, {}, first.line};
        do {
            const CToken* size = peek();
            const auto value = size && size->kind == LexToken::Number ? cNumber(size->text) : std::nullopt;
            if (!value) return fail(lastLine(), "the size of " + shownName(name) + " is no number");
            array.size.push_back(*value);
            ++at_;
        } while (takeMark("*"));
        if (!takeMark("]") || !takeMark("=") || !takeMark("{"))
            return fail(lastLine(), shownName(name) + " is not defined as NAME[SIZE] = {...}");
        while (!takeMark("}")) {
            const CToken* value = peek();
            const auto number = value && value->kind == LexToken::Number ? cNumber(value->text) : std::nullopt;
            if (!number)
                return fail(lastLine(), (value ? quoted(value->text) : std::string("the end")) + " in " +
                                            shownName(name) + " is no number");
            array.values.push_back(*number);
            array.lines.push_back(value->line);
            ++at_;
            if (!takeMark(",") && !(peek() && peek()->text == "}"))
                return fail(lastLine(), "expected , or } in " + shownName(name));
        }
        if (!takeMark(";")) return fail(lastLine(), "expected ; after " + shownName(name));
        arrays_.push_back(std::move(array));
        return true;
    }

    // A lookup's own functions (or their declarations), named after its tables, are passed over;
    // no other function is the exporter's.
    bool function(const CToken& first, std::string_view name) {
        const bool lookupsOwn = std::any_of(arrays_.begin(), arrays_.end(), [name](const CArray& array) {
            const std::string_view prefix = lookupPrefix(array.name);
            return !prefix.empty() && name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix;
        });
        if (!lookupsOwn) return fail(first.line, "the function " + shownName(name) + " is none of the exporter's");
        --at_;
        if (!skipBalanced("(", ")")) return false;
        if (takeMark(";")) return true;
        if (!(peek() && peek()->text == "{")) return fail(lastLine(), "expected { or ; after " + shownName(name));
        return skipBalanced("{", "}");
    }

    std::vector<CToken> tokens_;
    std::size_t at_ = 0;
    std::vector<CArray> arrays_;
};

// The font and index of a glyphArrayName; nothing for any other name.
std::optional<FontIndex> glyphName(std::string_view name) {
    if (!name.starts_with(kGlyphArrayPrefix)) return std::nullopt;
    name.remove_prefix(kGlyphArrayPrefix.size());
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
    const CArray& codes = *tables.codes;
    const CArray& glyphs = *tables.glyphs;
    line = glyphs.line;
    const std::size_t count = codes.values.size();
    if (codes.size.size() != 1 || codes.size[0] != count)
        return shownName(codes.name) + " holds not as many codes as its size says";
    std::uint64_t declared = 1;
    for (const std::uint32_t factor : glyphs.size) declared *= factor;
    if (declared != glyphs.values.size()) return shownName(glyphs.name) + " holds not as many bytes as its size says";
    if (count == 0 || glyphs.values.size() % count != 0)
        return shownName(glyphs.name) + " holds " + std::to_string(glyphs.values.size()) + " bytes, not a whole " +
               "glyph for each of the " + std::to_string(count) + " codes";
    const std::size_t size = glyphs.values.size() / count;
    for (std::size_t i = 0; i < count; ++i) {
        ImportedGlyph glyph{TableCode{hanzi, codes.values[i]}, {}, glyphs.lines[i * size]};
        for (std::size_t b = 0; b < size; ++b) {
            const std::uint32_t value = glyphs.values[i * size + b];
            if (value > 0xFF) {
                line = glyphs.lines[i * size + b];
                return std::to_string(value) + " in " + shownName(glyphs.name) + " is no byte";
            }
            glyph.bytes.push_back(static_cast<std::uint8_t>(value));
        }
        records.glyphs.push_back(std::move(glyph));
    }
    return std::nullopt;
}

}  // namespace

std::string glyphArrayName(std::string_view font, std::uint32_t index, std::uint32_t occurrence) {
    std::string name = std::string(kGlyphArrayPrefix) + std::string(font) + "_" + std::to_string(index);
    if (occurrence > 1) name += "_" + std::to_string(occurrence);
    return name;
}

std::optional<OutputFormat> formatFromName(std::string_view name) {
    for (const OutputFormatName& format : kOutputFormatNames)
        if (name == format.name) return format.format;
    return std::nullopt;
}

std::string layoutLine(OutputFormat format, const GlyphLayout& layout) {
    if (isStoredLayout(layout)) return "";
    switch (format) {
        case OutputFormat::Asm:
            return "\r\n; " + layoutStatement(layout);
        case OutputFormat::C:
        case OutputFormat::Gas:
            return "\n/* " + layoutStatement(layout) + " */";
        case OutputFormat::Bin:
        case OutputFormat::Hex:
            break;
    }
    return "";
}

std::size_t separatorLength(OutputFormat format) {
    switch (format) {
        case OutputFormat::Asm:
            return 2;
        case OutputFormat::C:
        case OutputFormat::Gas:
            return 1;
        case OutputFormat::Bin:
        case OutputFormat::Hex:
            return 0;
    }
    return 0;
}

void appendRecord(const GlyphPick& pick, const GlyphBuffer& rows, const RecordStyle& style,
                  std::vector<std::uint8_t>& out, std::uint32_t occurrence) {
    const GlyphBuffer bytes = arrangeGlyph(pick.kind, rows, style.layout);
    switch (style.format) {
        case OutputFormat::Asm:
            putAsm(pick, rows, bytes, style, out);
            break;
        case OutputFormat::C:
            putC(pick, rows, bytes, style, occurrence, out);
            break;
        case OutputFormat::Gas:
            putGas(pick, rows, bytes, style, out);
            break;
        case OutputFormat::Bin:
            out.insert(out.end(), bytes.begin(), bytes.begin() + glyphSize(pick.kind));
            break;
        case OutputFormat::Hex:
            appendDataLines(OutputFormat::Hex, std::span(bytes.data(), glyphSize(pick.kind)), DataStyle{}, true, out);
            break;
    }
}

std::string commentCharacterOf(const FontFormat& format, std::uint32_t index) {
    if (format.characters == CharacterSet::Unicode) {
        const std::optional<char32_t> codePoint = codePointOf(format, index);
        // No control character, and no surrogate, which is no character of its own.
        if (!codePoint || *codePoint < 0x20 || *codePoint == 0x7F || (*codePoint >= 0xD800 && *codePoint <= 0xDFFF))
            return "";
        return utf8FromCodePoint(*codePoint);
    }
    if (isDoubleByte(format)) {
        const std::optional<DoubleByteCode> code = doubleByteCodeOf(format, index);
        if (!code) return "";
        return {static_cast<char>(code->lead), static_cast<char>(code->trail)};
    }
    const std::uint64_t code = std::uint64_t{format.firstCode} + index;
    if (code == 0 || code > 0xFF) return "";
    return std::string(1, static_cast<char>(code));
}

void appendFileRecord(const FilePick& pick, const FontFormat& format, std::span<const std::uint8_t> glyph,
                      const RecordStyle& style, std::vector<std::uint8_t>& out, std::uint32_t occurrence) {
    appendFileRecord(pick, format, glyph, style, DataStyle{}, out, occurrence);
}

void appendFileRecord(const FilePick& pick, const FontFormat& format, std::span<const std::uint8_t> glyph,
                      const RecordStyle& style, const DataStyle& data, std::vector<std::uint8_t>& out,
                      std::uint32_t occurrence) {
    const std::vector<std::uint8_t> bytes = arrangeDots(format, glyph, style.layout);
    const std::vector<std::string> picture =
        style.preview ? previewDots(format, glyph, style.layout.invert) : std::vector<std::string>{};
    const std::string label = std::string(roleName(pick.role)) + " " + std::to_string(pick.index);
    switch (style.format) {
        case OutputFormat::Asm:
            putAsmRecord(asAsmRecord(pick.character, bytes, data), picture, out);
            break;
        case OutputFormat::C: {
            const std::string name = glyphArrayName(roleName(pick.role), pick.index, occurrence);
            put(out, "\n");
            putBlockComment(shownCharacter(pick.character, format.characters) + label + cellText(format), picture, out);
            if (data.sizeDefines) put(out, sizeDefines(name, format, style.layout.order));
            putCArray(name, bytes, data, out);
            break;
        }
        case OutputFormat::Gas:
            put(out, "\n");
            putBlockComment(shownCharacter(pick.character, format.characters) + label, picture, out);
            appendDataLines(OutputFormat::Gas, bytes, data, true, out);
            break;
        case OutputFormat::Bin:
            out.insert(out.end(), bytes.begin(), bytes.end());
            break;
        case OutputFormat::Hex:
            appendDataLines(OutputFormat::Hex, bytes, data, true, out);
            break;
    }
}

HexStyle defaultHexStyle(OutputFormat format) {
    return format == OutputFormat::Asm ? HexStyle::SuffixH : HexStyle::Prefix0x;
}

std::string hexByteText(std::uint8_t byte, HexStyle style) {
    const std::string digits = hexDigits(byte, 2);
    switch (style) {
        case HexStyle::SuffixH:
            // An assembler takes a number that starts with a letter for a name.
            return (digits[0] >= 'A' ? "0" : "") + digits + "H";
        case HexStyle::Dollar:
            return "$" + digits;
        case HexStyle::Prefix0x:
            break;
    }
    return "0x" + digits;
}

void appendDataLines(OutputFormat format, std::span<const std::uint8_t> bytes, const DataStyle& data, bool last,
                     std::vector<std::uint8_t>& out) {
    constexpr std::uint32_t kBytesALine = 8;
    const HexStyle hex = data.hex.value_or(defaultHexStyle(format));
    const std::uint32_t perLine = data.perLine != 0 ? data.perLine : kBytesALine;
    switch (format) {
        case OutputFormat::C:
            putNumbers(bytes, hex, perLine, "\n    ", " ", "", true, !last, out);
            break;
        case OutputFormat::Gas:
            putNumbers(bytes, hex, perLine, std::string(kByteDirective) + " ", ",", "\n", false, false, out);
            break;
        case OutputFormat::Asm:
            putNumbers(bytes, hex, perLine, "\r\nDB  ", ",", "", false, false, out);
            break;
        case OutputFormat::Hex: {
            const auto glyphLine = static_cast<std::uint32_t>(std::max<std::size_t>(bytes.size(), 1));
            putNumbers(bytes, hex, data.perLine != 0 ? data.perLine : glyphLine, "", " ", "\n", true, true, out);
            break;
        }
        case OutputFormat::Bin:
            out.insert(out.end(), bytes.begin(), bytes.end());
            break;
    }
}

std::string sizeDefines(std::string_view name, const FontFormat& format, ByteOrder order) {
    const std::string upper = asciiUpper(std::string(name));
    return "#define " + upper + "_WIDTH " + std::to_string(format.width) + "\n#define " + upper + "_HEIGHT " +
           std::to_string(format.height) + "\n#define " + upper + "_BYTES " +
           std::to_string(layoutBytes(format, order)) + "\n";
}

std::string cArrayOpening(std::string_view name, std::string_view size, CodeMemory memory) {
    const char* declaration = memory == CodeMemory::Keil   ? "const unsigned char code "
                              : memory == CodeMemory::Sdcc ? "const __code unsigned char "
                                                           : "const unsigned char ";
    return declaration + std::string(name) + "[" + std::string(size) + "] = {";
}

ImportedRecords readAsmRecords(std::span<const std::uint8_t> bytes) {
    const std::string_view text = asText(bytes);
    // The exporter ends lines in CR LF; an editor or git may have made that LF throughout.
    const bool crlf = text.find("\r\n") != std::string_view::npos;
    const std::vector<Line> lines = splitLines(text, crlf ? "\r\n" : "\n");
    ImportedRecords records;
    bool said = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].text.empty()) {
            ++i;
            continue;
        }
        const Line& comment = lines[i];
        if (const auto layout = asmCommentLayout(comment.text)) {
            const std::string problem = takeLayoutLine(*layout, comment.number, !records.glyphs.empty(), said, records);
            if (!problem.empty()) return failure(problem);
            ++i;
            continue;
        }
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
            const auto data = byteList(lines[i].text.substr(2), chrAsmNumber);
            if (!data) return failure(lines[i].number, quoted(lines[i].text) + " is not a DB line of bytes (0A0H)");
            glyph.bytes.insert(glyph.bytes.end(), data->begin(), data->end());
        }
        if (glyph.bytes.empty()) {
            const std::size_t at = i < lines.size() ? lines[i].number : lines.back().number + 1;
            return failure(at, "the record of line " + std::to_string(comment.number) + " has no DB line");
        }
        records.glyphs.push_back(std::move(glyph));
    }
    return records;
}

ImportedRecords readCArrays(std::span<const std::uint8_t> bytes) {
    std::size_t badLine = 0;
    auto tokens = cTokens(asText(bytes), badLine);
    if (!tokens) return failure(badLine, "an unclosed comment or literal");
    CReader reader(std::move(*tokens));
    if (!reader.read()) return failure(reader.errorLine, reader.error);

    ImportedRecords records;
    // The lexer passes comments over: the layout lines are found in the text's lines.
    bool said = false;
    for (const Line& line : splitLines(asText(bytes), "\n")) {
        const auto layout = blockCommentLayout(trimmed(line.text));
        if (!layout) continue;
        const bool arraysBefore = !reader.arrays().empty() && reader.arrays().front().line < line.number;
        const std::string problem = takeLayoutLine(*layout, line.number, arraysBefore, said, records);
        if (!problem.empty()) return failure(problem);
    }
    LookupFontArrays ascii, hanzi;
    for (const CArray& array : reader.arrays()) {
        const std::string_view name = array.name;
        if (const auto place = glyphName(name)) {
            if (array.size.size() != 1 || array.size[0] != array.values.size())
                return failure(array.line, shownName(name) + " holds " + std::to_string(array.values.size()) +
                                               " bytes, not as many as its size says");
            ImportedGlyph glyph{*place, {}, array.line};
            for (std::size_t b = 0; b < array.values.size(); ++b) {
                if (array.values[b] > 0xFF)
                    return failure(array.lines[b],
                                   std::to_string(array.values[b]) + " in " + shownName(name) + " is no byte");
                glyph.bytes.push_back(static_cast<std::uint8_t>(array.values[b]));
            }
            records.glyphs.push_back(std::move(glyph));
        } else if (const CArray** slot = lookupSlot(name, ascii, hanzi)) {
            *slot = &array;
        } else {
            return failure(array.line, "the array " + shownName(name) +
                                           " is none of the exporter's (glyph_FONT_INDEX, or a lookup's table)");
        }
    }
    for (const auto& [tables, isHanzi] : {std::pair{ascii, false}, std::pair{hanzi, true}}) {
        if (!tables.codes && !tables.glyphs) continue;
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
    const std::vector<Line> lines = splitLines(asText(bytes), "\n");
    ImportedRecords records;
    bool said = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view first = trimmed(lines[i].text);
        if (first.empty()) {
            ++i;
            continue;
        }
        if (const auto layout = blockCommentLayout(first)) {
            const std::string problem =
                takeLayoutLine(*layout, lines[i].number, !records.glyphs.empty(), said, records);
            if (!problem.empty()) return failure(problem);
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
        for (; i < lines.size() && startsWithWord(trimmed(lines[i].text), kByteDirective); ++i) {
            const auto data = byteList(trimmed(lines[i].text).substr(kByteDirective.size()), hexNumberValue);
            if (!data) return failure(lines[i].number, quoted(lines[i].text) + " is not a .byte line of bytes (0xA0)");
            glyph.bytes.insert(glyph.bytes.end(), data->begin(), data->end());
        }
        if (glyph.bytes.empty()) return failure(start, "the glyph of this comment has no .byte line");
        records.glyphs.push_back(std::move(glyph));
    }
    return records;
}

std::optional<std::string> doubleByteCharacterUtf8(const std::string& code, CharacterSet characters) {
    // A Unicode font's comment carries the character's UTF-8 already.
    if (characters == CharacterSet::Unicode) {
        const Utf8Character character = utf8CharacterAt(code, 0);
        if (!character.codePoint || character.bytes.size() != code.size()) return std::nullopt;
        return code;
    }
    if (characters == CharacterSet::Gb2312 || characters == CharacterSet::SingleByte) return utf8FromGb2312(code);
    const std::optional<char32_t> codePoint =
        doubleByteCodePoint(characters, {static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1])});
    if (!codePoint) return std::nullopt;
    return utf8FromCodePoint(*codePoint);
}
