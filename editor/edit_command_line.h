#pragma once
// karunel-edit's command line: the fonts to open, each with the format named for it, and the new
// fonts to draw from font files. Qt's own options are gone by the time it is read.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "glyphs/glyph_source.h"

struct FontToEdit {
    std::string path;
    std::optional<std::string> format;  // a preset or a descriptor; without one, the size says
    // --from: a new font drawn from the font file `path`, in `format` or the GB2312 preset `size`
    // dots high, from the collection's face `face`, its outlines hinted as `hinting` says.
    bool drawn = false;
    std::optional<int> size;
    long face = 0;
    Hinting hinting = Hinting::BySize;
};

// What a new font is drawn in: the size as its text, else the format.
std::string drawnFormatText(const FontToEdit& font);

// Reads `FONT [--font-format F] ...` and `--from FONT (--size N | --font-format F) [--face N]
// [--hinting | --no-hinting] ...`: each --font-format names the format of the font before it, and
// --size, --face and the hinting options go with the --from before them. Returns the fonts, or the
// message for a usage error (an option out of place, a size no GB2312 preset has).
std::variant<std::vector<FontToEdit>, std::string> readEditCommandLine(std::span<char* const> arguments);
