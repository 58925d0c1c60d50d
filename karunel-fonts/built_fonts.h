#pragma once
// Writing the fonts a build made, the same for `karunel-fonts build` and the default-font
// generator: every file built before any is written, each replaced whole or left as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct BuiltFont {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};

// What writing came to: whether every font is in place, a line for each file written
// ("wrote PATH (N bytes)"), and the lines for standard error, each starting with the program's name
// (why it stopped, what was put back, a folder that could not be flushed).
struct FontsWritten {
    bool done = false;
    std::vector<std::string> wrote;
    std::string messages;
};

// Makes `folder` when missing and writes every font into it through the one output routine: all
// are flushed before any takes its place, and when one cannot, those already placed are put back.
FontsWritten writeBuiltFonts(const std::vector<BuiltFont>& fonts, const std::filesystem::path& folder,
                             const std::string& program);
