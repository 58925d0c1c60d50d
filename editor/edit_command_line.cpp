#include "editor/edit_command_line.h"

#include <string_view>

std::variant<std::vector<FontToEdit>, std::string> readEditCommandLine(std::span<char* const> arguments) {
    std::vector<FontToEdit> fonts;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--font-format") {
            if (i + 1 >= arguments.size()) return std::string("--font-format needs a format");
            if (fonts.empty() || fonts.back().format) return std::string("--font-format goes after the FONT it names");
            fonts.back().format = arguments[++i];
            continue;
        }
        if (argument.starts_with("--font-format=")) {
            if (fonts.empty() || fonts.back().format) return std::string("--font-format goes after the FONT it names");
            fonts.back().format = std::string(argument.substr(sizeof "--font-format=" - 1));
            continue;
        }
        if (argument.starts_with("-") && argument != "-") return "unknown option \"" + std::string(argument) + "\"";
        fonts.push_back({std::string(argument), std::nullopt});
    }
    return fonts;
}
