/*
 * Draws a font as a grey picture: a grid with one glyph per cell, its columns and rows numbered in
 * hex with Asc16's own glyphs, then encoded as PNG. sheetLayout fixes every size from the font
 * kind and the scale, glyphOrigin turns a glyph index into the pixel where its cell starts, and
 * drawSheet uses both to lay down the paper, the grid lines, the labels and then each glyph. For
 * chs16 only the rows from firstRow to lastRow are drawn; Asc16 is always a 16 by 16 grid of byte
 * values.
 */
#include "tools/fonts/font_sheet.h"

#include <png.h>

#include <algorithm>

namespace karunel::fonts {
namespace {

constexpr int kLabelGlyphWidth = 8;
// The fonts' glyph height, in the int arithmetic of image positions.
constexpr int kGlyphDots = static_cast<int>(kGlyphHeight);

bool isChs16(FontKind kind) { return kind == FontKind::Chs16; }

// Rows are written from offset row * width + x with no clipping, so callers keep the rectangle
// inside the image.
void fill(GrayImage& image, int x, int y, int w, int h, std::uint8_t level) {
    for (int row = y; row < y + h; ++row)
        std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width + x, w, level);
}

// Draws a glyph of `bytesPerRow` x 16 dots at (x, y), each dot `scale` pixels square: ink on
// `paper`.
void drawGlyph(GrayImage& image, int x, int y, std::span<const std::uint8_t> glyph, int bytesPerRow, int scale,
               std::uint8_t paper) {
    // The whole cell is painted first so a glyph with no ink, or a span shorter than the cell,
    // still shows its paper level.
    fill(image, x, y, bytesPerRow * 8 * scale, kGlyphDots * scale, paper);
    for (int r = 0; r < kGlyphDots; ++r) {
        for (int c = 0; c < bytesPerRow * 8; ++c) {
            // Dots are packed leftmost bit first: with two bytes per row, column 10 of row r is
            // byte 2r + 1, mask 0x80 >> 2 = 0x20; bytes past the span's end count as blank.
            const std::size_t at = static_cast<std::size_t>(r * bytesPerRow + c / 8);
            if (at < glyph.size() && (glyph[at] & (0x80 >> (c % 8))) != 0)
                fill(image, x + c * scale, y + r * scale, scale, scale, kSheetInk);
        }
    }
}

// Draws the hex digits of `text` with Asc16's glyphs, left to right from (x, y).
void drawLabel(GrayImage& image, int x, int y, const std::string& text, std::span<const std::uint8_t> asc16,
               int scale) {
    for (char ch : text) {
        // Character ch's glyph starts at ch * 16 in Asc16, '7' (0x37) at 880; an Asc16 too short
        // for it draws an empty cell.
        const std::size_t at = static_cast<unsigned char>(ch) * 16u;
        const auto glyph = at < asc16.size() ? asc16.subspan(at, std::min<std::size_t>(16, asc16.size() - at))
                                             : std::span<const std::uint8_t>{};
        drawGlyph(image, x, y, glyph, 1, scale, kSheetPaper);
        x += kLabelGlyphWidth * scale;
    }
}

// Most significant digit first: 0xB0 with two digits gives "B0"; with one digit only the low
// nibble is kept.
std::string hexDigits(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = digits - 1; i >= 0; --i) text += kDigits[(value >> (4 * i)) & 0xF];
    return text;
}

}  // namespace

SheetLayout sheetLayout(FontKind kind, const SheetOptions& options) {
    const int s = options.scale;
    SheetLayout layout;
    if (isChs16(kind)) {
        layout.columns = static_cast<int>(kGb2312CellsPerRow);
        layout.rows = static_cast<int>(options.lastRow) - static_cast<int>(options.firstRow) + 1;
        layout.labelWidth = 2 * kLabelGlyphWidth * s;  // a row byte, two digits
    } else {
        layout.columns = 16;
        layout.rows = 16;
        layout.labelWidth = kLabelGlyphWidth * s;  // the high digit of the byte value
    }
    layout.glyphWidth = static_cast<int>(glyphWidth(kind)) * s;
    layout.glyphHeight = kGlyphDots * s;
    layout.labelHeight = kGlyphDots * s;
    // Each pitch is one pixel wider than a glyph for the grid line before it, and the final + 1
    // closes the last line: for an 8-dot glyph at scale 1 the width is 8 + 16 * 9 + 1 = 153.
    layout.pitchX = layout.glyphWidth + 1;
    layout.pitchY = layout.glyphHeight + 1;
    layout.width = layout.labelWidth + layout.columns * layout.pitchX + 1;
    layout.height = layout.labelHeight + layout.rows * layout.pitchY + 1;
    return layout;
}

std::optional<Point> glyphOrigin(FontKind kind, const SheetOptions& options, std::uint32_t index) {
    const SheetLayout layout = sheetLayout(kind, options);
    int row = 0, column = 0;
    if (isChs16(kind)) {
        // Indexes count cells from kChs16FirstRow, so the distance of firstRow from it is taken
        // off; a glyph above firstRow gets a negative row and nothing is returned.
        row = static_cast<int>(index / kGb2312CellsPerRow) - static_cast<int>(options.firstRow - kChs16FirstRow);
        column = static_cast<int>(index % kGb2312CellsPerRow);
    } else {
        row = static_cast<int>(index / 16);
        column = static_cast<int>(index % 16);
    }
    if (row < 0 || row >= layout.rows) return std::nullopt;
    // The + 1 steps past the grid line on the cell's top and left.
    return Point{layout.labelWidth + column * layout.pitchX + 1, layout.labelHeight + row * layout.pitchY + 1};
}

GrayImage drawSheet(FontKind kind, std::span<const std::uint8_t> font, std::span<const std::uint8_t> asc16Labels,
                    const SheetOptions& options) {
    const SheetLayout layout = sheetLayout(kind, options);
    const int s = options.scale;
    GrayImage image{layout.width, layout.height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(layout.width) * layout.height, kSheetPaper)};

    // The grid, its lines running on between the numbers along the top and left edges so that
    // numbers as wide as a glyph do not run together.
    for (int j = 0; j <= layout.columns; ++j)
        fill(image, layout.labelWidth + j * layout.pitchX, 0, 1, layout.height, kSheetGrid);
    for (int i = 0; i <= layout.rows; ++i)
        fill(image, 0, layout.labelHeight + i * layout.pitchY, layout.width, 1, kSheetGrid);
    // A chs16 column j is labelled with its cell byte, kGb2312FirstByte + j, in two digits; an
    // Asc16 column with the low digit of the byte value.
    for (int j = 0; j < layout.columns; ++j) {
        const std::string text = isChs16(kind) ? hexDigits(kGb2312FirstByte + static_cast<unsigned>(j), 2)
                                               : hexDigits(static_cast<unsigned>(j), 1);
        drawLabel(image, layout.labelWidth + j * layout.pitchX + 1, 0, text, asc16Labels, s);
    }
    for (int i = 0; i < layout.rows; ++i) {
        const std::string text = isChs16(kind) ? hexDigits(options.firstRow + static_cast<unsigned>(i), 2)
                                               : hexDigits(static_cast<unsigned>(i), 1);
        drawLabel(image, 0, layout.labelHeight + i * layout.pitchY + 1, text, asc16Labels, s);
    }

    const int bytesPerRow = static_cast<int>(glyphWidth(kind) / 8);
    const std::size_t glyphBytes = glyphSize(kind);
    const std::uint32_t first = isChs16(kind) ? chs16IndexOf(options.firstRow, kGb2312FirstByte) : 0;
    const std::uint32_t count = static_cast<std::uint32_t>(layout.rows * layout.columns);
    for (std::uint32_t index = first; index < first + count; ++index) {
        const std::size_t at = index * glyphBytes;
        const auto glyph = at < font.size() ? font.subspan(at, std::min(glyphBytes, font.size() - at))
                                            : std::span<const std::uint8_t>{};
        // A glyph with no ink is drawn on kSheetEmpty, so a character the font lacks stands out
        // from ordinary paper.
        const bool empty = std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b == 0; });
        const Point origin = *glyphOrigin(kind, options, index);
        drawGlyph(image, origin.x, origin.y, glyph, bytesPerRow, s, empty ? kSheetEmpty : kSheetPaper);
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> encodePng(const GrayImage& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_GRAY;
    // The first call only measures.
    png_alloc_size_t size = 0;
    // Called with no buffer, the simplified libpng writer only reports the size it needs; one grey
    // byte per pixel makes the row stride the image width.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), image.width, nullptr)) {
        error = std::string("libpng cannot encode the sheet: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), image.width, nullptr)) {
        error = std::string("libpng cannot encode the sheet: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    // The second call stores the size actually written, which can be smaller than the measured
    // one.
    bytes.resize(size);
    return bytes;
}

}  // namespace karunel::fonts
