#include "karunel-export/drawn_font.h"

// The Windows build has no FreeType: its fonts are built by karunel-fonts and named by file.
DrawnFontOpening openDrawnFont(const std::string& path, const FontFormat&) {
    return {std::nullopt, "\"" + path +
                              "\": this karunel-export draws no glyphs from fonts (it is built without FreeType); "
                              "build the font with karunel-fonts and give it with --hanzi or --ascii"};
}
