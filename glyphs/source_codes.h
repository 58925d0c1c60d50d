#pragma once
// Which codes a source font may number the character of each position of a font format by: what
// building a font and filling glyphs from a font file both look glyphs up with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/font_format.h"
#include "glyphs/glyph_source.h"

// What Asc16's byte values are in a Unicode font unless told otherwise: the IBM PC's characters.
inline constexpr const char* kDefaultAsciiCharset = "CP437";

// Up to two codes to look a position up by, the preferred one first.
struct SourceCodes {
    std::array<std::uint32_t, 2> codes{};
    std::size_t count = 0;
    bool isCharacter = false;  // the position stands for a character of the target's code set
};

// The codes of every position of `format` (positionCount of them) in a source numbered by `codes`:
// a GB2312 source's row/cell code without the high bits and with them (fonts use one form or the
// other); a Unicode source's code point (and the code page 936 form of a code that has two); the
// same for GBK, whose table gives each code's code point (a code it leaves empty has none). A
// single byte is itself in a GB2312 source (ASCII only) and its character in `asciiCharset` (an
// iconv name) in a Unicode one. A Unicode format's position is its code point (in a GB2312 source,
// its GB2312 code).
std::vector<SourceCodes> sourceCodesOf(const FontFormat& format, CodeSpace codes, const std::string& asciiCharset);

// The glyph of the first of a position's candidate codes that `source` draws; nullopt when it
// draws none of them.
inline std::optional<SourceGlyph> glyphForPosition(const GlyphSource& source, const SourceCodes& position) {
    std::optional<SourceGlyph> glyph;
    for (std::size_t k = 0; k < position.count && !glyph; ++k) glyph = source.glyphFor(position.codes[k]);
    return glyph;
}

// The glyph `source` draws for a position in a cell `cellWidth` wide, as every font build and
// drawn export takes it: nullopt when it draws none, or only one two cells wide (isDoubleWidth),
// which would show half a character; `doubleWidth` then says so.
inline std::optional<SourceGlyph> glyphForCell(const GlyphSource& source, const SourceCodes& position, int cellWidth,
                                               bool& doubleWidth) {
    std::optional<SourceGlyph> glyph = glyphForPosition(source, position);
    doubleWidth = glyph && isDoubleWidth(*glyph, cellWidth);
    if (doubleWidth) glyph.reset();
    return glyph;
}
