#include "glyphs/glyph_source.h"

#include "core/shown_name.h"

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

SourceOpening openGlyphSource(const std::string& path, const SourceOptions& options) {
    if (!endsWith(path, ".hex")) return openFreeTypeSource(path, options);
    // Unifont's glyphs are 16 rows; put in a cell of another height they would stand wrong.
    if (options.pixels != kUnifontPixels)
        return {std::nullopt, shownName(path) + ": Unifont .hex glyphs are " + std::to_string(kUnifontPixels) +
                                  " px; this font is drawn at " + std::to_string(options.pixels) + " px"};
    return openHexSource(path);
}
