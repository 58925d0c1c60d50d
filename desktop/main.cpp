// karunel: the glyph viewer as a native Qt program.

#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/font_search.h"
#include "desktop/main_window.h"

namespace {

constexpr char kUsage[] =
    "Usage: karunel [Qt options]\n"
    "Shows the glyphs of the bitmap fonts Asc16 (8x16) and chs16 (16x16, GB2312) enlarged; type a\n"
    "character or use the scroll bar, and \"Add chr.asm\" (or Enter) appends the glyph on show to\n"
    "CHR.ASM in the working directory.\n"
    "\n"
    "The fonts are taken from the working directory, else from the installed ones\n"
    "(<prefix>/share/karunel), $XDG_DATA_HOME/karunel or each of $XDG_DATA_DIRS/karunel.\n"
    "Exit status: 0 when closed, 1 when a font cannot be opened.\n";

// Each font where the search finds it; a font found nowhere keeps its plain name, so the message
// box names it as it always has.
struct FoundFonts {
    std::string asc16;
    std::string chs16;
};

FoundFonts findFonts() {
    const std::vector<std::string> folders = fontSearchFolders(currentDataPlaces());
    FoundFonts found{findFont(kDefaultFontPaths.asc16, folders).path, findFont(kDefaultFontPaths.chs16, folders).path};
    if (found.asc16.empty()) found.asc16 = kDefaultFontPaths.asc16;
    if (found.chs16.empty()) found.chs16 = kDefaultFontPaths.chs16;
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("karunel");
    QApplication::setDesktopFileName("karunel");
    const FoundFonts fonts = findFonts();
    return runKarunel(FontPaths{fonts.asc16.c_str(), fonts.chs16.c_str()});
}
