/*
 * Turns the exporter's UTF-8 arguments into a CommandLine: CLI11 fills local variables and the
 * request's own fields, then the format and layout names are checked, then texts, ranges and whole
 * fonts are read back in the order they were typed, and last the combinations are checked. Every
 * refusal comes back as a CommandLine with kExitBadInput and the message for standard error, and
 * no request; --help comes back with the help text and status kExitDone. Nothing is written to any
 * file here, so a refused command line never touches the output.
 */
#include "cli/export_command_line.h"

#include <CLI/CLI.hpp>

#include <map>

#include "cli/export_examples.h"
#include "cli/export_platform.h"
#include "cli/export_text.h"

namespace {

// Begins every error message and the usage line of the help.
constexpr char kProgram[] = "karunel-export";

// The footer joins this, kExportExamples and kExitStatuses in that order, so this text ends just
// before the examples.
constexpr char kSelectionNotes[] = R"(Each character of TEXT picks its glyph as typing it into Karunel's field does:
ASCII from asc16, GB2312 characters from chs16. Ranges and whole fonts go by index
(chs16 index = (row - 0xA1) * 94 + (cell - 0xA1)). Everything selected is exported in
command-line order in one append: when it cannot be completed, the file is left as it was.
Formats other than asm need -o. C arrays are named glyph_<font>_<index>; a glyph repeated in
one run gets _2, _3 and so on.

Examples:
)";

// The leading newline keeps the statuses apart from the last example.
constexpr char kExitStatuses[] = R"(
Exit status: 0 done, 1 a font or the output could not be used, 2 bad options, ranges or text.)";

// Gives, for example, "karunel-export: why" followed by a line pointing to --help.
std::string usageError(const std::string& why) {
    return std::string(kProgram) + ": " + why + "\nRun " + kProgram + " --help for the options and examples.\n";
}

// The request stays empty, which is what tells the caller that nothing is to be exported.
CommandLine badInput(const std::string& message) {
    CommandLine command;
    command.status = kExitBadInput;
    command.messages = message;
    return command;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CLI::App app("Appends glyphs of Karunel's Asc16 and chs16 fonts to CHR.ASM or another file.", kProgram);
    app.footer(std::string(kSelectionNotes) + kExportExamples + kExitStatuses);
    app.get_formatter()->column_width(34);

    ExportRequest request;
    std::vector<std::string> texts, ranges, wholeFonts;
    std::string formatName = "asm", layoutName = "row";
    bool outputGiven = false;

    // The empty type name keeps a placeholder out of the help's TEXT line.
    CLI::Option* textOption = app.add_option("TEXT", texts, "Characters whose glyphs to export")->type_name("");
    // Each --range takes exactly one value, and take_all keeps the values of every occurrence, so
    // the walk below can index results() by occurrence.
    CLI::Option* rangeOption =
        app.add_option("--range", ranges, "Glyphs FIRST to LAST (decimal or 0x hex) of a font; repeatable")
            ->type_name("asc16|chs16:FIRST-LAST")
            ->expected(1)
            ->allow_extra_args(false)
            ->take_all();
    CLI::Option* allOption = app.add_option("--all", wholeFonts, "Every glyph of a font; repeatable")
                                 ->type_name("asc16|chs16")
                                 ->expected(1)
                                 ->allow_extra_args(false)
                                 ->take_all();
    app.add_option("--asc16", request.asc16Path,
                   "The 8x16 font (default: Asc16 in the working directory, else the installed one)")
        ->type_name("PATH");
    app.add_option("--chs16", request.chs16Path,
                   "The 16x16 font (default: chs16 in the working directory, else the installed one)")
        ->type_name("PATH");
    app.add_flag("-v,--verbose", request.verbose, "Say which font files were used");
    // A callback rather than a plain option, so that outputGiven records that -o appeared at all,
    // whatever its value.
    app.add_option_function<std::string>(
           "-o,--output",
           [&](const std::string& path) {
               request.output = path;
               outputGiven = true;
           },
           "File to append to, - for standard output (default: CHR.ASM)")
        ->type_name("FILE");
    app.add_option("-f,--format", formatName, "asm: CHR.ASM records (default); c: arrays; gas: .byte lines; bin: raw")
        ->type_name("asm|c|gas|bin");
    app.add_option("--layout", layoutName,
                   "row: the font's own rows (default); col: 8-row pages of columns, LSB on top")
        ->type_name("row|col");
    app.add_flag("--lsb-first", request.style.layout.lsbFirst, "Reverse the bits of every byte");
    app.add_flag("--invert", request.style.layout.invert, "Swap ink and paper");
    app.add_flag("--preview", request.style.preview, "Draw each glyph with # and . in comments (text formats)");

    // The pointers borrow from `arguments`, which outlives the parse; argv[0] is the program name,
    // as CLI11 expects.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        // Status stays kExitDone, so asking for help is not an error.
        CommandLine help;
        // The examples hold Chinese text, which goes out in the user's charset like any message.
        help.standardOutput = messageText(app.help());
        return help;
    } catch (const CLI::ParseError& error) {
        // Unknown options, missing values and values beside a flag all end here, with CLI11's own
        // message.
        return badInput(usageError(error.what()));
    }

    const auto format = formatFromName(formatName);
    if (!format) return badInput(usageError("--format takes asm, c, gas or bin, not \"" + formatName + "\""));
    if (layoutName != "row" && layoutName != "col") {
        return badInput(usageError("--layout takes row or col, not \"" + layoutName + "\""));
    }
    request.style.format = *format;
    request.style.layout.order = layoutName == "col" ? ByteOrder::Columns : ByteOrder::Rows;

    // Texts, ranges and whole fonts go out in the order they were given.
    std::map<const CLI::Option*, std::size_t> taken;
    // parse_order lists an option once per occurrence, in command-line order, and `taken` counts
    // how many of that option's values are used. For `A --range asc16:1-2 B` the order is text,
    // range, text: the texts read results()[0] and then results()[1].
    for (const CLI::Option* option : app.parse_order()) {
        if (option != textOption && option != rangeOption && option != allOption) continue;
        const std::string& value = option->results()[taken[option]++];
        if (option == textOption) {
            TextPicks typed = picksFromText(utf8FromCommandLine(value), commandLineCharset());
            // Without the --help hint: the options were right, the text was not.
            if (!typed.error.empty()) return badInput(std::string(kProgram) + ": " + messageText(typed.error) + "\n");
            // An empty text selects nothing, so it cannot make a run that writes nothing succeed.
            if (!typed.picks.empty()) request.selection.emplace_back(std::move(typed.picks));
        } else if (option == rangeOption) {
            const ParsedRange parsed = parseRange(value);
            if (!parsed.range) return badInput(usageError(parsed.error));
            request.selection.emplace_back(*parsed.range);
        } else {
            const auto kind = fontFromName(value);
            if (!kind) return badInput(usageError("--all takes asc16 or chs16, not \"" + value + "\""));
            request.selection.emplace_back(*kind);
        }
    }

    // Checked after the walk, since empty texts add nothing: `karunel-export ""` is refused here.
    if (request.selection.empty()) return badInput(usageError("nothing to export: give TEXT, --range or --all"));
    if (request.style.preview && request.style.format == OutputFormat::Bin) {
        return badInput(usageError("--preview draws in comments, which --format bin does not have"));
    }
    // CHR.ASM is the dialog's file; other syntax appended to it would stop it assembling.
    if (!outputGiven && request.style.format != OutputFormat::Asm) {
        return badInput(usageError("--format " + formatName +
                                   " does not go into CHR.ASM: name a file with -o FILE, or -o - for standard output"));
    }
    // An empty path is refused however it came, including `-o ""`.
    if (request.output.empty()) return badInput(usageError("-o needs a file name, or - for standard output"));

    // Status stays kExitDone and messages stay empty.
    CommandLine command;
    command.request = std::move(request);
    return command;
}
