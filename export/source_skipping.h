#pragma once
// The scan's fast paths: runs of bytes that leave the lexer's state and the finds as they are, or
// add only ASCII, gone over without a call a character. Inline and on plain pointers, as this is
// where the time of a scan goes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/gb2312_grid.h"
#include "core/source_lexer.h"
#include "core/text_conversion.h"

// The first byte from `p` on that is `a`, `b` or `c`, or above ASCII; `end` when there is none.
// Eight bytes a step while none is (a byte equal to `a` makes x ^ a's byte zero, which the
// subtraction then shows in that byte's top bit).
inline const std::uint8_t* findByteOrWide(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t a,
                                          std::uint8_t b, std::uint8_t c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    const auto has = [](std::uint64_t eight, std::uint8_t byte) {
        const std::uint64_t x = eight ^ (kOnes * byte);
        return (x - kOnes) & ~x & kTops;
    };
    while (end - p >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p, 8);
        if (((eight & kTops) | has(eight, a) | has(eight, b) | has(eight, c)) != 0) break;
        p += 8;
    }
    while (p < end && *p < 0x80 && *p != a && *p != b && *p != c) ++p;
    return p;
}

// Goes over the ASCII bytes from `p` on that leave the lexer's state as it is (the rest
// of a comment, of a literal, of code without a quote or a slash), taking those of a literal.
// Returns where a byte needs lexCharacter. Most bytes of a file go this way, with the
// reader's fields in registers.
inline const std::uint8_t* skipQuietAscii(SourceLexer& reader, SourceDialect dialect, std::uint8_t* pairs,
                                          const std::uint8_t* p, const std::uint8_t* end) {
    const std::uint8_t* start = p;
    const auto quote = static_cast<std::uint8_t>(reader.quote);
    switch (reader.state) {
        case LexState::LineComment:
        case LexState::AsmComment:
            p = findByteOrWide(p, end, '\n', '\n', '\n');
            break;
        case LexState::BlockComment:
            p = findByteOrWide(p, end, '*', '*', '*');
            break;
        case LexState::Literal:
            while (p < end && *p < 0x80 && *p != quote && *p != '\\' && *p != '\n') pairs[*p++] = 1;
            break;
        case LexState::AsmLiteral:
            while (p < end && *p < 0x80 && *p != quote && *p != '\n') pairs[*p++] = 1;
            break;
        case LexState::Code:
            if (isAssemblerDialect(dialect)) {
                p = findByteOrWide(p, end, ';', '"', '\'');
                break;
            }
            {
                p = findByteOrWide(p, end, '/', '"', '\'');
                // The name or number the bytes end with, for a quote that may follow: R"(...)" and 1'000.
                const std::uint8_t* name = p;
                while (name > start && isCNameCharacter(name[-1])) --name;
                const auto run = static_cast<std::size_t>(p - name);
                if (run != 0 && name == start && reader.token != LexToken::None) {
                    reader.tokenLength =
                        static_cast<std::uint8_t>(std::min<std::size_t>(255, reader.tokenLength + run));
                } else if (run != 0) {
                    reader.token = *name >= '0' && *name <= '9' ? LexToken::Number : LexToken::Name;
                    reader.tokenLength = static_cast<std::uint8_t>(std::min<std::size_t>(255, run));
                } else if (p != start) {
                    reader.token = LexToken::None;
                }
            }
            break;
        default:
            break;
    }
    if (p - start >= 2) {
        reader.beforePrevious = p[-2];
        reader.previous = p[-1];
    } else if (p != start) {
        reader.beforePrevious = reader.previous;
        reader.previous = p[-1];
    }
    return p;
}

// The length of the UTF-8 character at `p` when it is a GB2312 character `found` holds, else 0. The
// three-byte form only, which every GB2312 character but a few Latin-1 symbols has.
inline std::size_t knownUtf8Length(const std::uint16_t* fromBmp, const std::uint8_t* found, const std::uint8_t* p,
                                   const std::uint8_t* end) {
    if (end - p < 3 || (p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
    const std::uint32_t codePoint = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    // Overlong forms and surrogates go the long way, to be refused there.
    if (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    const std::uint16_t code = fromBmp[codePoint];
    return code != 0 && found[code] != 0 ? 3 : 0;
}

// The same for a GB18030 file, where a GB2312 character is its code.
inline std::size_t knownGb18030Length(const std::uint8_t* found, const std::uint8_t* p, const std::uint8_t* end) {
    // Only GB2312 codes are ever found, so no other pair of bytes is.
    return end - p >= 2 && found[std::uint32_t{p[0]} << 8 | p[1]] != 0 ? 2 : 0;
}

// The length of the well-formed two- or three-byte character at `p` (UTF-8 or GB18030), else 0:
// in a comment nothing is taken, so only the charset needs checking.
inline std::size_t wellFormedLength(bool utf8, const std::uint8_t* p, const std::uint8_t* end) {
    if (utf8) {
        if (end - p >= 2 && p[0] >= 0xC2 && p[0] <= 0xDF && (p[1] & 0xC0) == 0x80) return 2;
        if (end - p < 3 || (p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
        const std::uint32_t codePoint = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        return codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ? 0 : 3;
    }
    return end - p >= 2 && isGbkLeadByte(p[0]) && isGbkTrailByte(p[1]) ? 2 : 0;
}

// Goes over the characters above ASCII from `p` on that leave the lexer's state as it is:
// any in a comment, those found before in a literal. Returns where one needs the long way.
inline const std::uint8_t* skipQuietWide(SourceLexer& reader, bool utf8, const std::uint16_t* fromBmp,
                                         const std::uint8_t* found, const std::uint8_t* p, const std::uint8_t* end) {
    const std::uint8_t* start = p;
    const bool comment = reader.state == LexState::LineComment || reader.state == LexState::BlockComment ||
                         reader.state == LexState::AsmComment;
    const bool literal = reader.state == LexState::Literal || reader.state == LexState::AsmLiteral;
    while (p < end && *p >= 0x80) {
        std::size_t length = 0;
        if (comment)
            length = wellFormedLength(utf8, p, end);
        else if (literal)
            length = utf8 ? knownUtf8Length(fromBmp, found, p, end) : knownGb18030Length(found, p, end);
        if (length == 0) break;
        p += length;
    }
    if (p != start) {
        reader.beforePrevious = 0x80;  // a character above ASCII, whichever
        reader.previous = 0x80;
    }
    return p;
}

// What the fast path skips besides ASCII: nothing, or characters found before in UTF-8 or GB18030.
enum class SourceSkip : std::uint8_t { AsciiOnly, KnownUtf8, KnownGb18030 };

// Takes the ASCII from `p` on and skips the characters above it that `found` holds already, as
// most characters of a file are. Returns where a character needs the long way: one not found
// before, not in GB2312, malformed or cut by `end` (or, for AsciiOnly, any above ASCII); or `end`.
// Plain pointers only, so the compiler keeps them in registers: this loop is the scan's speed.
template <SourceSkip kSkip>
const std::uint8_t* skipKnown(std::uint8_t* pairs, const std::uint16_t* fromBmp, const std::uint8_t* found,
                              const std::uint8_t* p, const std::uint8_t* end) {
    while (p < end) {
        if (*p < 0x80) {
            while (end - p >= 8) {
                std::uint64_t eight;
                std::memcpy(&eight, p, 8);
                if ((eight & 0x8080808080808080u) != 0) break;
                // No byte has its top bit: each pair is a number below 0x8000.
                pairs[eight & 0xFFFF] = 1;
                pairs[eight >> 16 & 0xFFFF] = 1;
                pairs[eight >> 32 & 0xFFFF] = 1;
                pairs[eight >> 48] = 1;
                p += 8;
            }
            while (p < end && *p < 0x80) pairs[*p++] = 1;
            continue;
        }
        std::size_t length = 0;
        if constexpr (kSkip == SourceSkip::KnownUtf8) length = knownUtf8Length(fromBmp, found, p, end);
        if constexpr (kSkip == SourceSkip::KnownGb18030) length = knownGb18030Length(found, p, end);
        if (length == 0) return p;
        p += length;
    }
    return p;
}
