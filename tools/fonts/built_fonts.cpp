#include "tools/fonts/built_fonts.h"

#include <system_error>

#include "tools/font_builder.h"

namespace karunel::fonts {

namespace fs = std::filesystem;
namespace fg = karunel::fontgen;

FontsWritten writeBuiltFonts(const std::vector<BuiltFont>& fonts, const fs::path& folder) {
    FontsWritten written;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        written.problems = {"cannot create output directory " + folder.string() + ": " +
                            (ec ? ec.message() : "a file is in the way")};
        return written;
    }

    // A rename cannot put a file where a directory is; seen only then, one font would be new and
    // the other old.
    for (const BuiltFont& font : fonts) {
        if (fs::exists(font.path, ec) && !fs::is_regular_file(font.path, ec)) {
            written.problems = {font.path.string() + " is in the way: it is not a regular file", "nothing written"};
            return written;
        }
    }

    // Every file is written and flushed under a temporary name before any is renamed, so a full
    // disk or a failed write leaves every old file as it was.
    std::vector<fg::StagedFile> staged;
    std::string error;
    for (const BuiltFont& font : fonts) {
        auto file = fg::stageFile(font.path, font.bytes, error);
        if (!file) {
            for (const auto& s : staged) fg::discardStagedFile(s);
            written.problems = {error, "nothing written"};
            return written;
        }
        staged.push_back(std::move(*file));
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (!fg::commitStagedFile(staged[i], error)) {
            for (std::size_t k = i + 1; k < staged.size(); ++k) fg::discardStagedFile(staged[k]);
            written.problems = {error};
            return written;
        }
        written.wrote.push_back("wrote " + fonts[i].path.string() + " (" + std::to_string(fonts[i].bytes.size()) +
                                " bytes)");
    }
    return written;
}

}  // namespace karunel::fonts
