/*
 * Turns a glyph's bytes as the font stores them into the bytes the target wants, and draws it as
 * text. inkAt reads one dot from the stored rows; arrangeGlyph either copies the rows or rebuilds
 * them as column pages through inkAt, then reverses bits and inverts as the layout asks.
 * previewRows draws through the same inkAt, so the picture and the bytes come from the same dots.
 */
#include "cli/export_layout.h"

#include <algorithm>

namespace {

// One column byte holds 8 rows, bit 0 the top one.
constexpr unsigned kPageHeight = 8;

// Bit n moves to bit 7 - n: 0x01 becomes 0x80, 0xC0 becomes 0x03.
std::uint8_t reversedBits(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) reversed = static_cast<std::uint8_t>(reversed << 1 | (byte >> bit & 1));
    return reversed;
}

}  // namespace

// For a 16-dot-wide glyph a row takes 2 bytes; the dot x = 9, y = 3 is in byte 3 * 2 + 1 = 7, at
// bit 7 - 1 = 6.
bool inkAt(FontKind kind, const GlyphBuffer& rows, unsigned x, unsigned y) {
    const unsigned bytesPerRow = glyphWidth(kind) / 8;
    const std::uint8_t byte = rows[y * bytesPerRow + x / 8];
    return (byte >> (7 - x % 8) & 1) != 0;
}

GlyphBuffer arrangeGlyph(FontKind kind, const GlyphBuffer& rows, const GlyphLayout& layout) {
    const unsigned size = glyphSize(kind);
    GlyphBuffer out{};
    // With no change asked for, the stored bytes go out as they are.
    const bool fontsOwnBytes = layout.order == ByteOrder::Rows && !layout.lsbFirst && !layout.invert;
    if (fontsOwnBytes) {
        std::copy(rows.begin(), rows.begin() + size, out.begin());
        return out;
    }
    if (layout.order == ByteOrder::Rows) {
        for (unsigned i = 0; i < size; ++i) out[i] = rows[i];
    } else {
        // Page by page, left to right within a page: the order the controller's horizontal
        // addressing mode fills its memory in.
        const unsigned width = glyphWidth(kind);
        // A 16-row glyph makes two pages.
        for (unsigned page = 0; page < kGlyphHeight / kPageHeight; ++page) {
            for (unsigned x = 0; x < width; ++x) {
                std::uint8_t column = 0;
                for (unsigned bit = 0; bit < kPageHeight; ++bit) {
                    if (inkAt(kind, rows, x, page * kPageHeight + bit))
                        column = static_cast<std::uint8_t>(column | 1u << bit);
                }
                // An 8-dot-wide glyph puts page 1, column 3 at byte 1 * 8 + 3 = 11.
                out[page * width + x] = column;
            }
        }
    }
    // Only the glyph's own bytes change; the rest of the buffer stays zero.
    for (unsigned i = 0; i < size; ++i) {
        if (layout.lsbFirst) out[i] = reversedBits(out[i]);
        if (layout.invert) out[i] = static_cast<std::uint8_t>(~out[i]);
    }
    return out;
}

std::vector<std::string> previewRows(FontKind kind, const GlyphBuffer& rows, bool invert) {
    std::vector<std::string> picture;
    for (unsigned y = 0; y < kGlyphHeight; ++y) {
        std::string line;
        // Comparing with `invert` swaps the two marks when it is set.
        for (unsigned x = 0; x < glyphWidth(kind); ++x) line += inkAt(kind, rows, x, y) != invert ? '#' : '.';
        picture.push_back(line);
    }
    return picture;
}
