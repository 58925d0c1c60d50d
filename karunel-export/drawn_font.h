#pragma once
// Fonts drawn straight from a font file (--hanzi-from, --ascii-from): only the glyphs a selection
// needs are drawn, each placed as `karunel-fonts build` places it, so an export gives the bytes
// it would give from the built font. A build without FreeType (the Windows one) draws none.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/font_format.h"

struct DrawnFont {
    std::string path;    // the file drawn from: the path given, or the installed font's name found
    std::string report;  // how the glyphs are drawn and the baseline, one line each
    // Writes the glyph of position `index` into `cell` (glyphBytes of the format, zero on entry).
    std::function<void(std::uint32_t index, std::span<std::uint8_t> cell)> draw;
};

// A drawn font, or why there is none.
struct DrawnFontOpening {
    std::optional<DrawnFont> font;
    std::string error;
};

// Opens the font `font` names (a path to any font karunel-fonts builds from, or an installed font's
// family or file name, found as karunel-fonts finds it) to draw glyphs of `format` at its height,
// as `karunel-fonts build` does with its defaults: the face the name chose, else the first; the strike of that size or
// the outlines, hinted at 12 to 16 px, the baseline chooseBaseline gives, single bytes in code page 437. Fails as the
// build does for a font it cannot use, and always in a build without FreeType.
DrawnFontOpening openDrawnFont(const std::string& font, const FontFormat& format);
