#pragma once
// karunel-edit's command line: the fonts to open, each with the format named for it. Qt's own
// options are gone by the time it is read.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

struct FontToEdit {
    std::string path;
    std::optional<std::string> format;  // a preset or a descriptor; without one, the size says
};

// Reads `FONT [--font-format F] ...`: each --font-format names the format of the font before it.
// Returns the fonts, or the message for a usage error.
std::variant<std::vector<FontToEdit>, std::string> readEditCommandLine(std::span<char* const> arguments);
