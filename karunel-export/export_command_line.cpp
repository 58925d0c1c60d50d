#include "karunel-export/export_command_line.h"

#include <CLI/CLI.hpp>

#include <map>

#include "core/font_format.h"
#include "core/shown_name.h"
#include "export/code_tables.h"
#include "export/export_names.h"
#include "export/lookup_output.h"
#include "karunel-export/export_examples.h"
#include "karunel-export/export_platform.h"
#include "karunel-export/export_text.h"

namespace {

constexpr char kProgram[] = "karunel-export";
// The side of the glyph --help draws each scan order for: big enough for a padded byte.
constexpr std::uint32_t kDrawnGlyphSide = 10;

constexpr char kSelectionNotes[] = R"(Each character of TEXT picks its glyph as typing it into Karunel's field does:
ASCII from asc16, GB2312 characters from chs16. Ranges and whole fonts go by index
(chs16 index = (row - 0xA1) * 94 + (cell - 0xA1)). Everything selected is exported in
command-line order in one write: when it cannot be completed, the file is left as it was.
Without -o the records are appended to CHR.ASM; -o FILE replaces FILE whole, and with
--append adds to its end. Formats other than asm need -o. C arrays are named
glyph_<font>_<index>; a glyph repeated in one run gets _2, _3 and so on.
Fonts of any size: --hanzi and --ascii take the place of chs16 and asc16, each in its format
(a preset such as hzk24s, or a descriptor such as 24x24,columns,gb2312@B0-F7), known from the
file's size when not given. Characters in rows before the hanzi file's first row come from
--symbols. hanzi:, ascii: and symbols: ranges go by index in that file. Records hold the
glyph's stored bytes unless --layout says otherwise.
--lookup makes the selection a set of glyphs in code order for firmware: with -f c, the
source -o names and its header beside it, holding NAME_glyph(code), which finds a glyph by
its GB2312 code (or code point, --key unicode) or returns a null pointer; with -f bin, a
flash image of the same tables. Their size goes to standard error; --budget caps it.
--chars-from takes each character of the source files once, in code order: a file is read as
UTF-8, else as GB18030 (GBK, GB2312); characters no font holds are reported and left out
(--strict: the run stops). Standard error reports what was read and the bytes the glyphs take.
)";

constexpr char kLayoutNotes[] = R"(
Scan orders (--layout), each drawn for a glyph of 10 x 10 dots: the byte each dot goes into,
counted from 0, then the bit it sets. The other --bit-order turns the bits round (7 becomes 0);
--ink 0 makes ink 0 and paper 1, padding bits staying 0. column is how the 24-dot classic files
store their glyphs; page is what SSD1306-type display controllers take.
)";

constexpr char kExitStatuses[] = R"(
Exit status: 0 done, 1 a font, a source or the output could not be used, 2 bad options, ranges,
text or sources.)";

std::string usageError(const std::string& why) {
    return std::string(kProgram) + ": " + why + "\nRun " + kProgram + " --help for the options and examples.\n";
}

CommandLine badInput(const std::string& message) {
    CommandLine command;
    command.status = kExitBadUsage;
    command.messages = message;
    return command;
}

// The format names joined by `between`, with `last` before the last: "asm|c|gas|bin", "asm, c, gas or bin".
std::string formatNames(const std::string& between, const std::string& last) {
    std::string names;
    for (const OutputFormatName& format : kOutputFormatNames) {
        if (!names.empty()) names += &format == std::end(kOutputFormatNames) - 1 ? last : between;
        names += format.name;
    }
    return names;
}

// --format's help: each name and what it writes, the default first.
std::string formatHelp() {
    std::string help;
    for (const OutputFormatName& format : kOutputFormatNames) {
        const bool isDefault = &format == std::begin(kOutputFormatNames);
        help += std::string(isDefault ? "" : "; ") + format.name + ": " + format.what + (isDefault ? " (default)" : "");
    }
    return help;
}

// --layout's help: stored, the default, and the scan orders with their Chinese names.
std::string layoutHelp() {
    std::string help = std::string(byteOrderName(ByteOrder::Stored)) + ": the font's own bytes (default); ";
    const auto last = std::end(kByteOrderNames) - 1;
    for (const ByteOrderName* names = std::begin(kByteOrderNames); names != std::end(kByteOrderNames); ++names) {
        if (names->order == ByteOrder::Stored) continue;
        help += std::string(names->name) + " (" + names->chinese;
        if (names->oldName) help += std::string(", also ") + names->oldName;
        help += names == last ? ")" : names == last - 1 ? ") or " : "), ";
    }
    return help + ": the dots in that scan order, drawn below";
}

// The scan orders' notes and their drawings, made by the layout code itself.
std::string layoutNotes() {
    std::string notes = kLayoutNotes;
    for (const ByteOrder order : {ByteOrder::Rows, ByteOrder::Columns, ByteOrder::RowColumns, ByteOrder::Pages}) {
        notes += "\n";
        for (const std::string& line : layoutDrawing(order, kDrawnGlyphSide, kDrawnGlyphSide)) notes += line + "\n";
    }
    return notes;
}

// What the options are read into, before they are checked.
struct OptionValues {
    ExportRequest request;
    std::vector<std::string> texts, ranges, wholeFonts, sources;
    std::string sourceCharset;
    std::string formatName = kOutputFormatNames[0].name;  // asm
    LayoutWords layoutWords;
    std::string keyName, nameGiven, budgetText;
    std::string arrangeName, hexStyleName, codeMemoryName;
    std::string codeTableName;
    bool budgetGiven = false;  // --budget '' is given, and refused, not taken for no budget
    bool outputGiven = false;
    bool append = false;
    bool sizeGiven = false;
};

// The fewest dots --size takes: smaller glyphs of hanzi are no longer legible.
constexpr int kSmallestDrawnSize = 8;

// The options that select glyphs, whose values are taken in the order they were given.
struct SelectionOptions {
    const CLI::Option* text;
    const CLI::Option* range;
    const CLI::Option* all;
    const CLI::Option* charsFrom;
};

// The options that pick glyphs: the texts, ranges, whole fonts and source files.
SelectionOptions declareSelectionOptions(CLI::App& app, OptionValues& values) {
    CLI::Option* textOption = app.add_option("TEXT", values.texts, "Characters whose glyphs to export")->type_name("");
    CLI::Option* rangeOption =
        app.add_option("--range", values.ranges, "Glyphs FIRST to LAST (decimal or 0x hex) of a font; repeatable")
            ->type_name("FONT:FIRST-LAST")
            ->expected(1)
            ->allow_extra_args(false)
            ->take_all();
    CLI::Option* allOption = app.add_option("--all", values.wholeFonts, "Every glyph of a font; repeatable")
                                 ->type_name("FONT")
                                 ->expected(1)
                                 ->allow_extra_args(false)
                                 ->take_all();
    CLI::Option* charsFromOption =
        app.add_option("--chars-from", values.sources,
                       "Every character of the source files in PATH (a file, or a folder read with its "
                       "subfolders); repeatable")
            ->type_name("PATH")
            ->expected(1)
            ->allow_extra_args(false)
            ->take_all();
    return SelectionOptions{textOption, rangeOption, allOption, charsFromOption};
}

// How --chars-from reads its sources: which files, which part of them, in which charset.
void declareSourceOptions(CLI::App& app, OptionValues& values) {
    SourceScanOptions& sources = values.request.sources;
    app.add_option("--include", sources.includes,
                   "The files a --chars-from folder gives, by name (default: C, C++, assembler, .txt and "
                   ".md files); repeatable")
        ->type_name("GLOB")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_flag("--follow", sources.followLinks,
                 "Walk into the folders links lead to (default: a folder's links to folders are left out)");
    app.add_flag("--literals-only", sources.literalsOnly,
                 "Only the string and character literals of C and assembler sources");
    app.add_option("--source-charset", values.sourceCharset,
                   "The sources' charset: UTF-8, GB18030, GBK or GB2312 (default: UTF-8, else GB18030, file by file)")
        ->type_name("NAME");
    app.add_flag("--strict", sources.strict, "Stop when a source has a character without a glyph (default: a warning)");
}

// The font files the glyphs come from, with their formats, and -v to name them.
void declareFontOptions(CLI::App& app, OptionValues& values) {
    ExportRequest& request = values.request;
    app.add_option("--asc16", request.asc16Path,
                   "The 8x16 font (default: Asc16 in the working directory, else the installed one)")
        ->type_name("PATH");
    app.add_option("--chs16", request.chs16Path,
                   "The 16x16 font (default: chs16 in the working directory, else the installed one)")
        ->type_name("PATH");
    app.add_option("--hanzi", request.hanziPath, "GB2312 font of any format (default: the chs16 font)")
        ->type_name("FILE");
    app.add_option("--hanzi-format", request.hanziFormat,
                   "Its format: a preset (hzk24s, hzk48s, gbk16, big5_16, jis16, ksc16...) or a descriptor (default: "
                   "from its size)")
        ->type_name("F");
    app.add_option("--ascii", request.asciiPath, "Single-byte font of any format (default: the asc16 font)")
        ->type_name("FILE");
    app.add_option("--ascii-format", request.asciiFormat, "Its format (asc12, 8x16,rows,ascii@00+256...)")
        ->type_name("F");
    app.add_option("--hanzi-from", request.hanziFrom,
                   "Draw the hanzi from this font (TrueType, OpenType, PCF, BDF; a path or an installed "
                   "font's name), only the glyphs selected")
        ->type_name("FONT");
    app.add_option("--ascii-from", request.asciiFrom, "Draw the ASCII from this font")->type_name("FONT");
    app.add_option_function<int>(
           "--size",
           [&values](int size) {
               values.request.drawnSize = size;
               values.sizeGiven = true;
           },
           "Dots of the glyphs --hanzi-from and --ascii-from draw (default 16)")
        ->type_name("N")
        ->check(CLI::Range(kSmallestDrawnSize, static_cast<int>(kLargestCellSide)).description(""));
    app.add_option("--symbols", request.symbolsPath,
                   "The symbols of a hanzi font that starts at a later row (such as hzk24t for hzk24s)")
        ->type_name("FILE");
    app.add_option("--symbols-format", request.symbolsFormat, "Its format (default: from its size)")->type_name("F");
    app.add_flag("-v,--verbose", request.verbose, "Say which font and source files were used");
}

// Where the records go and in which format.
void declareOutputOptions(CLI::App& app, OptionValues& values) {
    app.add_option_function<std::string>(
           "-o,--output",
           [&values](const std::string& path) {
               values.request.output = path;
               values.outputGiven = true;
           },
           "File to write, replaced whole; - for standard output (default: appended to CHR.ASM)")
        ->type_name("FILE");
    app.add_flag("--append", values.append, "Add to the end of the -o file instead of replacing it");
    app.add_option("-f,--format", values.formatName, formatHelp())->type_name(formatNames("|", "|"));
}

// The names of `names` joined by "|", for an option's value.
template <class Choice, std::size_t N>
std::string choiceNames(const OutputChoiceName<Choice> (&names)[N]) {
    std::string joined;
    for (const OutputChoiceName<Choice>& entry : names) joined += (joined.empty() ? "" : "|") + std::string(entry.name);
    return joined;
}

// An option's help: each choice's name and what it writes.
template <class Choice, std::size_t N>
std::string choiceHelp(const OutputChoiceName<Choice> (&names)[N]) {
    std::string help;
    for (const OutputChoiceName<Choice>& entry : names)
        help += (help.empty() ? "" : "; ") + std::string(entry.name) + ": " + entry.what;
    return help;
}

// How the arrays and the text formats' numbers are written.
void declareArrayOptions(CLI::App& app, OptionValues& values) {
    app.add_option("--arrange", values.arrangeName, choiceHelp(kArrangementNames))
        ->type_name(choiceNames(kArrangementNames));
    app.add_option("--hex-style", values.hexStyleName, choiceHelp(kHexStyleNames))
        ->type_name(choiceNames(kHexStyleNames));
    app.add_option("--per-line", values.request.data.perLine,
                   "Bytes a line of the text formats (default 8; for hex a glyph a line)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024).description(""));
    app.add_option("--c51", values.codeMemoryName,
                   "-f c's arrays in the 8051's code memory: " + choiceHelp(kCodeMemoryNames))
        ->type_name(choiceNames(kCodeMemoryNames));
    app.add_flag("--size-defines", values.request.data.sizeDefines,
                 "-f c: #define NAME_WIDTH, NAME_HEIGHT and NAME_BYTES before each array");
}

// How each glyph's dots are laid out in its bytes, and the preview drawn beside them.
void declareLayoutOptions(CLI::App& app, OptionValues& values) {
    LayoutWords& words = values.layoutWords;
    app.add_option("--layout", words.order, layoutHelp())->type_name("ORDER");
    const std::string msb = kMsbFirstName.name, lsb = kLsbFirstName.name;
    app.add_option("--bit-order", words.bitOrder,
                   withChineseName(kMsbFirstName) + ": a byte's first dot in bit 7; " + withChineseName(kLsbFirstName) +
                       ": in bit 0 (default: page " + lsb + ", the others " + msb + ")")
        ->type_name(msb + "|" + lsb);
    app.add_flag("--lsb-first", words.lsbFirst, "The same as --bit-order lsb");
    const std::string one = kInkOneName.name, zero = kInkZeroName.name;
    app.add_option("--ink", words.ink,
                   one + " (" + kInkOneName.chinese + ", default): ink dots are " + one + "; " +
                       withChineseName(kInkZeroName) + ": ink dots are " + zero)
        ->type_name(one + "|" + zero);
    app.add_flag("--invert", words.invert, "The same as --ink 0");
    app.add_flag("--preview", values.request.style.preview, "Draw each glyph with # and . in comments (text formats)");
}

// The tables firmware finds glyphs in, their keys, names and size cap.
void declareLookupOptions(CLI::App& app, OptionValues& values) {
    app.add_flag("--lookup", values.request.lookup.enabled,
                 "Tables firmware finds glyphs in: -f c a source and header, -f bin a flash image");
    app.add_option("--key", values.keyName,
                   "What --lookup's codes are: GB2312 codes (default), GBK, Big5, Shift-JIS, EUC-JP or EUC-KR codes, "
                   "or Unicode")
        ->type_name("gb2312|gbk|big5|sjis|euc-jp|euc-kr|unicode");
    app.add_option("--name", values.nameGiven,
                   "What --lookup -f c's identifiers start with (default: font), or the name of the one array of "
                   "--arrange text (default: glyphs)")
        ->type_name("NAME");
    app.add_option("--budget", values.budgetText, "Fail when --lookup's data takes more bytes than this")
        ->type_name("BYTES");
    app.add_option("--code-table", values.codeTableName,
                   "In place of glyphs, the table from Unicode to GBK code, sorted by code point for a binary "
                   "search: -f bin little-endian 16-bit pairs (code point, GBK code), -f c an array of them")
        ->type_name("unicode-gbk");
}

// Declares the program's options and help on `app`, each read into `values`, in the order --help
// lists them.
SelectionOptions declareOptions(CLI::App& app, OptionValues& values) {
    app.footer(std::string(kSelectionNotes) + layoutNotes() + "\nExamples:\n" + kExportExamples + kExitStatuses);
    app.get_formatter()->column_width(34);
    const SelectionOptions selection = declareSelectionOptions(app, values);
    declareSourceOptions(app, values);
    declareFontOptions(app, values);
    declareOutputOptions(app, values);
    declareArrayOptions(app, values);
    declareLayoutOptions(app, values);
    declareLookupOptions(app, values);
    return selection;
}

// Parses `arguments` into the options of `app`. Returns the answer when the run ends here: the
// help, or the usage error.
std::optional<CommandLine> parseArguments(CLI::App& app, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        CommandLine help;
        // The examples hold Chinese text, which goes out in the user's charset like any message.
        help.standardOutput = messageText(app.help());
        return help;
    } catch (const CLI::ParseError& error) {
        return badInput(usageError(error.what()));
    }
    return std::nullopt;
}

// Sets the request's arrangement, number style and code memory from their names; returns the
// message when one is unknown.
std::optional<std::string> readArrayChoices(OptionValues& values) {
    ExportRequest& request = values.request;
    const auto unknown = [](const char* option, const std::string& names, const std::string& name) {
        return usageError(std::string(option) + " takes " + names + ", not \"" + name + "\"");
    };
    if (!values.arrangeName.empty()) {
        const auto* arrange = outputChoiceNamed(kArrangementNames, values.arrangeName);
        if (!arrange) return unknown("--arrange", choiceNames(kArrangementNames), values.arrangeName);
        request.arrangement = arrange->choice;
    }
    if (!values.hexStyleName.empty()) {
        const auto* hex = outputChoiceNamed(kHexStyleNames, values.hexStyleName);
        if (!hex) return unknown("--hex-style", choiceNames(kHexStyleNames), values.hexStyleName);
        request.data.hex = hex->choice;
    }
    if (!values.codeMemoryName.empty()) {
        const auto* memory = outputChoiceNamed(kCodeMemoryNames, values.codeMemoryName);
        if (!memory) return unknown("--c51", choiceNames(kCodeMemoryNames), values.codeMemoryName);
        request.data.memory = memory->choice;
    }
    // --name names the one array; with --lookup, its tables.
    if (request.arrangement == ArrayArrangement::TextOrder && !request.lookup.enabled && !values.nameGiven.empty()) {
        request.arrayName = values.nameGiven;
        values.nameGiven.clear();
    }
    return std::nullopt;
}

// Sets the request's format and layout from their names; returns the message when one is unknown
// or two layout options disagree.
std::optional<std::string> readStyle(OptionValues& values) {
    const auto format = formatFromName(values.formatName);
    if (!format)
        return usageError("--format takes " + formatNames(", ", " or ") + ", not \"" + values.formatName + "\"");
    if (!values.sourceCharset.empty()) {
        const auto charset = sourceCharsetFromName(values.sourceCharset);
        if (!charset) {
            return usageError("--source-charset takes UTF-8, GB18030, GBK or GB2312, not \"" + values.sourceCharset +
                              "\"");
        }
        values.request.sources.charset = *charset;
    }
    values.request.style.format = *format;
    const LayoutReading layout = readLayout(values.layoutWords);
    if (!layout.layout) return usageError(layout.error);
    values.request.style.layout = *layout.layout;
    return readArrayChoices(values);
}

// The character set a text's hanzi are coded in: the double-byte set or Unicode --hanzi-format
// names, else GB2312 (a format it cannot read is refused later, with its own message).
CharacterSet hanziCharacters(const ExportRequest& request) {
    const std::optional<FontFormat> format = readFontFormat(request.hanziFormat).format;
    if (format && format->characters == CharacterSet::Unicode) return CharacterSet::Unicode;
    return hanziCharactersOf(request.hanziFormat);
}

// Adds the texts, ranges and whole fonts to `request` in the order they were given (`parsed`, the
// options in the order the command line named them); returns the message for the first bad one.
std::optional<std::string> readSelection(const std::vector<CLI::Option*>& parsed, SelectionOptions options,
                                         ExportRequest& request) {
    std::map<const CLI::Option*, std::size_t> taken;
    for (const CLI::Option* option : parsed) {
        if (option != options.text && option != options.range && option != options.all && option != options.charsFrom)
            continue;
        const std::string& value = option->results()[taken[option]++];
        if (option == options.charsFrom) {
            if (value.empty()) return usageError("--chars-from needs a file or a folder");
            request.selection.emplace_back(SourcePart{value, {}});
        } else if (option == options.text) {
            TextPicks typed = picksFromText(utf8FromCommandLine(value), commandLineCharset(), hanziCharacters(request));
            if (!typed.error.empty()) return std::string(kProgram) + ": " + messageText(typed.error) + "\n";
            // An empty text selects nothing, so it cannot make a run that writes nothing succeed.
            if (!typed.picks.empty()) request.selection.emplace_back(std::move(typed.picks));
        } else if (option == options.range) {
            const ParsedRange range = parseRange(value);
            if (range.fileRange)
                request.selection.emplace_back(*range.fileRange);
            else if (range.range)
                request.selection.emplace_back(*range.range);
            else
                return usageError(range.error);
        } else if (const auto role = roleFromName(value)) {
            request.selection.emplace_back(FileRange{*role, 0, 0, true});
        } else {
            const auto kind = fontFromName(value);
            if (!kind)
                return usageError("--all takes asc16 or chs16, not \"" + value + "\", or hanzi, ascii or symbols");
            request.selection.emplace_back(*kind);
        }
    }
    return std::nullopt;
}

// Sets the request's --lookup options from their values; returns the message when one is bad or
// given without --lookup.
std::optional<std::string> readLookup(OptionValues& values) {
    LookupRequest& lookup = values.request.lookup;
    const ExportRequest& request = values.request;
    if (!lookup.enabled) {
        if (!values.keyName.empty() || !values.nameGiven.empty() || values.budgetGiven)
            return usageError("--key and --budget go with --lookup, --name with --lookup or --arrange text");
        return std::nullopt;
    }
    if (request.data != DataStyle{} || request.arrangement != ArrayArrangement::PerGlyph)
        return usageError(
            "--arrange, --hex-style, --per-line, --c51 and --size-defines shape arrays and records, "
            "not --lookup's tables");
    const OutputFormat format = values.request.style.format;
    if (format != OutputFormat::C && format != OutputFormat::Bin)
        return usageError("--lookup writes -f c (a source and its header) or -f bin (a flash image)");
    if (values.request.style.preview) return usageError("--preview does not go with --lookup");
    if (!values.keyName.empty()) {
        const std::optional<LookupKey> key = lookupKeyNamed(values.keyName);
        if (!key)
            return usageError("--key takes gb2312, gbk, big5, sjis, euc-jp, euc-kr or unicode, not \"" +
                              values.keyName + "\"");
        lookup.key = *key;
    }
    if (!values.nameGiven.empty()) {
        if (format != OutputFormat::C) return usageError("--name names C identifiers, which -f bin does not have");
        if (!isCIdentifier(values.nameGiven)) {
            return usageError("--name takes a C identifier (letters, digits and _, not first a digit), not \"" +
                              values.nameGiven + "\"");
        }
        if (values.nameGiven.size() > kLongestLookupName) {
            return usageError("--name takes at most " + std::to_string(kLongestLookupName) +
                              " characters (SDCC stops at longer names), not " +
                              std::to_string(values.nameGiven.size()));
        }
        lookup.name = values.nameGiven;
    }
    if (values.budgetGiven) {
        const std::string& text = values.budgetText;
        const bool digits =
            !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return usageError("--budget takes a number of bytes, not \"" + text + "\"");
        lookup.budget = std::stoull(text);
    }
    const std::string& output = values.request.output;
    if (format == OutputFormat::C && (output.size() < 3 || output.compare(output.size() - 2, 2, ".c") != 0)) {
        return usageError("--lookup -f c writes a source and its header: name the source with -o FILE.c, not \"" +
                          shownName(output) + "\"");
    }
    // The source names its header in an #include line and both in an #error's string, where
    // neither a quote nor a line break can be written.
    if (format == OutputFormat::C && !fitsQuotedInclude(lookupHeaderName(output)))
        return usageError("--lookup -f c names its header in the source's #include \"...\" line, which cannot hold " +
                          std::string("a \" or a control character: rename \"") + shownName(output) + "\"");
    return std::nullopt;
}

// Checks the options that are each fine but not together; returns the message for the first
// combination that cannot run.
std::optional<std::string> checkCombinations(const OptionValues& values) {
    const ExportRequest& request = values.request;
    if (request.selection.empty()) return usageError("nothing to export: give TEXT, --range, --all or --chars-from");
    if (!hasSources(request) &&
        (!request.sources.includes.empty() || request.sources.literalsOnly || !values.sourceCharset.empty()))
        return usageError(
            "--include, --literals-only and --source-charset choose what --chars-from reads: give it too");
    if (const std::string problem = arrayOptionsProblem(arrayOptionsOf(request)); !problem.empty())
        return usageError(problem);
    // CHR.ASM is the dialog's file; other syntax appended to it would stop it assembling.
    if (!values.outputGiven && request.style.format != OutputFormat::Asm) {
        return usageError("--format " + values.formatName +
                          " does not go into CHR.ASM: name a file with -o FILE, or -o - for standard output");
    }
    // CHR.ASM holds records alone, each read back by its 0A0H numbers.
    const bool records = request.arrangement == ArrayArrangement::PerGlyph &&
                         request.data.hex.value_or(HexStyle::SuffixH) == HexStyle::SuffixH;
    if (!values.outputGiven && !records) {
        return usageError(
            "--arrange text and --hex-style 0x or $ do not go into CHR.ASM: name a file with -o FILE, or -o - for "
            "standard output");
    }
    if (request.output.empty()) return usageError("-o needs a file name, or - for standard output");
    if (values.append && request.lookup.enabled)
        return usageError("--lookup writes its tables whole: --append cannot add them to a file");
    if (!request.hanziFrom.empty() &&
        (!request.hanziPath.empty() || !request.hanziFormat.empty() || !request.chs16Path.empty()))
        return usageError("--hanzi-from draws the hanzi: give it apart from --hanzi, --hanzi-format and --chs16");
    if (!request.asciiFrom.empty() &&
        (!request.asciiPath.empty() || !request.asciiFormat.empty() || !request.asc16Path.empty()))
        return usageError("--ascii-from draws the ASCII: give it apart from --ascii, --ascii-format and --asc16");
    if (values.sizeGiven && request.hanziFrom.empty() && request.asciiFrom.empty())
        return usageError("--size is the size --hanzi-from and --ascii-from draw at: give one of them");
    return std::nullopt;
}

// The run of --code-table, which writes a table and no glyphs: the format, the output and the
// option's value checked, every option of glyphs refused.
CommandLine codeTableCommand(const CLI::App& app, OptionValues& values) {
    ExportRequest& request = values.request;
    CodeTable table{};
    if (!codeTableFromName(values.codeTableName, table))
        return badInput(usageError("--code-table takes unicode-gbk, not \"" + values.codeTableName + "\""));
    for (const CLI::Option* option : app.get_options()) {
        const std::string& name = option->get_name();
        const bool glyphs = name != "--code-table" && name != "--format" && name != "--output" && name != "--help";
        if (glyphs && option->count() != 0)
            return badInput(usageError("--code-table writes a table and no glyphs: " + name + " does not go with it"));
    }
    if (request.style.format != OutputFormat::Bin && request.style.format != OutputFormat::C)
        return badInput(usageError("--code-table writes -f bin or -f c"));
    if (!values.outputGiven || request.output.empty())
        return badInput(usageError("--code-table needs -o FILE, or -o - for standard output"));
    CommandLine command;
    command.request = std::move(request);
    command.request->codeTable = table;
    command.request->outputMode = OutputMode::Replace;
    return command;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CLI::App app("Appends glyphs of Karunel's Asc16 and chs16 fonts to CHR.ASM, or writes them to another file.",
                 kProgram);
    OptionValues values;
    const SelectionOptions selection = declareOptions(app, values);
    if (auto ended = parseArguments(app, arguments)) return std::move(*ended);
    values.budgetGiven = app.count("--budget") != 0;

    std::optional<std::string> problem = readStyle(values);
    if (!problem && app.count("--code-table") != 0) return codeTableCommand(app, values);
    if (!problem) problem = readSelection(app.parse_order(), selection, values.request);
    if (!problem) problem = checkCombinations(values);
    if (!problem) problem = readLookup(values);
    if (problem) return badInput(*problem);

    CommandLine command;
    command.request = std::move(values.request);
    // CHR.ASM gathers the records of many runs, as the dialog's button does; a file named with -o
    // is this run's alone, so a second run gives the same file, not two copies.
    command.request->outputMode = values.outputGiven && !values.append ? OutputMode::Replace : OutputMode::Append;
    return command;
}
