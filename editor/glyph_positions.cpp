/*
 * Maps between a font's position indexes and what the editor shows: the grid's columns and rows,
 * hex labels for its rows and columns, the character and code of a position, and the position a
 * typed text names. Single-byte fonts lay their codes out 16 to a row, starting at the font's
 * first code. Double-byte fonts use their set's cells per row. Each index is turned into a byte or
 * GB2312 code through the format's helpers, and every lookup result is checked against the font's
 * position count before it is returned.
 */
#include "editor/glyph_positions.h"

#include <array>
#include <charconv>
#include <string>

#include "core/charset_tables.h"
#include "core/hex_digits.h"
#include "core/text_conversion.h"
#include "glyphs/font_builder.h"

namespace {

constexpr std::uint32_t kSingleByteColumns = 16;

// The text without the white space around it.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot fail here, because a non-space character was already found.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The number `text` writes in decimal digits, all of them; nothing for any other text.
std::optional<std::uint32_t> decimalValue(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars rejects a sign, empty text and values past 32 bits; a trailing non-digit leaves
    // end short of the text's end, so "12a" gives nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The code point of `text` when it is one well-formed character.
std::optional<char32_t> singleCharacter(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const Utf8Character first = utf8CharacterAt(text, 0);
    // The text must be exactly one character: for "AB", the first character covers only one of the
    // two bytes, so the result is nothing.
    if (first.bytes.size() != text.size()) return std::nullopt;
    return first.codePoint;
}

}  // namespace

GridShape gridShapeOf(const FontFormat& format) {
    const DoubleByteSet* set = doubleByteSet(format.characters);
    const std::uint32_t columns = set ? cellsPerRow(*set) : kSingleByteColumns;
    // Rows round up: 100 single-byte positions make 7 rows of 16, and the last row holds 4.
    return {columns, (positionCount(format) + columns - 1) / columns};
}

std::string rowLabel(const FontFormat& format, std::uint32_t row) {
    if (isDoubleByte(format)) return hexDigits(format.firstRow + row, 2);
    // A single-byte row is labelled by its first code: with first code 0x20, row 1 is "30".
    return hexDigits(format.firstCode + row * kSingleByteColumns, 2);
}

std::string columnLabel(const FontFormat& format, std::uint32_t column) {
    // Every row's cells have the first row's trail bytes.
    if (isDoubleByte(format)) return hexDigits(doubleByteCodeOf(format, column)->trail, 2);
    // A single-byte column is one hex digit of the column number, not of the code.
    return hexDigits(column, 1);
}

bool isUnassignedGb2312(const FontFormat& format, std::uint32_t index) {
    if (format.characters != CharacterSet::Gb2312) return false;
    const std::optional<Gb2312Code> code = gb2312CodeOf(format, index);
    // An index that has no GB2312 code counts as unassigned.
    if (!code) return true;
    return !gb2312CodePoint(*code);
}

std::string characterAt(const FontFormat& format, std::uint32_t index) {
    if (format.characters == CharacterSet::SingleByte) {
        const std::uint32_t code = format.firstCode + index;
        // Only printable ASCII other than space has a character here; space, control bytes and
        // bytes from 0x7F up give an empty text.
        return code >= 0x21 && code < 0x7F ? std::string(1, static_cast<char>(code)) : std::string();
    }
    const std::optional<Gb2312Code> code = gb2312CodeOf(format, index);
    const std::optional<char32_t> codePoint = code ? gb2312CodePoint936(*code) : std::nullopt;
    return codePoint ? utf8FromCodePoint(*codePoint) : std::string();
}

std::string describePosition(const FontFormat& format, std::uint32_t index) {
    std::string code;
    if (format.characters == CharacterSet::Gb2312) {
        if (const std::optional<Gb2312Code> pair = gb2312CodeOf(format, index))
            code = hexDigits(pair->row, 2) + hexDigits(pair->cell, 2);
    } else {
        code = hexNumber(format.firstCode + index, 2);
    }
    const std::string character = characterAt(format, index);
    // With no character the text reads "(none)"; a GB2312 index without a code shows no code at
    // all.
    return (character.empty() ? std::string("(none)") : character) + "  " + code + "  #" + std::to_string(index);
}

std::optional<std::uint32_t> positionFromText(const FontFormat& format, std::string_view given) {
    const std::string_view text = trimmed(given);
    if (text.empty()) return std::nullopt;
    const auto inFont = [&format](std::optional<std::uint32_t> index) -> std::optional<std::uint32_t> {
        if (index && *index < positionCount(format)) return index;
        return std::nullopt;
    };
    // Decimal is tried first. A GB2312 code written only in digits, such as "3021", is therefore
    // read as index 3021, and a single-byte "5" is index 5, not the character 5.
    if (const std::optional<std::uint32_t> index = decimalValue(text)) return inFont(index);
    if (format.characters == CharacterSet::Gb2312 && text.size() == 4) {
        if (const std::optional<std::uint32_t> code = hexDigitsValue(text))
            return inFont(indexOfGb2312(format, static_cast<std::uint8_t>(*code >> 8), *code & 0xFF));
    }
    if (format.characters == CharacterSet::SingleByte) {
        if (const std::optional<std::uint32_t> code = hexNumberValue(text)) return inFont(indexOfByte(format, *code));
    }
    const std::optional<char32_t> character = singleCharacter(text);
    if (!character) return std::nullopt;
    if (format.characters == CharacterSet::SingleByte)
        return *character < 0x100 ? inFont(indexOfByte(format, *character)) : std::nullopt;
    const std::string bytes = controlBytesFromUtf8(text);
    // The character must convert to exactly two bytes, read as row and cell; any other length
    // gives nothing.
    if (bytes.size() != 2) return std::nullopt;
    return inFont(indexOfGb2312(format, static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1])));
}
