#pragma once
// Hexadecimal numbers as every output and label of the programs writes them: upper-case digits,
// most significant first, a fixed count of digits.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Upper-case hexadecimal digits, as every record format writes them.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The last `count` hexadecimal digits of `value`, upper case, most significant first: "0A" for
// (10, 2), "B0A1" for (0xB0A1, 4).
inline std::string hexDigits(std::uint32_t value, int count) {
    std::string text;
    for (int shift = (count - 1) * 4; shift >= 0; shift -= 4) text += kHexDigits[(value >> shift) & 0xF];
    return text;
}

// `value` as a C hexadecimal literal of `count` digits: "0x0A" for (10, 2), "0xB0A1" for (0xB0A1, 4).
inline std::string hexNumber(std::uint32_t value, int count) { return "0x" + hexDigits(value, count); }

// The number `digits` write in hexadecimal (either case), all of them; nothing for an empty text or
// one with another character.
inline std::optional<std::uint32_t> hexDigitsValue(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The number of a C hexadecimal literal such as hexNumber writes ("0x41", either case); nothing for
// any other text.
inline std::optional<std::uint32_t> hexNumberValue(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    return hexDigitsValue(text.substr(2));
}

// A byte as a C hexadecimal literal: "0x0A".
inline std::string hexByte(std::uint8_t byte) { return hexNumber(byte, 2); }
