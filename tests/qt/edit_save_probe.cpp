// Opens a font as karunel-edit opens it, toggles the top-left dot of one glyph and saves it through
// the editor's save (replacing only the file it read), so the tests can run that save as another
// user, on a full file system, killed halfway or beside another save, and look at what is left.
//   edit_save_probe FONT FORMAT INDEX [GO]
// With GO, the save waits until the file GO exists, so that two probes both open before either saves.
// Exit status: 0 saved, 1 not saved (the reason on standard error), 2 for a wrong command line.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <variant>

#include "core/glyph_edit.h"
#include "editor/font_document.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: edit_save_probe FONT FORMAT INDEX [GO]\n", stderr);
        return 2;
    }
    std::variant<FontDocument, OpenFailure> opened = openFontDocument(argv[1], argv[2]);
    if (auto* failure = std::get_if<OpenFailure>(&opened)) {
        std::fprintf(stderr, "%s\n", failure->message.c_str());
        return 1;
    }
    FontDocument& document = std::get<FontDocument>(opened);
    toggleDot(document.format,
              glyphInFont(document.format, document.bytes, static_cast<std::uint32_t>(std::stoul(argv[3]))), 0, 0);
    for (int waited = 0; argc == 5 && !std::filesystem::exists(argv[4]) && waited < 2000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const SaveResult saved = saveFontDocument(document, document.path, document.loaded);
    if (!saved.message.empty()) std::fprintf(stderr, "%s\n", saved.message.c_str());
    return saved.saved ? 0 : 1;
}
