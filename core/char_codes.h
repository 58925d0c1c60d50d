#pragma once
// Between the character field's GB2312 bytes and a (font, index) pair.

#include <array>
#include <cstdint>
#include <optional>

#include "core/font_files.h"
#include "core/gb2312_grid.h"

// The field's text: at most two GB2312 bytes and a terminator.
using CharBuffer = std::array<std::uint8_t, 3>;

// A glyph by font and index.
struct GlyphCode {
    FontKind kind;
    std::uint32_t index;
};

// Nothing for an empty field; Chs16 when both bytes are from 0xA1 on (chs16IndexOf, up to 8,930 for
// bytes of 0xFF); otherwise Asc16 with byte 0 as the index.
std::optional<GlyphCode> codeFromText(const CharBuffer& text);

// codeFromText for fonts of the formats `formats`: a GB2312 code counts its rows from the chs16
// format's first row (gb2312IndexFrom), a single byte from the Asc16 format's first code. Nothing
// for an empty field, a code in a row before the first row, or a byte below the first code.
std::optional<GlyphCode> codeFromText(const CharBuffer& text, const FontFormats& formats);

// Rewrites `text` with the field's text for the glyph: the GB2312 pair for Chs16, the byte and a
// space for Asc16. An index outside the font's code space (and Asc16 index 0) gives an empty text.
void textFromIndex(FontKind kind, std::uint32_t index, CharBuffer& text);

// textFromIndex for a font of `format` (of the character set `kind` stands for): glyph 0 is its
// first row or first code. An index past row 0xFE or byte 0xFF, and the byte 0, give an empty text.
void textFromIndex(FontKind kind, const FontFormat& format, std::uint32_t index, CharBuffer& text);
