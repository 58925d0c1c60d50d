/*
 * Converts a glyph's dots between the font's own bytes and five target byte orders, and reads and
 * writes the names and option words that choose those orders. Every order comes down to layoutBit,
 * which gives one dot's byte index and mask. Rows, columns and stored defer to the font's dotBit
 * with the storage swapped in, while row-column bands and pages are worked out here. arrangeDots
 * and storedDots send every dot through that one mapping, so export and import agree. readLayout
 * turns command-line words into a GlyphLayout, and layoutFromStatement parses layoutStatement's
 * text back through readLayout.
 */
#include "export/export_layout.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "export/export_names.h"

namespace {

// Rows in one page of the Pages order, which takes one byte per column of the page.
constexpr std::uint32_t kPageHeight = 8;

std::uint8_t reversedBits(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    // Bits leave `byte` from bit 0 upward while entering `reversed` from the top, so bit 0 ends in
    // bit 7: 0x01 becomes 0x80, and 0x06 becomes 0x60.
    for (int bit = 0; bit < 8; ++bit) reversed = static_cast<std::uint8_t>(reversed << 1 | (byte >> bit & 1));
    return reversed;
}

const ByteOrderName& namesOf(ByteOrder order) {
    // kByteOrderNames has an entry for each of the five orders, so the search always lands on one.
    return *std::find_if(std::begin(kByteOrderNames), std::end(kByteOrderNames),
                         [order](const ByteOrderName& names) { return names.order == order; });
}

// The orders that are a storage of their own, as the font format's dot reader lays it out.
std::optional<GlyphStorage> storageOf(const FontFormat& format, ByteOrder order) {
    switch (order) {
        case ByteOrder::Rows:
            return GlyphStorage::Rows;
        case ByteOrder::Columns:
            return GlyphStorage::Columns;
        case ByteOrder::Stored:
            // Stored takes whichever storage the font has, so for any given format it coincides
            // with Rows or with Columns.
            return format.storage;
        case ByteOrder::RowColumns:
        case ByteOrder::Pages:
            // These two have no storage in the font format, so callers compute their bytes in this
            // file instead.
            break;
    }
    return std::nullopt;
}

// Whether `layout` gives the font's own bytes unchanged, padding bits and all.
bool keepsStoredBytes(const FontFormat& format, const GlyphLayout& layout) {
    // Stored, or the scan order equal to the font's storage, counts as keeping it: for a
    // column-stored font, Columns with no reversal or inversion copies the bytes too.
    return storageOf(format, layout.order) == format.storage && !layout.reverseBits && !layout.invert;
}

// "msb or lsb (顺向 or 逆向)": the two choices of an option, for its messages.
std::string choicesText(const LayoutChoiceName& one, const LayoutChoiceName& other) {
    return std::string(one.name) + " or " + other.name + " (" + one.chinese + " or " + other.chinese + ")";
}

}  // namespace

std::optional<ByteOrder> byteOrderFromName(std::string_view name) {
    // The Chinese name counts only when it has characters, and the old name only when it is set,
    // so "col" also reads as Pages.
    for (const ByteOrderName& names : kByteOrderNames)
        if (name == names.name || (*names.chinese && name == names.chinese) || (names.oldName && name == names.oldName))
            return names.order;
    return std::nullopt;
}

const char* byteOrderName(ByteOrder order) { return namesOf(order).name; }

const char* byteOrderChineseName(ByteOrder order) { return namesOf(order).chinese; }

bool firstDotInBit7(ByteOrder order) { return order != ByteOrder::Pages; }

bool reversesFor(ByteOrder order, bool msbFirst) { return firstDotInBit7(order) != msbFirst; }

LayoutReading readLayout(const LayoutWords& words) {
    const auto order = byteOrderFromName(words.order);
    if (!order) {
        std::string scanOrders, chinese;
        for (const ByteOrderName& names : kByteOrderNames) {
            // The message names the scan orders first and Stored last, as the default, although
            // Stored comes first in the table.
            if (names.order == ByteOrder::Stored) continue;
            scanOrders += names.name;
            if (names.oldName) scanOrders += std::string(" (or ") + names.oldName + ")";
            scanOrders += ", ";
            chinese += std::string(chinese.empty() ? "" : ", ") + names.chinese;
        }
        return {std::nullopt, "--layout takes " + scanOrders + "or " + byteOrderName(ByteOrder::Stored) +
                                  " (the default), or the scan orders' Chinese names " + chinese + ", not \"" +
                                  words.order + "\""};
    }
    // reverseBits starts false and is set only when a bit order is given; --invert sets the ink
    // here unless --ink decides it below.
    GlyphLayout layout{*order, false, words.invert};
    const LayoutChoiceName* bitOrder = layoutChoiceNamed(words.bitOrder, kMsbFirstName, kLsbFirstName);
    // layoutChoiceNamed gives null both for an unknown word and for an empty one, so only a given
    // word that matches neither choice is an error.
    if (!words.bitOrder.empty() && !bitOrder)
        return {std::nullopt,
                "--bit-order takes " + choicesText(kMsbFirstName, kLsbFirstName) + ", not \"" + words.bitOrder + "\""};
    // --lsb-first agrees with --bit-order lsb and with no --bit-order at all; only msb conflicts
    // with it.
    if (words.lsbFirst && bitOrder == &kMsbFirstName)
        return {std::nullopt,
                "--lsb-first is --bit-order " + std::string(kLsbFirstName.name) + ", not " + kMsbFirstName.name};
    if (words.lsbFirst) bitOrder = &kLsbFirstName;
    // The named bit order becomes a reversal relative to the order's own: Pages with "msb"
    // reverses, because its first dot is in bit 0; Rows with "lsb" reverses; Rows with "msb" does
    // not.
    if (bitOrder) layout.reverseBits = reversesFor(*order, bitOrder == &kMsbFirstName);
    if (!words.ink.empty()) {
        const LayoutChoiceName* ink = layoutChoiceNamed(words.ink, kInkOneName, kInkZeroName);
        if (!ink)
            return {std::nullopt,
                    "--ink takes " + choicesText(kInkOneName, kInkZeroName) + ", not \"" + words.ink + "\""};
        // --invert with --ink 0 is consistent, so the message is only for --ink 1.
        if (words.invert && ink == &kInkOneName)
            return {std::nullopt,
                    "--invert is --ink " + std::string(kInkZeroName.name) + ", not --ink " + kInkOneName.name};
        layout.invert = ink == &kInkZeroName;
    }
    return {layout, {}};
}

bool isStoredLayout(const GlyphLayout& layout) {
    // Only the literal Stored order counts here; Rows on a row-stored font does not, although it
    // gives the same bytes.
    return layout.order == ByteOrder::Stored && !layout.reverseBits && !layout.invert;
}

// Orders compare by the storage they resolve to, so Stored and Columns are equal for a
// column-stored font. RowColumns and Pages resolve to no storage, so they must then be the same
// order.
bool sameLayoutFor(const FontFormat& format, const GlyphLayout& a, const GlyphLayout& b) {
    // Stored, rows and columns all put the first dot in bit 7, so their reversals compare.
    return storageOf(format, a.order) == storageOf(format, b.order) &&
           (storageOf(format, a.order) || a.order == b.order) && a.reverseBits == b.reverseBits && a.invert == b.invert;
}

std::string layoutStatement(const GlyphLayout& layout) {
    // Turns the reversal back into a named bit order: Pages without reversal is "lsb", and Rows
    // without reversal is "msb".
    const bool msbFirst = firstDotInBit7(layout.order) != layout.reverseBits;
    return std::string(kLayoutStatementWord) + " " + byteOrderName(layout.order) + ", " + kBitOrderStatementWord + " " +
           (msbFirst ? kMsbFirstName.name : kLsbFirstName.name) + ", " + kInkStatementWord + " " +
           (layout.invert ? kInkZeroName.name : kInkOneName.name);
}

std::optional<GlyphLayout> layoutFromStatement(std::string_view text) {
    // "WORD VALUE" three times, parted by ", ".
    const auto take = [&text](std::string_view word) -> std::optional<std::string> {
        // The word must be followed by exactly one space; its value runs up to the next ", " or to
        // the end of the text.
        if (text.substr(0, word.size()) != word || text.substr(word.size(), 1) != " ") return std::nullopt;
        text.remove_prefix(word.size() + 1);
        const std::size_t comma = text.find(", ");
        std::string value(text.substr(0, comma));
        // With no comma left the rest of the text is consumed, so a later take finds empty text
        // and fails.
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 2);
        return value;
    };
    LayoutWords words;
    const auto order = take(kLayoutStatementWord);
    const auto bitOrder = order ? take(kBitOrderStatementWord) : std::nullopt;
    const auto ink = bitOrder ? take(kInkStatementWord) : std::nullopt;
    // A missing value, or text left after the third value, rejects the whole statement. For
    // example, "layout page, bit-order lsb, ink 1" gives Pages with no reversal and ink 1.
    if (!ink || !text.empty()) return std::nullopt;
    words.order = *order;
    words.bitOrder = *bitOrder;
    words.ink = *ink;
    // readLayout checks the three values; its error message is dropped, so a bad value simply
    // gives nullopt.
    return readLayout(words).layout;
}

std::uint32_t layoutBytes(const FontFormat& format, ByteOrder order) {
    // Rows, Columns and Stored size the glyph with the font's own glyphBytes under that storage.
    if (const auto storage = storageOf(format, order)) {
        FontFormat target = format;
        target.storage = *storage;
        return glyphBytes(target);
    }
    const std::uint32_t bands = (format.width + 7) / 8;
    const std::uint32_t pages = (format.height + kPageHeight - 1) / kPageHeight;
    // Bands and pages both round up: a 12 x 12 glyph takes 2 bands x 12 rows = 24 bytes in
    // row-column order, and 2 pages x 12 columns = 24 bytes in page order.
    return order == ByteOrder::RowColumns ? bands * format.height : pages * format.width;
}

DotBit layoutBit(const FontFormat& format, const GlyphLayout& layout, std::uint32_t x, std::uint32_t y) {
    DotBit bit{};
    if (const auto storage = storageOf(format, layout.order)) {
        FontFormat target = format;
        target.storage = *storage;
        // dotBit places the dot as the substituted storage would store it.
        bit = dotBit(target, x, y);
    } else if (layout.order == ByteOrder::RowColumns) {
        // A band of 8 columns, row by row, before the band to its right.
        bit = {x / 8 * format.height + y, static_cast<std::uint8_t>(0x80u >> (x % 8))};
    } else {
        // Page by page, left to right within a page: the order a display controller's horizontal
        // addressing fills its memory in.
        bit = {y / kPageHeight * format.width + x, static_cast<std::uint8_t>(1u << (y % kPageHeight))};
    }
    // Reversal mirrors the mask within its byte for every order, so the Pages mask 1u << 2 (0x04)
    // becomes 0x20.
    if (layout.reverseBits) bit.mask = reversedBits(bit.mask);
    return bit;
}

std::vector<std::uint8_t> arrangeDots(const FontFormat& format, std::span<const std::uint8_t> glyph,
                                      const GlyphLayout& layout) {
    // Copies exactly glyphBytes(format) bytes, so `glyph` must hold at least that many.
    if (keepsStoredBytes(format, layout)) return {glyph.begin(), glyph.begin() + glyphBytes(format)};
    // Dot by dot rather than byte by byte, so inverting leaves the padding bits zero.
    std::vector<std::uint8_t> out(layoutBytes(format, layout.order), 0);
    for (std::uint32_t y = 0; y < format.height; ++y) {
        for (std::uint32_t x = 0; x < format.width; ++x) {
            // Only the dots that should be 1 are set: ink dots normally, paper dots when inverted.
            // Padding bits are never visited and stay zero.
            if (dotAt(format, glyph, x, y) == layout.invert) continue;
            const DotBit bit = layoutBit(format, layout, x, y);
            out[bit.byte] = static_cast<std::uint8_t>(out[bit.byte] | bit.mask);
        }
    }
    return out;
}

std::vector<std::uint8_t> storedDots(const FontFormat& format, std::span<const std::uint8_t> bytes,
                                     const GlyphLayout& layout) {
    if (keepsStoredBytes(format, layout)) return {bytes.begin(), bytes.begin() + glyphBytes(format)};
    // The result is in the font's own storage and starts zeroed, so bits setDot never touches stay
    // zero; `bytes` must hold layoutBytes for the layout's order.
    std::vector<std::uint8_t> glyph(glyphBytes(format), 0);
    for (std::uint32_t y = 0; y < format.height; ++y) {
        for (std::uint32_t x = 0; x < format.width; ++x) {
            const DotBit bit = layoutBit(format, layout, x, y);
            // A set bit is ink unless the layout is inverted, in which case a clear bit is ink.
            setDot(format, glyph, x, y, ((bytes[bit.byte] & bit.mask) != 0) != layout.invert);
        }
    }
    return glyph;
}

GlyphBuffer arrangeGlyph(FontKind kind, const GlyphBuffer& rows, const GlyphLayout& layout) {
    const FontFormat& format = classicFormat(kind);
    // Only the first glyphSize(kind) bytes of the buffer are read, in the kind's classic format.
    const std::vector<std::uint8_t> bytes = arrangeDots(format, std::span(rows.data(), glyphSize(kind)), layout);
    GlyphBuffer out{};
    // Past the arranged bytes, the rest of `out` stays zero.
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

std::vector<std::string> previewRows(FontKind kind, const GlyphBuffer& rows, bool invert) {
    const FontFormat& format = classicFormat(kind);
    return previewDots(format, std::span(rows.data(), glyphSize(kind)), invert);
}

std::vector<std::string> previewDots(const FontFormat& format, std::span<const std::uint8_t> glyph, bool invert) {
    std::vector<std::string> picture;
    for (std::uint32_t y = 0; y < format.height; ++y) {
        std::string line;
        // A dot that differs from `invert` prints as '#', so an inverted preview shows paper as
        // '#'.
        for (std::uint32_t x = 0; x < format.width; ++x) line += dotAt(format, glyph, x, y) != invert ? '#' : '.';
        picture.push_back(line);
    }
    return picture;
}

std::vector<std::string> layoutDrawing(ByteOrder order, std::uint32_t width, std::uint32_t height) {
    // A row-stored format of the given size, so Stored draws as Rows here.
    const FontFormat format{width, height, GlyphStorage::Rows, CharacterSet::SingleByte, 0, 0, 0, 1};
    const GlyphLayout layout{order, false, false};
    const auto padded = [](const std::string& text, std::size_t size) {
        // Right-aligns each byte number in three columns; a longer number keeps its own width.
        return std::string(size > text.size() ? size - text.size() : 0, ' ') + text;
    };
    const std::string heading = std::string(byteOrderName(order)) + " (" + byteOrderChineseName(order) + "), " +
                                std::to_string(layoutBytes(format, order)) +
                                " bytes: the byte of each dot, then its bit";
    std::vector<std::string> picture{heading};
    for (std::uint32_t y = 0; y < height; ++y) {
        std::string bytes, bits;
        for (std::uint32_t x = 0; x < width; ++x) {
            const DotBit bit = layoutBit(format, layout, x, y);
            bytes += padded(std::to_string(bit.byte), 3);
            int number = 0;
            while ((bit.mask >> number) != 1) ++number;
            bits += " " + std::to_string(number);
        }
        // Each row shows its byte numbers, then three spaces, then the bit numbers in the same dot
        // order.
        picture.push_back(" " + bytes + "   " + bits);
    }
    return picture;
}
