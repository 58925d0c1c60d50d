/*
 * Reads and writes FONTX2 fonts. A header holds the signature, a space-padded name, the cell's
 * width and height, and a code type. A double-byte font then has a one-byte count of code blocks,
 * each with its first and last code in little-endian order, and after that the glyphs, row by row.
 * A glyph's index runs through the blocks in table order, so fontx2IndexOfCode and fontx2CodeOf
 * walk the table the same way. readFontx2 checks each part against the file's length before it
 * copies the glyphs, and writeFontx2 expects a font that fontx2Problem finds nothing wrong with.
 */
#include "core/fontx2.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "core/hex_digits.h"

namespace {

constexpr std::string_view kSignature = "FONTX2";
constexpr std::size_t kNameAt = 6;
constexpr std::size_t kWidthAt = 14;
constexpr std::size_t kHeightAt = 15;
constexpr std::size_t kCodeTypeAt = 16;
constexpr std::uint32_t kSingleByteGlyphs = 256;
constexpr std::size_t kBlockBytes = 4;
// The count is one byte.
constexpr std::size_t kMostBlocks = 255;

// The sum is taken in 32 bits, so a block from 0000 to FFFF gives 65536 codes rather than
// wrapping.
std::uint32_t blockCodes(const Fontx2Block& block) { return std::uint32_t{block.last} - block.first + 1; }

std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The low byte comes first: the bytes 40 81 give 8140.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// No font, the reason, and no stray bytes.
Fontx2Reading refused(std::string why) { return {std::nullopt, "no FONTX2 font: " + std::move(why), 0}; }

}  // namespace

FontFormat fontx2CellFormat(const Fontx2Font& font) {
    // Each glyph is stored by rows, so this cell's glyphBytes equals fontx2GlyphBytes; the 256
    // single-byte codes describe only the cell, not a double-byte font's blocks.
    return FontFormat{font.width, font.height, GlyphStorage::Rows, CharacterSet::SingleByte, 0,
                      0,          0,           kSingleByteGlyphs};
}

// A 12x16 cell takes 2 bytes a row, 32 a glyph.
std::uint32_t fontx2GlyphBytes(const Fontx2Font& font) { return (font.width + 7) / 8 * font.height; }

std::uint32_t fontx2GlyphCount(const Fontx2Font& font) {
    if (!font.doubleByte) return kSingleByteGlyphs;
    std::uint32_t count = 0;
    for (const Fontx2Block& block : font.blocks)
        if (block.last >= block.first) count += blockCodes(block);
    return count;
}

std::optional<std::uint32_t> fontx2IndexOfCode(const Fontx2Font& font, std::uint32_t code) {
    if (!font.doubleByte) return code < kSingleByteGlyphs ? std::optional<std::uint32_t>(code) : std::nullopt;
    std::uint32_t before = 0;
    for (const Fontx2Block& block : font.blocks) {
        // With blocks 8140-817E (63 codes) and 8180-81FC, code 8181 is 63 glyphs in and one more
        // into the second block: index 64.
        if (code >= block.first && code <= block.last) return before + (code - block.first);
        if (block.last >= block.first) before += blockCodes(block);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> fontx2CodeOf(const Fontx2Font& font, std::uint32_t index) {
    if (!font.doubleByte) return index < kSingleByteGlyphs ? std::optional<std::uint32_t>(index) : std::nullopt;
    for (const Fontx2Block& block : font.blocks) {
        if (block.last < block.first) continue;
        // The inverse walk: index 64 leaves 1 after the first block's 63, which gives 8180 + 1 =
        // 8181.
        if (index < blockCodes(block)) return block.first + index;
        index -= blockCodes(block);
    }
    return std::nullopt;
}

bool looksLikeFontx2(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

Fontx2Reading readFontx2(std::span<const std::uint8_t> bytes) {
    if (!looksLikeFontx2(bytes)) return refused("it does not start with FONTX2");
    if (bytes.size() < kFontx2HeaderBytes)
        return refused("its header is " + std::to_string(kFontx2HeaderBytes) + " bytes, and the file has " +
                       std::to_string(bytes.size()));
    Fontx2Font font;
    const auto* name = reinterpret_cast<const char*>(bytes.data() + kNameAt);
    font.name.assign(name, kFontx2NameBytes);
    // Trailing spaces and NULs are cut; a name of nothing but padding gives npos, and npos + 1
    // wraps to 0, which empties it.
    font.name.erase(font.name.find_last_not_of(std::string_view(" \0", 2)) + 1);
    font.width = bytes[kWidthAt];
    font.height = bytes[kHeightAt];
    // Each side must fit kLargestCellSide, the largest cell a FontFormat allows.
    if (font.width == 0 || font.height == 0 || font.width > kLargestCellSide || font.height > kLargestCellSide)
        return refused("its glyphs are " + std::to_string(font.width) + "x" + std::to_string(font.height) +
                       " dots; each side is 1 to " + std::to_string(kLargestCellSide));
    const std::uint8_t codeType = bytes[kCodeTypeAt];
    if (codeType > 1)
        return refused("code type " + std::to_string(codeType) + ", neither 0 (single-byte) nor 1 (Shift-JIS)");
    font.doubleByte = codeType == 1;
    std::size_t at = kFontx2HeaderBytes;
    if (font.doubleByte) {
        if (bytes.size() < at + 1) return refused("the file ends before the count of its code blocks");
        const std::size_t count = bytes[at++];
        if (count == 0) return refused("its block table holds no block of codes");
        // Checked before any block is read: the table must lie within the file.
        if (bytes.size() - at < count * kBlockBytes)
            return refused("its table of " + std::to_string(count) + " code blocks (" +
                           std::to_string(count * kBlockBytes) + " bytes) reaches past the end of the file");
        for (std::size_t i = 0; i < count; ++i, at += kBlockBytes) {
            const Fontx2Block block{littleEndian16(bytes, at), littleEndian16(bytes, at + 2)};
            if (block.last < block.first)
                return refused("code block " + std::to_string(i + 1) + " ends (" + hexDigits(block.last, 4) +
                               ") before it starts (" + hexDigits(block.first, 4) + ")");
            font.blocks.push_back(block);
        }
    }
    // Taken in 64 bits, so a large block count times the glyph's bytes cannot wrap before it is
    // compared with the file.
    const std::uint64_t glyphBytes = std::uint64_t{fontx2GlyphCount(font)} * fontx2GlyphBytes(font);
    if (bytes.size() - at < glyphBytes)
        return refused("its " + std::to_string(fontx2GlyphCount(font)) + " glyphs take " + std::to_string(glyphBytes) +
                       " bytes after the header, and the file has " + std::to_string(bytes.size() - at));
    font.glyphs.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + glyphBytes));
    // Any bytes past the last glyph are not an error; their count is the reading's third field.
    return {std::move(font), {}, bytes.size() - at - glyphBytes};
}

std::string fontx2Problem(const Fontx2Font& font) {
    if (font.name.size() > kFontx2NameBytes)
        return "a FONTX2 font's name is at most 8 bytes, not \"" + font.name + "\"";
    if (font.width == 0 || font.height == 0 || font.width > kLargestCellSide || font.height > kLargestCellSide)
        return "a FONTX2 font's glyphs are 1 to " + std::to_string(kLargestCellSide) + " dots each way, not " +
               std::to_string(font.width) + "x" + std::to_string(font.height);
    if (font.doubleByte && (font.blocks.empty() || font.blocks.size() > kMostBlocks))
        return "a double-byte FONTX2 font has 1 to 255 code blocks, not " + std::to_string(font.blocks.size());
    for (const Fontx2Block& block : font.blocks)
        if (block.last < block.first)
            return "a code block ends (" + hexDigits(block.last, 4) + ") before it starts (" +
                   hexDigits(block.first, 4) + ")";
    const std::uint64_t expected = std::uint64_t{fontx2GlyphCount(font)} * fontx2GlyphBytes(font);
    if (font.glyphs.size() != expected)
        return "the glyphs are " + std::to_string(font.glyphs.size()) + " bytes, not the " + std::to_string(expected) +
               " the codes take";
    return {};
}

std::vector<std::uint8_t> writeFontx2(const Fontx2Font& font) {
    // A precondition, checked only where assert is compiled in: the count byte and glyph length
    // written below trust it.
    assert(fontx2Problem(font).empty());
    std::vector<std::uint8_t> bytes(kSignature.begin(), kSignature.end());
    std::string name = font.name;
    // Pads a short name with spaces, which readFontx2 trims back off.
    name.resize(kFontx2NameBytes, ' ');
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(static_cast<std::uint8_t>(font.width));
    bytes.push_back(static_cast<std::uint8_t>(font.height));
    bytes.push_back(font.doubleByte ? 1 : 0);
    if (font.doubleByte) {
        // Fits in one byte because fontx2Problem keeps the blocks to 255 or fewer.
        bytes.push_back(static_cast<std::uint8_t>(font.blocks.size()));
        for (const Fontx2Block& block : font.blocks)
            for (const std::uint16_t code : {block.first, block.last}) {
                // Low byte first, as littleEndian16 reads it back.
                bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>(code >> 8));
            }
    }
    bytes.insert(bytes.end(), font.glyphs.begin(), font.glyphs.end());
    return bytes;
}
