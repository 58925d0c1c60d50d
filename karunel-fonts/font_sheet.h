#pragma once
// A picture of a whole font file: every glyph on a grid (single-byte fonts such as Asc16 16 x 16 by
// byte value, GB2312 fonts such as chs16 94 a row by GB2312 row and cell, from their first row), the row and cell
// numbers in hex along the edges drawn with Asc16's own glyphs, positions whose glyph is empty shaded. Written as a
// greyscale PNG by libpng.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/font_files.h"
#include "core/font_format.h"
#include "core/gb2312_grid.h"

// The sheet's grey levels.
inline constexpr std::uint8_t kSheetInk = 0x00;
inline constexpr std::uint8_t kSheetPaper = 0xFF;
inline constexpr std::uint8_t kSheetEmpty = 0xD8;  // a position whose glyph has no ink
inline constexpr std::uint8_t kSheetGrid = 0xA0;

struct SheetOptions {
    int scale = 1;  // image pixels per glyph dot, 1 to kMaxSheetScale
    // The chs16 rows drawn, as GB2312 row bytes (Asc16 always shows all of its 16 rows); for a
    // Unicode font the rows of 16 code points, each numbered by its code point / 16.
    unsigned firstRow = kChs16FirstRow;
    unsigned lastRow = kGb2312LastByte;
};

inline constexpr int kMaxSheetScale = 16;

// The most pixels a sheet may have (a whole chs16 up to scale 5): larger ones would take
// hundreds of megabytes.
inline constexpr long long kMaxSheetPixels = 64LL << 20;

// Where everything is, in image pixels. Grid lines, one pixel wide, run across the whole sheet
// at x = labelWidth + j * pitchX and y = labelHeight + i * pitchY; glyph (i, j) starts one pixel
// inside them.
struct SheetLayout {
    int columns = 0, rows = 0;
    int glyphWidth = 0, glyphHeight = 0;
    int labelWidth = 0;   // the strip on the left holding row numbers
    int labelHeight = 0;  // the strip on top holding cell numbers
    int pitchX = 0, pitchY = 0;
    int width = 0, height = 0;
};

SheetLayout sheetLayout(FontKind kind, const SheetOptions& options);
SheetLayout sheetLayout(const FontFormat& format, const SheetOptions& options);

// The image position of the top-left dot of glyph `index` (its index in the font file), or
// nullopt when the sheet does not show it.
struct Point {
    int x = 0, y = 0;
};
std::optional<Point> glyphOrigin(FontKind kind, const SheetOptions& options, std::uint32_t index);
std::optional<Point> glyphOrigin(const FontFormat& format, const SheetOptions& options, std::uint32_t index);

// 8-bit grey pixels, rows top to bottom.
struct GrayImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// Draws `font` (the bytes of a file of `kind`; positions past its end count as empty) with its
// numbers drawn by the glyphs of `asc16Labels` (an Asc16 file's bytes).
GrayImage drawSheet(FontKind kind, std::span<const std::uint8_t> font, std::span<const std::uint8_t> asc16Labels,
                    const SheetOptions& options);

// The same for a file of `format`: its glyphs read in its storage, a cell of the grid at least as
// large as a number's glyphs. `options`' rows lie within the format's rows.
GrayImage drawSheet(const FontFormat& format, std::span<const std::uint8_t> font,
                    std::span<const std::uint8_t> asc16Labels, const SheetOptions& options);

// The bytes of a PNG file holding `image`; nullopt with `error` filled when libpng refuses.
std::optional<std::vector<std::uint8_t>> encodePng(const GrayImage& image, std::string& error);
