#pragma once
// Decoding one character of a source file's bytes, UTF-8 or GB18030. Inline: the scan calls these
// for every character the fast path leaves to it.

#include <cstddef>
#include <cstdint>

#include "core/gb2312_grid.h"
#include "core/text_conversion.h"

// What decoding the bytes at a place gave: a character of `length` bytes, or the reason there is
// none yet.
constexpr int kDecodeNeedsMore = 0;  // the bytes end inside a character that may still be well-formed
constexpr int kDecodeInvalid = -1;   // not the charset

struct DecodedCharacter {
    int length;
    std::uint32_t value;  // UTF-8: the code point; GB18030: the bytes, big-endian
};

// The UTF-8 character at `bytes`, of which `available` bytes are there: its length and code point.
inline DecodedCharacter decodeUtf8(const std::uint8_t* bytes, std::size_t available) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {1, lead};
    int length = 0;
    std::uint32_t value = 0;
    if (lead < 0xC2) return {kDecodeInvalid, 0};
    if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead < 0xF5) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return {kDecodeInvalid, 0};
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= available) return {kDecodeNeedsMore, 0};
        const std::uint8_t byte = bytes[i];
        if ((byte & 0xC0) != 0x80) return {kDecodeInvalid, 0};
        // The second byte alone rules out overlong forms, surrogates and code points past U+10FFFF.
        if (i == 1 && ((lead == 0xE0 && byte < 0xA0) || (lead == 0xED && byte > 0x9F) ||
                       (lead == 0xF0 && byte < 0x90) || (lead == 0xF4 && byte > 0x8F)))
            return {kDecodeInvalid, 0};
        value = value << 6 | (byte & 0x3Fu);
    }
    return {length, value};
}

// The GB18030 character at `bytes`: its length and its bytes, big-endian.
inline DecodedCharacter decodeGb18030(const std::uint8_t* bytes, std::size_t available) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {1, lead};
    if (lead == 0x80 || lead == 0xFF) return {kDecodeInvalid, 0};
    if (available < 2) return {kDecodeNeedsMore, 0};
    const std::uint8_t second = bytes[1];
    if (isGbkTrailByte(second)) return {2, std::uint32_t{lead} << 8 | second};
    // Four bytes: lead, a digit, a lead-like byte, a digit.
    if (second < 0x30 || second > 0x39) return {kDecodeInvalid, 0};
    if (available < 3) return {kDecodeNeedsMore, 0};
    if (bytes[2] < 0x81 || bytes[2] == 0xFF) return {kDecodeInvalid, 0};
    if (available < 4) return {kDecodeNeedsMore, 0};
    if (bytes[3] < 0x30 || bytes[3] > 0x39) return {kDecodeInvalid, 0};
    return {4, std::uint32_t{lead} << 24 | std::uint32_t{second} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3]};
}
