/*
 * Edits glyphs inside a font's bytes: readDots unpacks a glyph into a row-after-row grid through
 * dotAt, and writeDots packs it back through setDot. Shift, flip, invert and clear all go through
 * changeDots, which reads, changes and writes the grid in that order; toggleDot and isBlankGlyph
 * work dot by dot. Glyph `index` starts at index * glyphBytes(format); glyphInFont grows the font
 * to reach it, while the copy functions fill what is missing with zeros.
 */
#include "core/glyph_edit.h"

#include <algorithm>
#include <cassert>

namespace {

// Rewrites the glyph's dots through `change`, which takes and gives the dots row after row.
template <class Change>
void changeDots(const FontFormat& format, std::span<std::uint8_t> glyph, Change change) {
    GlyphDots dots = readDots(format, glyph);
    change(dots);
    writeDots(format, dots, glyph);
}

}  // namespace

GlyphDots readDots(const FontFormat& format, std::span<const std::uint8_t> glyph) {
    assert(glyph.size() >= glyphBytes(format));
    GlyphDots dots{format.width, format.height, std::vector<std::uint8_t>(format.width * format.height, 0)};
    for (std::uint32_t y = 0; y < format.height; ++y)
        for (std::uint32_t x = 0; x < format.width; ++x) dots.ink[y * format.width + x] = dotAt(format, glyph, x, y);
    return dots;
}

void writeDots(const FontFormat& format, const GlyphDots& dots, std::span<std::uint8_t> glyph) {
    assert(dots.width == format.width && dots.height == format.height && glyph.size() >= glyphBytes(format));
    for (std::uint32_t y = 0; y < format.height; ++y)
        for (std::uint32_t x = 0; x < format.width; ++x)
            setDot(format, glyph, x, y, dots.ink[y * format.width + x] != 0);
}

void shiftGlyph(const FontFormat& format, std::span<std::uint8_t> glyph, ShiftDirection direction) {
    changeDots(format, glyph, [direction](GlyphDots& dots) {
        // A snapshot keeps the shift from reading dots it has just moved: on the live grid, a
        // shift right would smear one dot across the whole row.
        const GlyphDots before = dots;
        const auto at = [&before](std::int64_t x, std::int64_t y) -> std::uint8_t {
            if (x < 0 || y < 0 || x >= before.width || y >= before.height) return 0;
            return before.ink[static_cast<std::size_t>(y) * before.width + static_cast<std::size_t>(x)];
        };
        // dx and dy tell where each dot is taken from, so they are the opposite of the move: for
        // Left in a width of 8, column 2 takes column 3 and column 7 reads column 8, outside, so
        // it becomes paper. Signed 64-bit sums keep x = 0 with dx = -1 from wrapping.
        const int dx = direction == ShiftDirection::Left ? 1 : direction == ShiftDirection::Right ? -1 : 0;
        const int dy = direction == ShiftDirection::Up ? 1 : direction == ShiftDirection::Down ? -1 : 0;
        for (std::uint32_t y = 0; y < dots.height; ++y)
            for (std::uint32_t x = 0; x < dots.width; ++x)
                dots.ink[y * dots.width + x] = at(std::int64_t{x} + dx, std::int64_t{y} + dy);
    });
}

void flipGlyph(const FontFormat& format, std::span<std::uint8_t> glyph, FlipAxis axis) {
    changeDots(format, glyph, [axis](GlyphDots& dots) {
        const auto row = [&dots](std::uint32_t y) { return dots.ink.begin() + y * dots.width; };
        if (axis == FlipAxis::Horizontal) {
            for (std::uint32_t y = 0; y < dots.height; ++y) std::reverse(row(y), row(y) + dots.width);
        } else {
            // Height 5 swaps rows 0 and 4, then 1 and 3; the middle row stays.
            for (std::uint32_t y = 0; y < dots.height / 2; ++y)
                std::swap_ranges(row(y), row(y) + dots.width, row(dots.height - 1 - y));
        }
    });
}

void invertGlyph(const FontFormat& format, std::span<std::uint8_t> glyph) {
    changeDots(format, glyph, [](GlyphDots& dots) {
        for (std::uint8_t& dot : dots.ink) dot = dot ? 0 : 1;
    });
}

void clearGlyph(const FontFormat& format, std::span<std::uint8_t> glyph) {
    changeDots(format, glyph, [](GlyphDots& dots) { std::fill(dots.ink.begin(), dots.ink.end(), 0); });
}

void toggleDot(const FontFormat& format, std::span<std::uint8_t> glyph, std::uint32_t x, std::uint32_t y) {
    assert(x < format.width && y < format.height);
    setDot(format, glyph, x, y, !dotAt(format, glyph, x, y));
}

bool isBlankGlyph(const FontFormat& format, std::span<const std::uint8_t> glyph) {
    // Padding bits are not looked at.
    for (std::uint32_t y = 0; y < format.height; ++y)
        for (std::uint32_t x = 0; x < format.width; ++x)
            if (dotAt(format, glyph, x, y)) return false;
    return true;
}

std::uint64_t wholeGlyphCount(const FontFormat& format, std::uint64_t fontSize) {
    // Floors: a trailing partial glyph is not counted.
    return fontSize / glyphBytes(format);
}

std::span<std::uint8_t> glyphInFont(const FontFormat& format, std::vector<std::uint8_t>& font, std::uint32_t index) {
    const std::size_t size = glyphBytes(format);
    const std::size_t start = std::size_t{index} * size;
    // Growing can move the vector's storage, which leaves earlier spans into this font dangling;
    // with 32-byte glyphs, index 3 needs 128 bytes.
    if (font.size() < start + size) font.resize(start + size, 0);
    return std::span<std::uint8_t>(font).subspan(start, size);
}

std::vector<std::uint8_t> glyphCopyInFont(const FontFormat& format, std::span<const std::uint8_t> font,
                                          std::uint32_t index) {
    const std::size_t size = glyphBytes(format);
    const std::size_t start = std::size_t{index} * size;
    std::vector<std::uint8_t> glyph(size, 0);
    // A glyph the font cuts short keeps only the bytes there are: a 100-byte font with 32-byte
    // glyphs gives index 3 four bytes and 28 zeros.
    if (start < font.size())
        std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(start), std::min(size, font.size() - start),
                    glyph.begin());
    return glyph;
}

GlyphDots dotsInFont(const FontFormat& format, std::span<const std::uint8_t> font, std::uint32_t index) {
    return readDots(format, glyphCopyInFont(format, font, index));
}
