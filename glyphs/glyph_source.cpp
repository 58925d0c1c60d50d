#include "glyphs/glyph_source.h"

#include "core/shown_name.h"

bool isUnifontHexName(std::string_view path) {
    constexpr std::string_view kEnding = ".hex";
    return path.size() >= kEnding.size() && path.substr(path.size() - kEnding.size()) == kEnding;
}

SourceOpening openGlyphSource(const std::string& path, const SourceOptions& options) {
    if (!isUnifontHexName(path)) return openFreeTypeSource(path, options);
    // Unifont's glyphs are 16 rows; put in a cell of another height they would stand wrong.
    if (options.pixels != kUnifontPixels)
        return {std::nullopt, shownName(path) + ": Unifont .hex glyphs are " + std::to_string(kUnifontPixels) +
                                  " px; this font is drawn at " + std::to_string(options.pixels) + " px"};
    return openHexSource(path);
}
