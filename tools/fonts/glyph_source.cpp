/*
 * Picks the reader from the file name: a path ending in ".hex" is read as Unifont hex, any other
 * through FreeType with the given options.
 */
#include "tools/fonts/glyph_source.h"

namespace karunel::fonts {
namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

SourceOpening openGlyphSource(const std::string& path, const SourceOptions& options) {
    return endsWith(path, ".hex") ? openHexSource(path) : openFreeTypeSource(path, options);
}

}  // namespace karunel::fonts
