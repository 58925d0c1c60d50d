#pragma once
// "Fill from…": glyphs for positions of a font, taken from another font: one open in the editor
// (the same character, its dots as they are, for a cell of the same size), or any font
// karunel-fonts build reads, drawn at this font's size by the glyph sources (glyphs/).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/font_document.h"

// A glyph for each position asked for, in this font's storage; nothing where the source has none.
struct FillGlyphs {
    std::vector<std::optional<std::vector<std::uint8_t>>> glyphs;  // one for each index, in order
    std::string error;                                             // why there are none at all
    std::string note;                                              // what is worth saying besides
};

// The glyphs of `indexes` of `into` from the open font `from`, character by character: the same
// GB2312 code or byte. Refused (error) when the two cells differ in size or the character sets do.
FillGlyphs fillFromDocument(const FontDocument& from, const FontFormat& into,
                            const std::vector<std::uint32_t>& indexes);

// The glyphs of `indexes` of a font of `into` drawn from the font file at `path` (PCF, BDF,
// TrueType, OpenType through FreeType; Unifont's .hex at 16 dots) at the cell's height, placed on
// the baseline karunel-fonts build chooses for it, narrower glyphs centred: each glyph as built.
FillGlyphs fillFromFontFile(const std::string& path, const FontFormat& into, const std::vector<std::uint32_t>& indexes);
