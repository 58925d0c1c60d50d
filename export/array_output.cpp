/*
 * Builds what the exporter writes for a list of glyphs, and the command line that would write the
 * same output. arrayOutput checks the options and, for one array, that all cells match. It then
 * writes either the lookup tables, or an opening, each glyph in turn and a closing, and drops the
 * first separator. characterRole and characterPick turn a character's bytes into the font role and
 * index it comes from. exportArguments rebuilds the exporter's arguments from the same options,
 * and exportCommandLine quotes them for a shell.
 */
#include "export/array_output.h"

#include <array>
#include <map>
#include <utility>

#include "core/hex_digits.h"
#include "core/text_conversion.h"
#include "export/export_names.h"
#include "export/lookup_output.h"

namespace {

void put(std::vector<std::uint8_t>& out, std::string_view text) {
    // The text's bytes go in as they are, with no terminator and no conversion.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    out.insert(out.end(), bytes, bytes + text.size());
}

const char* formatName(OutputFormat format) {
    for (const OutputFormatName& name : kOutputFormatNames)
        if (name.format == format) return name.name;
    // A format missing from the names table is named as the table's first entry.
    return kOutputFormatNames[0].name;
}

// How a one-array comment shows the character: as UTF-8 for C and GNU as, as the bytes themselves
// for asm (whose records carry the font's own codes, as CHR.ASM does); nothing when the bytes are
// no printable character (a control byte, a byte above 0x7F alone, a position the set leaves empty).
std::string shownInComment(const std::string& character, CharacterSet characters, OutputFormat format) {
    if (character.size() == 1) {
        const auto byte = static_cast<unsigned char>(character[0]);
        // A single byte is shown only when it is printable, 0x20 to 0x7E, space included.
        return byte >= 0x20 && byte < 0x7F ? character : "";
    }
    const std::optional<std::string> utf8 = doubleByteCharacterUtf8(character, characters);
    if (!utf8) return "";
    // Asm output gets the font's own bytes; C and GNU as get the UTF-8 form.
    return format == OutputFormat::Asm ? character : *utf8;
}

// "温 (CEC2) 16x16", "A (41) 8x16", or for a glyph picked without a character "hanzi 1410 16x16".
std::string oneArrayLabel(const ArrayGlyph& glyph, OutputFormat format) {
    const std::string cell = std::to_string(glyph.format.width) + "x" + std::to_string(glyph.format.height);
    const std::string& character = glyph.pick.character;
    if (character.empty())
        return std::string(roleName(glyph.pick.role)) + " " + std::to_string(glyph.pick.index) + " " + cell;
    std::string code;
    // Each byte of the character becomes two hex digits: the two bytes of 温 give "CEC2", and "A"
    // gives "41".
    for (const char byte : character) code += hexDigits(static_cast<std::uint8_t>(byte), 2);
    const std::string shown = shownInComment(character, glyph.format.characters, format);
    // When nothing is printable, the label starts at the code, as in "(0A) 8x16".
    return (shown.empty() ? "" : shown + " ") + "(" + code + ") " + cell;
}

// One glyph of the one array: its comment (with the picture inside it), then its data lines.
void appendOneArrayGlyph(const ArrayGlyph& glyph, const ArrayOptions& options, std::vector<std::uint8_t>& out) {
    const RecordStyle& style = options.style;
    const std::vector<std::uint8_t> bytes = arrangeDots(glyph.format, glyph.stored, style.layout);
    const std::vector<std::string> picture =
        style.preview ? previewDots(glyph.format, glyph.stored, style.layout.invert) : std::vector<std::string>{};
    const std::string label = oneArrayLabel(glyph, style.format);
    switch (style.format) {
        // In C the comment starts a new line indented by four. With a picture, each row gets its
        // own " * " line and the comment closes on a line of its own; without one, it closes on
        // the label's line.
        case OutputFormat::C:
            put(out, "\n    /* " + label);
            for (const std::string& row : picture) put(out, "\n     * " + row);
            put(out, picture.empty() ? " */" : "\n     */");
            appendDataLines(OutputFormat::C, bytes, options.data, false, out);
            break;
        // GNU as gets the same comment at the margin, and the comment ends with a newline.
        case OutputFormat::Gas:
            put(out, "/* " + label);
            for (const std::string& row : picture) put(out, "\n * " + row);
            put(out, picture.empty() ? " */\n" : "\n */\n");
            appendDataLines(OutputFormat::Gas, bytes, options.data, true, out);
            break;
        // Asm lines end in CR LF, each picture row is a ';' comment line, and no closing mark is
        // needed.
        case OutputFormat::Asm:
            put(out, "\r\n; " + label);
            for (const std::string& row : picture) put(out, "\r\n;" + row);
            appendDataLines(OutputFormat::Asm, bytes, options.data, true, out);
            break;
        case OutputFormat::Bin:
        case OutputFormat::Hex:
            appendFileRecord(glyph.pick, glyph.format, glyph.stored, style, options.data, out, 1);
            break;
    }
}

bool oneArray(const ArrayOptions& options) {
    const OutputFormat format = options.style.format;
    // One array is written only for text order in C, GNU as or asm; binary and hex output stay one
    // record per glyph.
    return options.arrangement == ArrayArrangement::TextOrder &&
           (format == OutputFormat::C || format == OutputFormat::Gas || format == OutputFormat::Asm);
}

// The lookup tables' problems, in karunel-export's words for --lookup.
std::string lookupOptionsProblem(const ArrayOptions& options) {
    // Checks run in this order, and only the first problem found is reported.
    if (options.style.format != OutputFormat::C) return "the lookup tables are written as C here: --format c";
    // Any data option that differs from a default DataStyle is refused.
    if (options.data != DataStyle{})
        return "--hex-style, --per-line, --c51 and --size-defines shape arrays and records, not --lookup's tables";
    if (options.style.preview) return "--preview does not go with --lookup";
    if (!isCIdentifier(options.name))
        return "--name takes a C identifier (letters, digits and _, not first a digit), not \"" + options.name + "\"";
    if (options.name.size() > kLongestLookupName)
        return "--name takes at most " + std::to_string(kLongestLookupName) +
               " characters (SDCC stops at longer names), not " + std::to_string(options.name.size());
    return {};
}

// The lookup tables of `glyphs`, header then source, as karunel-export writes NAME.h and NAME.c
// (exportArguments names the source so).
ArrayOutput lookupOutput(std::span<const ArrayGlyph> glyphs, const ArrayOptions& options) {
    ArrayOutput output;
    // Formats are indexed by role, three slots. When glyphs of one role come in more than one
    // format, the last one seen wins.
    std::array<FontFormat, 3> formats{};
    std::vector<LookupPick> picks;
    // Keyed by role and index, so a repeated glyph is stored once. Every pick is entered here, so
    // the callback's at() finds each pick it is asked for.
    std::map<std::pair<FontRole, std::uint32_t>, std::span<const std::uint8_t>> stored;
    for (const ArrayGlyph& glyph : glyphs) {
        formats[static_cast<std::size_t>(glyph.pick.role)] = glyph.format;
        picks.push_back(LookupPick{glyph.pick.role, glyph.pick.index});
        stored[{glyph.pick.role, glyph.pick.index}] = glyph.stored;
    }
    const BuiltLookupTables built = buildLookupTables(picks, formats, LookupKey::Gb2312, options.style.layout,
                                                      [&](FontRole role, std::uint32_t index) {
                                                          return stored.at({role, index});
                                                      });
    if (!built.error.empty()) {
        output.error = built.error;
        return output;
    }
    // The source includes the header by the name NAME.h; both go into one byte stream, header
    // first.
    const LookupCText text = lookupCText(built.tables, options.name, options.name + ".h");
    put(output.bytes, text.header);
    put(output.bytes, text.source);
    return output;
}

// Whether a shell takes `word` as it is, without quotes.
bool shellPlain(const std::string& word) {
    // An empty word must be quoted, or a shell would drop it.
    if (word.empty()) return false;
    for (const char c : word) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("_-./:=,+@%").find(c) != std::string_view::npos;
        if (!plain) return false;
    }
    return true;
}

std::string shellQuoted(const std::string& word) {
    if (shellPlain(word)) return word;
    std::string quoted = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void addPair(std::vector<std::string>& arguments, const char* option, const std::string& value) {
    // An empty value leaves out the option as well, so unset fonts, formats, names or outputs add
    // nothing.
    if (value.empty()) return;
    arguments.emplace_back(option);
    arguments.push_back(value);
}

// --layout, --bit-order and --ink as readLayout reads them back into `layout`.
void addLayout(std::vector<std::string>& arguments, const GlyphLayout& layout) {
    if (layout.order != ByteOrder::Stored) addPair(arguments, "--layout", byteOrderName(layout.order));
    if (layout.reverseBits)
        addPair(arguments, "--bit-order", firstDotInBit7(layout.order) ? kLsbFirstName.name : kMsbFirstName.name);
    if (layout.invert) addPair(arguments, "--ink", kInkZeroName.name);
}

}  // namespace

FontRole characterRole(std::string_view gb2312, const FontFormat& hanzi) {
    // Text shorter than two bytes, empty text included, is ASCII. Otherwise the first byte
    // decides: below the hanzi font's first row, such as 0xA1 with rows from 0xB0, the character
    // is a symbol.
    if (gb2312.size() < 2) return FontRole::Ascii;
    return static_cast<std::uint8_t>(gb2312[0]) < hanzi.firstRow ? FontRole::Symbols : FontRole::Hanzi;
}

std::optional<FilePick> characterPick(std::string_view gb2312, const FontFormat& hanzi, const FontFormat& ascii,
                                      const FontFormat& symbols) {
    const FontRole role = characterRole(gb2312, hanzi);
    // A Unicode hanzi font reads the text as UTF-8 and looks up the first character's code point;
    // the pick keeps that character's bytes.
    if (role != FontRole::Ascii && hanzi.characters == CharacterSet::Unicode) {
        const Utf8Character character = utf8CharacterAt(gb2312, 0);
        const std::optional<std::uint32_t> index =
            character.codePoint ? indexOfCodePoint(hanzi, *character.codePoint) : std::nullopt;
        if (!index) return std::nullopt;
        return FilePick{role, *index, std::string(character.bytes)};
    }
    if (role == FontRole::Ascii) {
        // Empty text is looked up as byte 0.
        const auto code = static_cast<std::uint8_t>(gb2312.empty() ? 0 : gb2312[0]);
        const std::optional<std::uint32_t> index = indexOfByte(ascii, code);
        if (!index) return std::nullopt;
        // A zero byte is no character a comment can carry.
        return FilePick{role, *index, std::string(gb2312.substr(0, code == 0 ? 0 : 1))};
    }
    const std::optional<std::uint32_t> index =
        indexOfDoubleByte(role == FontRole::Symbols ? symbols : hanzi, static_cast<std::uint8_t>(gb2312[0]),
                          static_cast<std::uint8_t>(gb2312[1]));
    if (!index) return std::nullopt;
    return FilePick{role, *index, std::string(gb2312.substr(0, 2))};
}

std::string arrayOptionsProblem(const ArrayOptions& options) {
    const OutputFormat format = options.style.format;
    // Lookup options are checked only by lookupOptionsProblem; none of the checks below apply to
    // them.
    if (options.arrangement == ArrayArrangement::Lookup) return lookupOptionsProblem(options);
    const std::string named = std::string("--format ") + formatName(format);
    const DataStyle& data = options.data;
    // Bin is the only format that has no numbers written as text.
    const bool text = format != OutputFormat::Bin;
    if (!text && (data.hex || data.perLine != 0))
        return "--hex-style and --per-line shape numbers in text, which " + named + " does not have";
    // For C and GNU as, only the 0x hex style is accepted; leaving the style unset passes.
    if ((format == OutputFormat::C || format == OutputFormat::Gas) && data.hex && *data.hex != HexStyle::Prefix0x)
        return named + " writes numbers as " + (format == OutputFormat::C ? "C" : "GNU as") +
               " reads them: --hex-style 0x";
    if (data.memory != CodeMemory::None && format != OutputFormat::C)
        return "--c51 puts C arrays in code memory: it goes with --format c";
    if (data.sizeDefines && format != OutputFormat::C)
        return "--size-defines writes #define lines: it goes with --format c";
    if (options.style.preview && (format == OutputFormat::Bin || format == OutputFormat::Hex))
        return "--preview draws in comments, which " + named + " does not have";
    // The name is checked here only when one array is written.
    if (oneArray(options) && !isCIdentifier(options.name))
        return "--name takes a C identifier (letters, digits and _, not first a digit), not \"" + options.name + "\"";
    return {};
}

std::string arrayCellsProblem(const ArrayOptions& options, std::span<const FontFormat> cells) {
    // Cells are compared only for one array with size defines, since those defines describe a
    // single cell. In any other case, or with no glyphs, there is nothing to check.
    if (!oneArray(options) || !options.data.sizeDefines || cells.empty()) return {};
    const ByteOrder order = options.style.layout.order;
    for (const FontFormat& cell : cells) {
        const FontFormat& first = cells.front();
        // Each cell must match the first in width, height and byte count under the chosen byte
        // order; the first cell that differs is reported with both sizes.
        if (cell.width != first.width || cell.height != first.height ||
            layoutBytes(cell, order) != layoutBytes(first, order))
            return "--size-defines gives the one array one cell, but its glyphs are " + std::to_string(first.width) +
                   "x" + std::to_string(first.height) + " and " + std::to_string(cell.width) + "x" +
                   std::to_string(cell.height) + ": export them apart";
    }
    return {};
}

std::string arrayOpening(const ArrayOptions& options, const FontFormat* cell) {
    const RecordStyle& style = options.style;
    std::string opening = layoutLine(style.format, style.layout);
    // Output that is not one array opens with the layout line alone.
    if (!oneArray(options)) return opening;
    switch (style.format) {
        case OutputFormat::C:
            opening += "\n";
            // The size defines describe the first glyph's cell, which arrayCellsProblem has
            // already checked every other cell against.
            if (options.data.sizeDefines && cell) opening += sizeDefines(options.name, *cell, style.layout.order);
            return opening + cArrayOpening(options.name, "", options.data.memory);
        case OutputFormat::Gas:
            // GNU as exports the name as a global label and starts the data at it.
            return opening + "\n.global " + options.name + "\n" + options.name + ":\n";
        case OutputFormat::Asm:
            return opening + "\r\n" + options.name + ":";
        case OutputFormat::Bin:
        case OutputFormat::Hex:
            break;
    }
    return opening;
}

void appendArrayGlyph(const ArrayGlyph& glyph, const ArrayOptions& options, std::uint32_t occurrence,
                      std::vector<std::uint8_t>& out) {
    if (oneArray(options)) {
        appendOneArrayGlyph(glyph, options, out);
        return;
    }
    // The occurrence counted in arrayOutput is passed on with the record.
    appendFileRecord(glyph.pick, glyph.format, glyph.stored, options.style, options.data, out, occurrence);
}

std::string arrayClosing(const ArrayOptions& options) {
    if (!oneArray(options)) return {};
    switch (options.style.format) {
        case OutputFormat::C:
            // C closes the array opened by cArrayOpening.
            return "\n};\n";
        case OutputFormat::Asm:
            // Asm ends the last line; GNU as needs no closing.
            return "\r\n";
        default:
            return {};
    }
}

ArrayOutput arrayOutput(std::span<const ArrayGlyph> glyphs, const ArrayOptions& options) {
    ArrayOutput output;
    std::vector<FontFormat> cells;
    // Cells are collected before the checks, because arrayCellsProblem needs them.
    for (const ArrayGlyph& glyph : glyphs) cells.push_back(glyph.format);
    output.error = arrayOptionsProblem(options);
    if (output.error.empty()) output.error = arrayCellsProblem(options, cells);
    if (!output.error.empty()) return output;
    // Lookup output returns here, with no opening, no closing and no separator removal.
    if (options.arrangement == ArrayArrangement::Lookup) return lookupOutput(glyphs, options);
    put(output.bytes, arrayOpening(options, cells.empty() ? nullptr : &cells.front()));
    // Only C names an array after its glyph, so only there does a repeat count.
    const bool countRepeats = options.style.format == OutputFormat::C;
    std::map<std::pair<FontRole, std::uint32_t>, std::uint32_t> seen;
    for (const ArrayGlyph& glyph : glyphs) {
        // In C the first copy of a glyph counts 1, the second 2 and so on, counted per role and
        // index; every other format gives each glyph 1.
        const std::uint32_t occurrence = countRepeats ? ++seen[{glyph.pick.role, glyph.pick.index}] : 1;
        appendArrayGlyph(glyph, options, occurrence, output.bytes);
    }
    put(output.bytes, arrayClosing(options));
    // A new output has no record before its first to part it from.
    const std::size_t separator = std::min(separatorLength(options.style.format), output.bytes.size());
    output.bytes.erase(output.bytes.begin(), output.bytes.begin() + static_cast<std::ptrdiff_t>(separator));
    return output;
}

std::vector<std::string> exportArguments(const ArrayOptions& options, const std::string& text,
                                         const ArrayFontFiles& fonts, const std::string& output) {
    std::vector<std::string> arguments{"karunel-export"};
    addPair(arguments, "--hanzi", fonts.hanzi);
    addPair(arguments, "--hanzi-format", fonts.hanziFormat);
    addPair(arguments, "--ascii", fonts.ascii);
    addPair(arguments, "--ascii-format", fonts.asciiFormat);
    addPair(arguments, "--symbols", fonts.symbols);
    addPair(arguments, "--symbols-format", fonts.symbolsFormat);
    const RecordStyle& style = options.style;
    addPair(arguments, "--format", formatName(style.format));
    addLayout(arguments, style.layout);
    if (style.preview) arguments.emplace_back("--preview");
    const DataStyle& data = options.data;
    if (data.hex) addPair(arguments, "--hex-style", outputChoiceName(kHexStyleNames, *data.hex));
    if (data.perLine != 0) addPair(arguments, "--per-line", std::to_string(data.perLine));
    if (data.memory != CodeMemory::None) addPair(arguments, "--c51", outputChoiceName(kCodeMemoryNames, data.memory));
    if (data.sizeDefines) arguments.emplace_back("--size-defines");
    // --arrange is written only for text order.
    if (options.arrangement == ArrayArrangement::TextOrder)
        addPair(arguments, "--arrange", outputChoiceName(kArrangementNames, options.arrangement));
    const bool lookup = options.arrangement == ArrayArrangement::Lookup;
    if (lookup) arguments.emplace_back("--lookup");
    // --name goes with every arrangement except per-glyph.
    if (options.arrangement != ArrayArrangement::PerGlyph) addPair(arguments, "--name", options.name);
    // Lookup writes a header and a source, so the standard output "-" becomes NAME.c.
    addPair(arguments, "--output", lookup && output == "-" ? options.name + ".c" : output);
    // A text that starts with "-" is still the text.
    arguments.emplace_back("--");
    arguments.push_back(text);
    return arguments;
}

std::string exportCommandLine(const ArrayOptions& options, const std::string& text, const ArrayFontFiles& fonts,
                              const std::string& output) {
    std::string line;
    for (const std::string& argument : exportArguments(options, text, fonts, output))
        line += (line.empty() ? "" : " ") + shellQuoted(argument);
    return line;
}
