// Opens a font as karunel-edit opens it, toggles the top-left dot of one glyph and saves it through
// the editor's save, so the tests can run that save as another user, on a full file system or
// killed halfway, and look at what is left.
//   edit_save_probe FONT FORMAT INDEX
// Exit status: 0 saved, 1 not saved (the reason on standard error), 2 for a wrong command line.

#include <cstdio>
#include <string>
#include <variant>

#include "core/glyph_edit.h"
#include "karunel-edit/font_document.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: edit_save_probe FONT FORMAT INDEX\n", stderr);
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
    const SaveResult saved = saveFontDocument(document, document.path);
    if (!saved.message.empty()) std::fprintf(stderr, "%s\n", saved.message.c_str());
    return saved.saved ? 0 : 1;
}
