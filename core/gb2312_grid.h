#pragma once
// Where a GB2312 character sits in chs16. A GB2312 code is two bytes: the first names its row,
// the second its cell, both 0xA1-0xFE, so 94 rows of 94 cells. chs16 stores the rows in order
// from kChs16FirstRow, each row's cells in order: glyph index = row * 94 + cell, counted from 0.

#include <cstdint>
#include <optional>

inline constexpr std::uint8_t kGb2312FirstByte = 0xA1;  // of a row and of a cell
inline constexpr std::uint8_t kGb2312LastByte = 0xFE;
inline constexpr std::uint32_t kGb2312CellsPerRow = kGb2312LastByte - kGb2312FirstByte + 1;  // 94
inline constexpr std::uint32_t kGb2312Rows = kGb2312LastByte - kGb2312FirstByte + 1;         // 94

// The row of chs16's glyph 0.
inline constexpr std::uint8_t kChs16FirstRow = kGb2312FirstByte;

// Glyphs in a chs16 that holds every row: 8,836.
inline constexpr std::uint32_t kChs16CodeCount = kGb2312Rows * kGb2312CellsPerRow;

// True for a byte that can be a GB2312 row or cell (0xA1-0xFE).
constexpr bool isGb2312Byte(std::uint8_t byte) { return byte >= kGb2312FirstByte && byte <= kGb2312LastByte; }

// The index of the code `row`, `cell` (its two bytes) in a font whose glyph 0 is row `firstRow`
// (row not below it). Bytes up to 0xFF are taken as they come: a cell of 0xFF reaches the next
// row's first glyph, a row of 0xFF one past the last row.
constexpr std::uint32_t gb2312IndexFrom(std::uint32_t firstRow, std::uint32_t row, std::uint32_t cell) {
    return (row - firstRow) * kGb2312CellsPerRow + (cell - kGb2312FirstByte);
}

// A GB2312 code by its two bytes.
struct Gb2312Code {
    std::uint8_t row;
    std::uint8_t cell;
};

// The code of glyph `index` in a font whose glyph 0 is row `firstRow`: the inverse of
// gb2312IndexFrom. Nothing past row 0xFE.
constexpr std::optional<Gb2312Code> gb2312CodeAt(std::uint32_t firstRow, std::uint32_t index) {
    // Divided first: the row is then small, and the sum cannot wrap.
    const std::uint32_t row = firstRow + index / kGb2312CellsPerRow;
    if (row > kGb2312LastByte) return std::nullopt;
    return Gb2312Code{static_cast<std::uint8_t>(row),
                      static_cast<std::uint8_t>(kGb2312FirstByte + index % kGb2312CellsPerRow)};
}

// The chs16 index of the code `row`, `cell`, as gb2312IndexFrom reads it.
constexpr std::uint32_t chs16IndexOf(std::uint32_t row, std::uint32_t cell) {
    return gb2312IndexFrom(kChs16FirstRow, row, cell);
}
