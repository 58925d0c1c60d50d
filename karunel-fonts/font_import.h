#pragma once
// Glyphs read back from karunel-export's outputs, put into a font: each at the place its record
// names, its bytes turned from the export's layout into the font's storage. All or nothing: the
// first record that cannot go in stops the import with the font untouched.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/font_format.h"
#include "export/export_layout.h"
#include "export/imported_records.h"

// What the export that wrote the records was given: the font's format and the layout.
struct ImportStyle {
    FontFormat format;
    GlyphLayout layout;
    bool unicodeKey = false;  // a lookup's codes are Unicode code points (a flash image says so itself)
};

// The GB2312 code (0xB0A1 form) of a Unicode code point, or nothing when GB2312 has none.
using Gb2312OfCodePoint = std::function<std::optional<std::uint16_t>(std::uint32_t)>;

struct ImportResult {
    std::size_t glyphs = 0;   // how many went in
    std::size_t skipped = 0;  // glyphs of the other character set's font, left out
    std::string error;        // "line N: why"; the font is as it was when set
};

// The layout to read `records` of `format` in: the one the input says (the stored one when it says
// none). `asked`, the layout the options gave when they gave one, must give the glyphs the same
// bytes; otherwise `error` says the two.
struct ImportLayout {
    GlyphLayout layout;
    std::string error;
};
ImportLayout importLayout(const ImportedRecords& records, const std::optional<GlyphLayout>& asked,
                          const FontFormat& format);

// Puts every glyph of `records` into `font` (a font file's bytes, in `style.format`): a comment's
// character, an array's font and index, or a lookup's code names the place, which must be a
// whole glyph of `font`; a flash image's table must have the font's cell. Glyphs of the other
// character set's font (a CHR.ASM record of an ASCII character in a GB2312 font's import, a
// lookup's other table) are left out and counted. The same place given twice must have the same
// bytes.
ImportResult importGlyphs(const ImportedRecords& records, const ImportStyle& style, const Gb2312OfCodePoint& gb2312Of,
                          std::vector<std::uint8_t>& font);
