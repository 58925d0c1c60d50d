/*
 * Turns the selection parts of a command line into glyph picks: font names (any letter case),
 * ranges written FONT:FIRST-LAST with decimal or 0x-hex indices, and typed UTF-8 text. Each typed
 * character is checked as UTF-8, converted by the platform's gb2312FromUtf8, held to plain GB2312
 * and mapped to a font and index by codeFromText. Failures come back as message text in the
 * result, and a failing text keeps no picks at all. positionsWithoutCharacter uses utf8FromGb2312
 * as its test of whether a chs16 position holds a character.
 */
#include "cli/export_selection.h"

#include <algorithm>
#include <cstdio>

#include "cli/export_platform.h"

namespace {

// Case-insensitive for ASCII letters only; other bytes must match exactly.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that cannot start one.
std::size_t sequenceLength(std::uint8_t lead) {
    // Lead bytes 0x80-0xBF (continuations) and 0xF8-0xFF give 0, which callers treat as a one-byte
    // invalid character.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The code point of one well-formed UTF-8 sequence, for messages only.
std::uint32_t codePoint(std::string_view sequence) {
    // Indexed by sequence length, so the sequence must be 1 to 4 bytes long.
    static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t value = static_cast<std::uint8_t>(sequence[0]) & kLeadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i)
        value = value << 6 | (static_cast<std::uint8_t>(sequence[i]) & 0x3F);
    return value;
}

// True for one whole UTF-8 character of `length` bytes: continuation bytes where they belong, no
// overlong form, no surrogate, nothing past U+10FFFF.
bool wellFormed(std::string_view character, std::size_t length) {
    // A sequence cut off by the end of the text is shorter than `length` and fails here.
    if (length == 0 || character.size() != length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<std::uint8_t>(character[i]) & 0xC0) != 0x80) return false;
    }
    // Smallest code point that needs each length; C0 80 decodes to 0, below 0x80, so it is
    // rejected as overlong.
    static constexpr std::uint32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    const std::uint32_t value = codePoint(character);
    return length == 1 ||
           (value >= kSmallestOfLength[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF));
}

// A GB2312 code as the dialog's field can hold it: ASCII, or two bytes in A1-FE. (Code page 936
// on Windows also knows GBK's extra characters, which the chs16 font has no place for.)
bool isGb2312Code(std::string_view bytes) {
    // Both bytes of a two-byte code must lie in A1-FE; a GBK code such as 81 40 fails.
    const auto in = [](char c) { return static_cast<std::uint8_t>(c) >= 0xA1 && static_cast<std::uint8_t>(c) <= 0xFE; };
    if (bytes.size() == 1) return static_cast<std::uint8_t>(bytes[0]) < 0x80;
    return bytes.size() == 2 && in(bytes[0]) && in(bytes[1]);
}

constexpr std::uint32_t kCellsPerRow = 94;

// True when every chs16 position first to last (all within the code space) holds a character.
bool allHaveCharacters(std::uint32_t first, std::uint32_t last) {
    // Two bytes per position, so one conversion checks the whole span; a single position without a
    // character fails all of it.
    std::string codes;
    for (std::uint32_t index = first; index <= last; ++index) {
        CharBuffer position{};
        textFromIndex(FontKind::Chs16, index, position);
        codes += static_cast<char>(position[0]);
        codes += static_cast<char>(position[1]);
    }
    return utf8FromGb2312(codes).has_value();
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Parses a whole decimal or 0x-hex index that fits 32 bits.
std::optional<std::uint32_t> parseIndex(std::string_view text) {
    unsigned base = 10;
    // "0x" alone is under three characters, so it is read as decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after every digit, so the 64-bit value cannot overflow before it is refused.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<FontKind> fontFromName(std::string_view name) {
    if (sameLetters(name, "asc16")) return FontKind::Asc16;
    if (sameLetters(name, "chs16")) return FontKind::Chs16;
    return std::nullopt;
}

const char* fontName(FontKind kind) { return kind == FontKind::Chs16 ? "chs16" : "asc16"; }

TextPicks picksFromText(std::string_view text) {
    TextPicks result;
    std::size_t position = 0;
    for (std::size_t at = 0; at < text.size();) {
        // One-based count of characters, not bytes, so the message points at what the user typed.
        ++position;
        const std::size_t length = sequenceLength(static_cast<std::uint8_t>(text[at]));
        // An invalid lead byte is taken as a one-byte character so the message can name it.
        const std::string_view character = text.substr(at, length == 0 ? 1 : length);
        const std::string where = "character " + std::to_string(position) + " of " + quoted(text);
        if (!wellFormed(character, length)) {
            result.picks.clear();
            result.error = where + " is not valid UTF-8; nothing was written";
            return result;
        }
        const auto gb2312 = gb2312FromUtf8(character);
        if (!gb2312) {
            char codeName[16];
            std::snprintf(codeName, sizeof codeName, "U+%04X", static_cast<unsigned>(codePoint(character)));
            result.picks.clear();
            result.error =
                where + ", " + quoted(character) + " (" + codeName + "), has no GB2312 code; nothing was written";
            return result;
        }
        if (!isGb2312Code(*gb2312)) {
            result.picks.clear();
            result.error = where + ", " + quoted(character) + ", is outside GB2312; nothing was written";
            return result;
        }
        CharBuffer field{};
        // One byte for ASCII, two for a GB2312 code; the rest of the field stays zero.
        for (std::size_t i = 0; i < gb2312->size(); ++i) field[i] = static_cast<std::uint8_t>((*gb2312)[i]);
        const auto code = codeFromText(field);
        result.picks.push_back(GlyphPick{code->kind, code->index, field});
        at += length;
    }
    return result;
}

ParsedRange parseRange(std::string_view text) {
    ParsedRange result;
    const auto fail = [&](const std::string& why) {
        result.error = "bad range " + quoted(text) + ": " + why;
        return result;
    };
    // Only the first colon and the first dash split the text; "chs16:7" is the one-index range
    // 7-7.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return fail("expected asc16:FIRST-LAST or chs16:FIRST-LAST");
    const auto kind = fontFromName(text.substr(0, colon));
    if (!kind) return fail(quoted(text.substr(0, colon)) + " is not a font; use asc16 or chs16");
    const std::string_view bounds = text.substr(colon + 1);
    const std::size_t dash = bounds.find('-');
    const std::string_view firstText = bounds.substr(0, dash);
    const std::string_view lastText = dash == std::string_view::npos ? firstText : bounds.substr(dash + 1);
    const auto first = parseIndex(firstText);
    const auto last = parseIndex(lastText);
    // FIRST is checked before LAST, so the message names the first bad bound.
    for (const auto& [number, parsed] : {std::pair{firstText, first}, std::pair{lastText, last}}) {
        if (!parsed) return fail(quoted(number) + " is not an index (decimal, or hex with 0x, below 2^32)");
    }
    // Compared after parsing, so "asc16:0x10-15" (16 to 15) fails here.
    if (*first > *last) return fail("FIRST is above LAST");
    result.range = IndexRange{*kind, *first, *last};
    return result;
}

std::vector<GlyphPick> picksFromRange(IndexRange range) {
    std::vector<GlyphPick> picks;
    // The size_t cast comes before +1, so a full 32-bit range does not wrap to zero.
    picks.reserve(std::size_t(range.last - range.first) + 1);
    // Counted so that a range ending at 2^32 - 1 still stops.
    for (std::uint32_t index = range.first;; ++index) {
        GlyphPick pick{range.kind, index, {}};
        textFromIndex(range.kind, index, pick.character);
        picks.push_back(pick);
        // Breaking after the push keeps `last` itself in the range.
        if (index == range.last) break;
    }
    return picks;
}

std::vector<IndexRange> positionsWithoutCharacter(IndexRange range) {
    std::vector<IndexRange> runs;
    if (range.kind != FontKind::Chs16) return runs;
    // Joins a run to the previous one when it starts just after it, so adjacent empty rows become
    // one run.
    const auto markEmpty = [&runs](std::uint32_t first, std::uint32_t last) {
        if (!runs.empty() && runs.back().last + 1 == first)
            runs.back().last = last;
        else
            runs.push_back(IndexRange{FontKind::Chs16, first, last});
    };
    // One conversion settles a whole row when it has no hole; only rows with holes go cell by cell.
    for (std::uint32_t first = range.first;;) {
        // Everything from here to the end lies outside the code space and is one empty run.
        if (first >= kChs16CodeCount) {
            markEmpty(first, range.last);
            break;
        }
        // End of the row holding `first`: for first = 100, 100 / 94 * 94 + 93 = 187.
        const std::uint32_t last = std::min(range.last, first / kCellsPerRow * kCellsPerRow + kCellsPerRow - 1);
        // A row with a hole is checked again cell by cell, one conversion per position.
        if (!allHaveCharacters(first, last)) {
            for (std::uint32_t index = first; index <= last; ++index) {
                if (!allHaveCharacters(index, index)) markEmpty(index, index);
            }
        }
        if (last == range.last) break;
        first = last + 1;
    }
    return runs;
}
