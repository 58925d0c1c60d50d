#include "export/export_layout.h"

#include <algorithm>

namespace {

constexpr unsigned kPageHeight = 8;

std::uint8_t reversedBits(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) reversed = static_cast<std::uint8_t>(reversed << 1 | (byte >> bit & 1));
    return reversed;
}

}  // namespace

bool inkAt(FontKind kind, const GlyphBuffer& rows, unsigned x, unsigned y) {
    const unsigned bytesPerRow = glyphWidth(kind) / 8;
    const std::uint8_t byte = rows[y * bytesPerRow + x / 8];
    return (byte >> (7 - x % 8) & 1) != 0;
}

GlyphBuffer arrangeGlyph(FontKind kind, const GlyphBuffer& rows, const GlyphLayout& layout) {
    const unsigned size = glyphSize(kind);
    GlyphBuffer out{};
    const bool fontsOwnBytes = layout.order != ByteOrder::Columns && !layout.lsbFirst && !layout.invert;
    if (fontsOwnBytes) {
        std::copy(rows.begin(), rows.begin() + size, out.begin());
        return out;
    }
    if (layout.order != ByteOrder::Columns) {
        for (unsigned i = 0; i < size; ++i) out[i] = rows[i];
    } else {
        // Page by page, left to right within a page: the order the controller's horizontal
        // addressing mode fills its memory in.
        const unsigned width = glyphWidth(kind);
        for (unsigned page = 0; page < kGlyphHeight / kPageHeight; ++page) {
            for (unsigned x = 0; x < width; ++x) {
                std::uint8_t column = 0;
                for (unsigned bit = 0; bit < kPageHeight; ++bit) {
                    if (inkAt(kind, rows, x, page * kPageHeight + bit))
                        column = static_cast<std::uint8_t>(column | 1u << bit);
                }
                out[page * width + x] = column;
            }
        }
    }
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
        for (unsigned x = 0; x < glyphWidth(kind); ++x) line += inkAt(kind, rows, x, y) != invert ? '#' : '.';
        picture.push_back(line);
    }
    return picture;
}

std::vector<std::uint8_t> arrangeDots(const FontFormat& format, std::span<const std::uint8_t> glyph,
                                      const GlyphLayout& layout) {
    const std::uint32_t size = glyphBytes(format);
    const bool stored =
        layout.order == ByteOrder::Stored || (layout.order == ByteOrder::Rows && format.storage == GlyphStorage::Rows);
    if (stored && !layout.invert && !layout.lsbFirst) return {glyph.begin(), glyph.begin() + size};
    const auto ink = [&](std::uint32_t x, std::uint32_t y) { return dotAt(format, glyph, x, y) != layout.invert; };
    std::vector<std::uint8_t> out;
    if (layout.order == ByteOrder::Columns) {
        // Page by page, left to right within a page: the order a display controller's horizontal
        // addressing fills its memory in.
        const std::uint32_t pages = (format.height + kPageHeight - 1) / kPageHeight;
        out.assign(std::size_t{pages} * format.width, 0);
        for (std::uint32_t page = 0; page < pages; ++page) {
            for (std::uint32_t x = 0; x < format.width; ++x) {
                std::uint8_t column = 0;
                for (std::uint32_t bit = 0; bit < kPageHeight && page * kPageHeight + bit < format.height; ++bit) {
                    if (ink(x, page * kPageHeight + bit)) column = static_cast<std::uint8_t>(column | 1u << bit);
                }
                out[std::size_t{page} * format.width + x] = column;
            }
        }
    } else {
        // Dot by dot rather than byte by byte, so inverting leaves the padding bits zero.
        FontFormat target = format;
        if (layout.order == ByteOrder::Rows) target.storage = GlyphStorage::Rows;
        out.assign(glyphBytes(target), 0);
        for (std::uint32_t y = 0; y < format.height; ++y)
            for (std::uint32_t x = 0; x < format.width; ++x) setDot(target, out, x, y, ink(x, y));
    }
    if (layout.lsbFirst)
        for (std::uint8_t& byte : out) byte = reversedBits(byte);
    return out;
}

std::vector<std::string> previewDots(const FontFormat& format, std::span<const std::uint8_t> glyph, bool invert) {
    std::vector<std::string> picture;
    for (std::uint32_t y = 0; y < format.height; ++y) {
        std::string line;
        for (std::uint32_t x = 0; x < format.width; ++x) line += dotAt(format, glyph, x, y) != invert ? '#' : '.';
        picture.push_back(line);
    }
    return picture;
}
