#pragma once
// The FONTX2 bitmap font file of Japanese DOS/V systems, read and written as bytes in memory. A
// 17-byte header ("FONTX2", an 8-byte name, the width, the height, and the code type: 0 for 256
// single-byte glyphs, 1 for Shift-JIS), then for Shift-JIS a block table (a count, then each
// block's first and last 16-bit code, little-endian), then the glyphs: each row top to bottom,
// ceil(width / 8) bytes, the leftmost dot in bit 7, single-byte codes 00-FF in order, double-byte
// ones block by block, each code of a block in turn. The header gives the geometry: no size is
// guessed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/font_format.h"

// The header's fixed part, and what a double-byte file adds before its blocks.
inline constexpr std::size_t kFontx2HeaderBytes = 17;
inline constexpr std::size_t kFontx2NameBytes = 8;

// One block of codes of a double-byte file: first to last, both included.
struct Fontx2Block {
    std::uint16_t first;
    std::uint16_t last;
    bool operator==(const Fontx2Block&) const = default;
};

struct Fontx2Font {
    std::string name;  // the header's 8 bytes, without the spaces or zero bytes that pad them
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool doubleByte = false;           // code type 1 (Shift-JIS); else 256 single-byte glyphs
    std::vector<Fontx2Block> blocks;   // double-byte only, in file order
    std::vector<std::uint8_t> glyphs;  // every glyph, fontx2GlyphCount of fontx2GlyphBytes each
};

// The cell of its glyphs as a font format: rows, single-byte codes 00-FF (a double-byte file's
// glyphs are numbered by their place, so the codes are only the cell's bookkeeping).
FontFormat fontx2CellFormat(const Fontx2Font& font);

// Bytes of one glyph: ceil(width / 8) * height.
std::uint32_t fontx2GlyphBytes(const Fontx2Font& font);

// Glyphs the file holds: 256, or the codes of every block.
std::uint32_t fontx2GlyphCount(const Fontx2Font& font);

// The glyph index of `code` (a byte, or a double-byte code as 0x889F); nothing when no block holds it.
std::optional<std::uint32_t> fontx2IndexOfCode(const Fontx2Font& font, std::uint32_t code);

// The code of glyph `index`; nothing past the last.
std::optional<std::uint32_t> fontx2CodeOf(const Fontx2Font& font, std::uint32_t index);

// True when `bytes` start with the "FONTX2" signature.
bool looksLikeFontx2(std::span<const std::uint8_t> bytes);

// A file read: the font, or why the bytes are none (every length checked against the bytes there
// are: a short header, a block table or glyphs past the end, no blocks, a zero width or height, a
// block that ends before it starts). Bytes past the last glyph are counted, not read.
struct Fontx2Reading {
    std::optional<Fontx2Font> font;
    std::string error;
    std::uint64_t strayBytes = 0;
};
Fontx2Reading readFontx2(std::span<const std::uint8_t> bytes);

// Why `font` cannot be written (a name past 8 bytes, a side of 0 or past kLargestCellSide dots, no blocks or
// more than 255, a block that ends before it starts, glyphs of another length); empty when it can.
std::string fontx2Problem(const Fontx2Font& font);

// The file's bytes; `font` has no fontx2Problem.
std::vector<std::uint8_t> writeFontx2(const Fontx2Font& font);
