#pragma once
// What the editor says about a font's positions: how the grid lays them out, the labels of its
// rows and columns, the character, code and index of a position, and where a go-to text leads.
// Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/font_format.h"

// The grid of a font: a double-byte font is its rows of the set's cells (94 for GB2312, 157 for
// Big5), a single-byte font 16 codes a row.
struct GridShape {
    std::uint32_t columns;
    std::uint32_t rows;
};
GridShape gridShapeOf(const FontFormat& format);

// The label of grid row `row` ("B0"; "20" for the row of codes 0x20-0x2F) and column `column`
// (its trail byte, "A1"; "0"-"F").
std::string rowLabel(const FontFormat& format, std::uint32_t row);
std::string columnLabel(const FontFormat& format, std::uint32_t column);

// The character of position `index` (empty when it names none, or GB2312 leaves it empty).
std::string characterAt(const FontFormat& format, std::uint32_t index);

// True for a position of a GB2312 font whose code GB2312 assigns no character.
bool isUnassignedGb2312(const FontFormat& format, std::uint32_t index);

// "啊  B0A1  #1410": the character, its code (GB2312's four hex digits, a byte's two) and the index.
std::string describePosition(const FontFormat& format, std::uint32_t index);

// Where `text` leads in a font of `format`: an index in decimal digits ("1410"), a GB2312 code in
// four hex digits ("B0A1"), a byte as 0x and two ("0x41"), or a single character. Nothing when it
// names no position of the format.
std::optional<std::uint32_t> positionFromText(const FontFormat& format, std::string_view text);
