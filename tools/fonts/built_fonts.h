#pragma once
// Writing the fonts a build made, the same for `karunel-fonts build` and the default-font
// generator: every file built before any is written, each replaced whole or left as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace karunel::fonts {

struct BuiltFont {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};

// What writing came to: a line for each file written ("wrote PATH (N bytes)"), and, when it
// stopped, why (the last line says "nothing written" when every old file is as it was).
struct FontsWritten {
    std::vector<std::string> wrote;
    std::vector<std::string> problems;
};

// Makes `folder` when missing and writes every font into it: all are flushed under temporary
// names before any is renamed over its old file, so a full disk or a failed write leaves every
// old file as it was.
FontsWritten writeBuiltFonts(const std::vector<BuiltFont>& fonts, const std::filesystem::path& folder);

}  // namespace karunel::fonts
