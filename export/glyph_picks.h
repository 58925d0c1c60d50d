#pragma once
// Which glyph an export names: a font's glyph picked by its character, the files of a font of any
// format, and the names the command line and the records give them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/char_codes.h"
#include "core/font_files.h"

// One glyph to export and the field text that names it in the record's comment.
struct GlyphPick {
    FontKind kind;
    std::uint32_t index;
    CharBuffer character;
};

// The files of a font of any format: the GB2312 hanzi (and the symbols, for a family that keeps
// the rows before its first hanzi row in a file of their own) and the single-byte characters.
enum class FontRole : std::uint8_t { Hanzi, Ascii, Symbols };

// "hanzi", "ascii" or "symbols", in any case; nothing for any other name.
std::optional<FontRole> roleFromName(std::string_view name);

// The name the command line uses for the file in `role`.
const char* roleName(FontRole role);

// "asc16" or "chs16", in any case; nothing for any other name.
std::optional<FontKind> fontFromName(std::string_view name);

// The name the command line uses for the font: "asc16" or "chs16".
const char* fontName(FontKind kind);
