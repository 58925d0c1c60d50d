#pragma once
// Changing glyphs in a font held in memory, for the editor: every change goes through dotAt and
// setDot, so a font stored by column edits as dots exactly as one stored by row, and the padding
// bits that round a row or column up to whole bytes are never touched.

#include <cstdint>
#include <span>
#include <vector>

#include "core/font_format.h"

// A glyph's dots, row after row, one byte (0 or 1) a dot: the same for every storage, so dots
// copied from one font land in another of the same cell whatever its storage.
struct GlyphDots {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> ink;  // width * height
    bool operator==(const GlyphDots&) const = default;
};

// The dots of `glyph` (glyphBytes(format) bytes).
GlyphDots readDots(const FontFormat& format, std::span<const std::uint8_t> glyph);

// Writes `dots` (of the format's cell) into `glyph`; its padding bits stay as they were.
void writeDots(const FontFormat& format, const GlyphDots& dots, std::span<std::uint8_t> glyph);

enum class ShiftDirection : std::uint8_t { Left, Right, Up, Down };
enum class FlipAxis : std::uint8_t {
    Horizontal,  // left becomes right
    Vertical,    // top becomes bottom
};

// Moves every dot one place in `direction`; the dots pushed over the edge are lost and paper comes
// in on the other side.
void shiftGlyph(const FontFormat& format, std::span<std::uint8_t> glyph, ShiftDirection direction);

// Mirrors the glyph about its middle.
void flipGlyph(const FontFormat& format, std::span<std::uint8_t> glyph, FlipAxis axis);

// Makes every dot of the cell the opposite (the padding bits stay paper, or as they were).
void invertGlyph(const FontFormat& format, std::span<std::uint8_t> glyph);

// Makes every dot of the cell paper.
void clearGlyph(const FontFormat& format, std::span<std::uint8_t> glyph);

// Makes the dot at column `x`, row `y` the opposite of what it was.
void toggleDot(const FontFormat& format, std::span<std::uint8_t> glyph, std::uint32_t x, std::uint32_t y);

// True when no dot of the cell is ink.
bool isBlankGlyph(const FontFormat& format, std::span<const std::uint8_t> glyph);

// How many whole glyphs `fontSize` bytes of `format` hold.
std::uint64_t wholeGlyphCount(const FontFormat& format, std::uint64_t fontSize);

// The bytes of glyph `index` in `font`; the font grows, with zero bytes, to hold it when it is
// shorter. The span lasts until the font is changed in size.
std::span<std::uint8_t> glyphInFont(const FontFormat& format, std::vector<std::uint8_t>& font, std::uint32_t index);

// A copy of glyph `index` of `font`, zero bytes where the font has none for it.
std::vector<std::uint8_t> glyphCopyInFont(const FontFormat& format, std::span<const std::uint8_t> font,
                                          std::uint32_t index);

// Glyph `index` of `font` as dots: paper where the font has no bytes for it.
GlyphDots dotsInFont(const FontFormat& format, std::span<const std::uint8_t> font, std::uint32_t index);
