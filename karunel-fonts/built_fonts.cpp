/*
 * Makes the output folder, then passes every built font to writeWholeFiles as one batch. Per-font
 * "wrote" lines are added only when all of them are in place. When the folder cannot be made,
 * nothing is written and the single message says why.
 */
#include "karunel-fonts/built_fonts.h"

#include <system_error>

#include "core/output_file.h"
#include "core/shown_name.h"
#include "core/utf8_path.h"

namespace fs = std::filesystem;

FontsWritten writeBuiltFonts(const std::vector<BuiltFont>& fonts, const fs::path& folder, const std::string& program) {
    FontsWritten written;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // If ec stays clear but the path is no folder, something else holds the name, and the message
    // says a file is in the way.
    if (ec || !fs::is_directory(folder, ec)) {
        written.messages = program + ": cannot create output directory " + shownName(utf8FromPath(folder)) + ": " +
                           (ec ? ec.message() : "a file is in the way") + "\n";
        return written;
    }

    std::vector<WholeFile> files;
    for (const BuiltFont& font : fonts) files.push_back({utf8FromPath(font.path), font.bytes});
    const WholeFilesWritten result = writeWholeFiles(files);
    written.done = result.done;
    written.messages = wholeFilesMessages(result, program);
    if (!result.done) {
        if (result.notPutBack.empty()) written.messages += program + ": nothing written\n";
        return written;
    }
    for (const BuiltFont& font : fonts)
        written.wrote.push_back("wrote " + shownName(utf8FromPath(font.path)) + " (" +
                                std::to_string(font.bytes.size()) + " bytes)");
    return written;
}
