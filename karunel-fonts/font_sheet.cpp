#include "karunel-fonts/font_sheet.h"

#include <png.h>

#include <algorithm>

#include "core/hex_digits.h"

namespace {

constexpr int kLabelGlyphWidth = 8;
// The numbers' glyphs: Asc16's, 8 x 16 by rows.
constexpr int kLabelGlyphHeight = 16;

bool isHanzi(const FontFormat& format) { return isDoubleByte(format); }

// Cells in a row of a hanzi sheet: the set's cells a row.
std::uint32_t hanziColumns(const FontFormat& format) { return cellsPerRow(*doubleByteSet(format.characters)); }

bool isUnicode(const FontFormat& format) { return format.characters == CharacterSet::Unicode; }

// Hex digits in a number along the top edge: a cell (trail) byte, or the last digit of a code.
int labelDigits(const FontFormat& format) { return isHanzi(format) ? 2 : 1; }

// Hex digits in a number along the left edge: a row (lead) byte, the first digit of a byte value,
// or the first three of a code point.
int rowLabelDigits(const FontFormat& format) { return isUnicode(format) ? 3 : labelDigits(format); }

void fill(GrayImage& image, int x, int y, int w, int h, std::uint8_t level) {
    for (int row = y; row < y + h; ++row)
        std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width + x, w, level);
}

// Draws a glyph of `format` at (x, y), each dot `scale` pixels square: ink on `paper`. A glyph cut
// short by the end of its file has no dots past it.
void drawGlyph(GrayImage& image, int x, int y, const FontFormat& format, std::span<const std::uint8_t> glyph, int scale,
               std::uint8_t paper) {
    const int width = static_cast<int>(format.width), height = static_cast<int>(format.height);
    fill(image, x, y, width * scale, height * scale, paper);
    std::vector<std::uint8_t> whole(glyphBytes(format), 0);
    std::copy_n(glyph.begin(), std::min(glyph.size(), whole.size()), whole.begin());
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (dotAt(format, whole, static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(r)))
                fill(image, x + c * scale, y + r * scale, scale, scale, kSheetInk);
}

// Draws the hex digits of `text` with Asc16's glyphs, left to right from (x, y).
void drawLabel(GrayImage& image, int x, int y, const std::string& text, std::span<const std::uint8_t> asc16,
               int scale) {
    for (char ch : text) {
        const std::size_t at = static_cast<unsigned char>(ch) * 16u;
        const auto glyph = at < asc16.size() ? asc16.subspan(at, std::min<std::size_t>(16, asc16.size() - at))
                                             : std::span<const std::uint8_t>{};
        drawGlyph(image, x, y, kAsc16Format, glyph, scale, kSheetPaper);
        x += kLabelGlyphWidth * scale;
    }
}

}  // namespace

SheetLayout sheetLayout(FontKind kind, const SheetOptions& options) {
    return sheetLayout(classicFormat(kind), options);
}

SheetLayout sheetLayout(const FontFormat& format, const SheetOptions& options) {
    const int s = options.scale;
    const int digits = labelDigits(format);
    SheetLayout layout;
    if (isHanzi(format) || isUnicode(format)) {
        layout.columns = isHanzi(format) ? static_cast<int>(hanziColumns(format)) : 16;
        layout.rows = static_cast<int>(options.lastRow) - static_cast<int>(options.firstRow) + 1;
    } else {
        layout.columns = 16;
        layout.rows = 16;
    }
    layout.labelWidth = rowLabelDigits(format) * kLabelGlyphWidth * s;
    layout.glyphWidth = static_cast<int>(format.width) * s;
    layout.glyphHeight = static_cast<int>(format.height) * s;
    layout.labelHeight = kLabelGlyphHeight * s;
    // A cell narrower or lower than a number would let the numbers run together.
    layout.pitchX = std::max(layout.glyphWidth, digits * kLabelGlyphWidth * s) + 1;
    layout.pitchY = std::max(layout.glyphHeight, kLabelGlyphHeight * s) + 1;
    layout.width = layout.labelWidth + layout.columns * layout.pitchX + 1;
    layout.height = layout.labelHeight + layout.rows * layout.pitchY + 1;
    return layout;
}

std::optional<Point> glyphOrigin(FontKind kind, const SheetOptions& options, std::uint32_t index) {
    return glyphOrigin(classicFormat(kind), options, index);
}

std::optional<Point> glyphOrigin(const FontFormat& format, const SheetOptions& options, std::uint32_t index) {
    const SheetLayout layout = sheetLayout(format, options);
    int row = 0, column = 0;
    if (isHanzi(format)) {
        row = static_cast<int>(index / hanziColumns(format)) -
              (static_cast<int>(options.firstRow) - static_cast<int>(format.firstRow));
        column = static_cast<int>(index % hanziColumns(format));
    } else if (isUnicode(format)) {
        if (index >= format.count) return std::nullopt;
        const std::uint32_t code = format.firstCode + index;
        row = static_cast<int>(code / 16) - static_cast<int>(options.firstRow);
        column = static_cast<int>(code % 16);
    } else {
        const std::uint32_t code = format.firstCode + index;
        if (index >= format.count || code > 0xFF) return std::nullopt;
        row = static_cast<int>(code / 16);
        column = static_cast<int>(code % 16);
    }
    if (row < 0 || row >= layout.rows) return std::nullopt;
    return Point{layout.labelWidth + column * layout.pitchX + 1, layout.labelHeight + row * layout.pitchY + 1};
}

GrayImage drawSheet(FontKind kind, std::span<const std::uint8_t> font, std::span<const std::uint8_t> asc16Labels,
                    const SheetOptions& options) {
    return drawSheet(classicFormat(kind), font, asc16Labels, options);
}

GrayImage drawSheet(const FontFormat& format, std::span<const std::uint8_t> font,
                    std::span<const std::uint8_t> asc16Labels, const SheetOptions& options) {
    const SheetLayout layout = sheetLayout(format, options);
    const int s = options.scale;
    const int digits = labelDigits(format);
    GrayImage image{layout.width, layout.height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(layout.width) * layout.height, kSheetPaper)};

    // The grid, its lines running on between the numbers along the top and left edges so that
    // numbers as wide as a glyph do not run together.
    for (int j = 0; j <= layout.columns; ++j)
        fill(image, layout.labelWidth + j * layout.pitchX, 0, 1, layout.height, kSheetGrid);
    for (int i = 0; i <= layout.rows; ++i)
        fill(image, 0, layout.labelHeight + i * layout.pitchY, layout.width, 1, kSheetGrid);
    for (int j = 0; j < layout.columns; ++j) {
        // Every row's cells have the first row's trail bytes.
        const unsigned number =
            isHanzi(format) ? doubleByteCodeOf(format, static_cast<std::uint32_t>(j))->trail : static_cast<unsigned>(j);
        drawLabel(image, layout.labelWidth + j * layout.pitchX + 1, 0, hexDigits(number, digits), asc16Labels, s);
    }
    for (int i = 0; i < layout.rows; ++i) {
        const unsigned number = isHanzi(format) || isUnicode(format) ? options.firstRow + static_cast<unsigned>(i)
                                                                     : static_cast<unsigned>(i);
        drawLabel(image, 0, layout.labelHeight + i * layout.pitchY + 1, hexDigits(number, rowLabelDigits(format)),
                  asc16Labels, s);
    }

    const std::size_t bytesPerGlyph = glyphBytes(format);
    std::uint32_t first = isHanzi(format) ? (options.firstRow - format.firstRow) * hanziColumns(format) : 0;
    std::uint32_t count = isHanzi(format) ? static_cast<std::uint32_t>(layout.rows * layout.columns) : format.count;
    if (isUnicode(format)) {
        // The rows' code points that the format holds.
        const std::uint32_t from = std::max(options.firstRow * 16, format.firstCode);
        first = from - format.firstCode;
        count = std::min(format.count - std::min(first, format.count), (options.lastRow + 1) * 16 - from);
    }
    for (std::uint32_t index = first; index < first + count; ++index) {
        const auto origin = glyphOrigin(format, options, index);
        if (!origin) continue;
        const std::size_t at = index * bytesPerGlyph;
        const auto glyph = at < font.size() ? font.subspan(at, std::min(bytesPerGlyph, font.size() - at))
                                            : std::span<const std::uint8_t>{};
        const bool empty = std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b == 0; });
        drawGlyph(image, origin->x, origin->y, format, glyph, s, empty ? kSheetEmpty : kSheetPaper);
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
    bytes.resize(size);
    return bytes;
}
