/*
 * Reads karunel-edit's arguments left to right into a list of fonts, each option acting on the
 * last font added. A plain argument or --from adds a font, while --font-format, --size, --face and
 * the hinting options fill in the font before them. incompleteDrawing is checked before each new
 * font and once at the end, so a --from left without its size or format is reported by its own
 * path. The first usage error stops the reading and is returned as the message.
 */
#include "editor/edit_command_line.h"

#include <charconv>
#include <string_view>

#include "editor/font_drawing.h"

namespace {

// The whole of `text` as a number from `least` to `most`.
std::optional<long> wholeNumber(std::string_view text, long least, long most) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    // from_chars stops at the first byte that is not a digit, so comparing its end with the text's
    // end rejects trailing text: with "16x" the read stops at 'x' and gives nothing. "0" with a
    // least of 1 is rejected by the range check.
    if (text.empty() || read.ec != std::errc() || read.ptr != end || value < least || value > most) return std::nullopt;
    return value;
}

// Why the fonts read so far are no whole request, or nothing: a --from needs its size or format.
std::optional<std::string> incompleteDrawing(const std::vector<FontToEdit>& fonts) {
    // Only the last font needs checking: each earlier one was checked when the font after it was
    // added.
    if (!fonts.empty() && fonts.back().drawn && !fonts.back().size && !fonts.back().format)
        return "--from " + fonts.back().path + " needs --size N or --font-format F";
    return std::nullopt;
}

}  // namespace

std::string drawnFormatText(const FontToEdit& font) {
    // A size takes precedence over a format; with neither, the text is empty.
    return font.size ? std::to_string(*font.size) : font.format.value_or("");
}

std::variant<std::vector<FontToEdit>, std::string> readEditCommandLine(std::span<char* const> arguments) {
    std::vector<FontToEdit> fonts;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::optional<std::string_view> value;  // of --option=value
        // Only a "--" option is split at '=', so a font path such as "a=b.fnt" is kept whole.
        // "--size=16" gives the option "--size" and the value "16".
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != argument.npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        // Without an '=' value, the next argument is taken as the value whatever it is, and i
        // moves past it so the loop does not read it again.
        const auto valueOf = [&]() -> std::optional<std::string_view> {
            if (value) return value;
            if (i + 1 >= arguments.size()) return std::nullopt;
            return std::string_view(arguments[++i]);
        };
        const std::string option(argument);
        FontToEdit* last = fonts.empty() ? nullptr : &fonts.back();
        if (option == "--font-format") {
            const auto format = valueOf();
            if (!format) return std::string("--font-format needs a format");
            // The conflict with --size is reported before the placement check, so the user is told
            // that both name the format.
            if (last && last->size) return std::string("--size and --font-format both name the format: give one");
            if (!last || last->format) return std::string("--font-format goes after the FONT it names");
            last->format = std::string(*format);
        } else if (option == "--from") {
            // Checks the --from before this one, which cannot take a size or format any more once
            // a new font is added.
            if (const auto missing = incompleteDrawing(fonts)) return *missing;
            const auto path = valueOf();
            if (!path) return std::string("--from needs the font file to draw a new font from");
            FontToEdit font;
            font.path = *path;
            font.drawn = true;
            fonts.push_back(std::move(font));
        } else if (option == "--size" || option == "--face") {
            const auto text = valueOf();
            if (!text) return option + " needs a number";
            if (!last || !last->drawn) return option + " goes after the --from FONT it draws";
            if (option == "--face") {
                const auto face = wholeNumber(*text, 0, kMaxFaceIndex);
                if (!face) return "--face " + std::string(*text) + ": a face is 0 to " + std::to_string(kMaxFaceIndex);
                last->face = *face;
                // --face does not touch the format, so it skips the size checks; given twice, the
                // later value wins.
                continue;
            }
            // A second --size on the same font is refused with the same message.
            if (last->format || last->size)
                return std::string("--size and --font-format both name the format: give one");
            const auto size = wholeNumber(*text, 1, kLargestCellSide);
            // The preset is looked up even when the number is bad, but a bad number's message is
            // the one shown. "--size 0" fails the range check; a number no preset has returns
            // newFontFormat's message.
            if (const auto chosen = newFontFormat(std::string(*text));
                !size || std::holds_alternative<std::string>(chosen))
                return "--size " + std::string(*text) + ": " +
                       (size ? std::get<std::string>(chosen) : "a size is a number of dots");
            last->size = static_cast<int>(*size);
        } else if (option == "--hinting" || option == "--no-hinting") {
            if (!last || !last->drawn) return option + " goes after the --from FONT it draws";
            // Only an '=' value is refused here; the argument after the option is never taken as
            // its value.
            if (value) return option + " takes no value";
            last->hinting = option == "--hinting" ? Hinting::Always : Hinting::Never;
        } else if (argument.starts_with("-") && argument != "-") {
            return "unknown option \"" + std::string(arguments[i]) + "\"";
        } else {
            if (const auto missing = incompleteDrawing(fonts)) return *missing;
            FontToEdit font;
            font.path = argument;
            fonts.push_back(std::move(font));
        }
    }
    // Catches a --from as the last argument, which no later font would have checked.
    if (const auto missing = incompleteDrawing(fonts)) return *missing;
    return fonts;
}
