// Building Karunel's default bitmap fonts (Asc16 and chs16) from a GNU
// Unifont .hex file. Kept free of I/O beyond what the callers hand in, so the
// generator and its tests share exactly the same logic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/font_files.h"
#include "core/gb2312_grid.h"

// GNU Unifont's glyphs, read when no other font is named: the build's KARUNEL_UNIFONT_HEX (where
// Debian's unifont package puts them, unless the build was told otherwise).
#ifndef KARUNEL_UNIFONT_HEX
#error "KARUNEL_UNIFONT_HEX, the build's Unifont .hex file, must be defined"
#endif
inline constexpr const char* kDefaultUnifontHex = KARUNEL_UNIFONT_HEX;

inline constexpr std::size_t kAsc16GlyphBytes = glyphSize(FontKind::Asc16);
inline constexpr std::size_t kAsc16GlyphCount = 256;
inline constexpr std::size_t kAsc16FileBytes = kAsc16GlyphBytes * kAsc16GlyphCount;  // 4,096

inline constexpr std::size_t kChs16GlyphBytes = glyphSize(FontKind::Chs16);
inline constexpr std::size_t kChs16GlyphCount = kChs16CodeCount;                     // 8,836
inline constexpr std::size_t kChs16FileBytes = kChs16GlyphBytes * kChs16GlyphCount;  // 282,752

using Cell8x16 = std::array<std::uint8_t, kAsc16GlyphBytes>;
using Cell16x16 = std::array<std::uint8_t, kChs16GlyphBytes>;

// One glyph as Unifont stores it: 16 rows, each either one byte (width 8) or
// two bytes (width 16), bit 7 of each byte leftmost. For width 8 only the
// first 16 bytes of `bits` are used.
struct HexGlyph {
    char32_t codepoint = 0;
    int width = 0;  // 8 or 16
    std::array<std::uint8_t, 32> bits{};
};

// Parses one "XXXX:hexbits" line (4 to 6 hex digits of code point, then 32 or
// 64 hex digits of bitmap). Trailing whitespace such as a CR is tolerated.
// Anything else yields nullopt.
std::optional<HexGlyph> parseHexLine(std::string_view line);

using GlyphTable = std::unordered_map<char32_t, HexGlyph>;

struct HexFont {
    GlyphTable glyphs;
    std::size_t malformedLines = 0;      // non-blank lines parseHexLine rejected
    std::size_t firstMalformedLine = 0;  // 1-based; 0 when there is none
};

// Reads a whole .hex stream. Blank lines are skipped; malformed ones are
// counted rather than fatal so one bad line cannot cost the whole font.
// The first glyph seen for a code point wins.
HexFont readHexFont(std::istream& in);

// Places a glyph in a 16x16 cell: 16-wide glyphs as they are, 8-wide ones
// centred with four blank columns either side.
Cell16x16 toCell16x16(const HexGlyph& glyph);

// Places a glyph in an 8x16 cell. A 16-wide glyph cannot fit: nullopt.
std::optional<Cell8x16> toCell8x16(const HexGlyph& glyph);

// Decodes `bytes` in `charset` (an iconv name) to exactly one code point.
// nullopt when iconv does not know the charset, rejects the bytes, or the
// bytes are not exactly one character.
std::optional<char32_t> decodeOne(const char* charset, std::span<const unsigned char> bytes);

// Code point for each byte value in the single-byte `charset` (an iconv name); nullopt where the
// charset leaves a byte undefined, or for every byte when iconv does not know the charset.
std::array<std::optional<char32_t>, kAsc16GlyphCount> singleByteCodePoints(const char* charset);

// Code point for each byte value under code page 437, as glibc iconv sees it.
std::array<std::optional<char32_t>, kAsc16GlyphCount> cp437CodePoints();

// Byte offset of a GB2312 position in chs16.
constexpr std::size_t chs16Offset(unsigned row, unsigned cell) { return chs16IndexOf(row, cell) * kChs16GlyphBytes; }
