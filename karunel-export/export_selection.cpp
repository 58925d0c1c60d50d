/*
 * Turns the selection's command-line items into glyph picks: typed text through its character set,
 * a "font:FIRST-LAST" range through parseRange and picksFromRange, and single codes through
 * pickOfGb2312 or pickOfDoubleByte. picksFromText stops at the first character it cannot place and
 * returns only an error naming its position with an excerpt, not a partial list.
 * positionsWithoutCharacter finds chs16 positions holding no GB2312 character by testing a whole
 * row with one conversion. emptyPositionsSummary merges the selected ranges first, so a position
 * chosen twice is counted once, and names the affected rows by lead byte.
 */
#include "karunel-export/export_selection.h"

#include <algorithm>

#include "core/charset_tables.h"
#include "core/gb2312_grid.h"
#include "core/hex_digits.h"
#include "karunel-export/export_platform.h"
#include "karunel-export/export_text.h"

namespace {

// A GB2312 code as the dialog's field can hold it: ASCII, or two bytes in A1-FE. (Code page 936
// on Windows also knows GBK's extra characters, which the chs16 font has no place for.)
bool isGb2312Code(std::string_view bytes) {
    const auto in = [](char c) { return isGb2312Byte(static_cast<std::uint8_t>(c)); };
    // One byte counts only below 0x80; any other length, or a pair with a byte outside the GB2312
    // byte range, is refused.
    if (bytes.size() == 1) return static_cast<std::uint8_t>(bytes[0]) < 0x80;
    return bytes.size() == 2 && in(bytes[0]) && in(bytes[1]);
}

// True when every chs16 position first to last (all within the code space) holds a character.
bool allHaveCharacters(std::uint32_t first, std::uint32_t last) {
    // Packs each position's two code bytes into one string so a single conversion checks them all;
    // it fails if any pair has no character.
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

// How many characters a message shows on each side of a bad one in a long text.
constexpr std::size_t kExcerptReach = 8;

// Parses a whole decimal or 0x-hex index that fits 32 bits.
std::optional<std::uint32_t> parseIndex(std::string_view text) {
    unsigned base = 10;
    // "0x" alone is not taken as a prefix, because the size must exceed 2, so it then fails on the
    // 'x' as a decimal digit; "0x1F" gives 31 and "42" gives 42.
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
        // Checked after every digit, so the value stays below 0xFFFFFFFF * 16 + 16, which 64 bits
        // hold; "4294967296" fails here.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<GlyphPick> pickOfGb2312(std::string_view gb2312) {
    if (!isGb2312Code(gb2312)) return std::nullopt;
    // The buffer is zero-filled, so a one-byte code is followed by zeros; codeFromText then
    // decides between asc16 and chs16 and gives the index.
    CharBuffer field{};
    for (std::size_t i = 0; i < gb2312.size(); ++i) field[i] = static_cast<std::uint8_t>(gb2312[i]);
    const auto code = codeFromText(field);
    if (!code) return std::nullopt;
    return GlyphPick{code->kind, code->index, field};
}

CharacterSet hanziCharactersOf(std::string_view hanziFormat) {
    const std::optional<FontFormat> format = readFontFormat(hanziFormat).format;
    // A format that cannot be read, or that is single-byte, leaves the hanzi as GB2312.
    return format && isDoubleByte(*format) ? format->characters : CharacterSet::Gb2312;
}

std::optional<GlyphPick> pickOfDoubleByte(std::string_view bytes, CharacterSet hanzi) {
    // One byte goes through the GB2312 path, so ASCII lands in the asc16 font.
    if (bytes.size() == 1) return pickOfGb2312(bytes);
    if (bytes.size() != 2) return std::nullopt;
    const DoubleByteCode code{static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1])};
    if (!doubleByteCodePoint(hanzi, code)) return std::nullopt;
    // A GBK code that is also GB2312 keeps its GB2312 chs16 position; only GBK's extra codes are
    // placed in the whole GBK grid below.
    if (hanzi == CharacterSet::Gbk)
        if (auto pick = pickOfGb2312(bytes)) return pick;
    const DoubleByteSet& set = *doubleByteSet(hanzi);
    // This format spans every lead byte of the set, so indexOfDoubleByte counts positions from the
    // set's first lead byte; a code it cannot place gets index 0.
    const FontFormat whole{0, 0, GlyphStorage::Rows, hanzi, set.leads.firstByte, set.leads.lastByte};
    return GlyphPick{FontKind::Chs16, indexOfDoubleByte(whole, code.lead, code.trail).value_or(0),
                     CharBuffer{code.lead, code.trail, 0}};
}

TextPicks picksFromText(std::string_view text, std::string_view charset, CharacterSet hanzi) {
    TextPicks result;
    std::size_t characters = 0;
    // Counted up front only for the error message, which says "character N of M".
    for (std::size_t at = 0; at < text.size(); at += utf8CharacterAt(text, at).bytes.size()) ++characters;
    std::size_t position = 0;
    for (std::size_t at = 0; at < text.size();) {
        ++position;
        const Utf8Character character = utf8CharacterAt(text, at);
        const auto fail = [&](const std::string& what) {
            const std::string excerpt = excerptAround(text, at, kExcerptReach);
            // The excerpt stands for the whole text when the bad character lies within
            // kExcerptReach of both ends: character 3 of a 5-character text reads "character 3 of
            // "…"", while character 20 of 40 reads "character 20 of 40 in "…"".
            const bool whole = position <= kExcerptReach + 1 && characters - position <= kExcerptReach;
            // Clearing the picks makes every failure all-or-nothing: the caller gets an error and
            // no glyphs.
            result.picks.clear();
            result.error = "character " + std::to_string(position) + " of " +
                           (whole ? quoted(excerpt) : std::to_string(characters) + " in " + quoted(excerpt)) + what +
                           "; nothing was written";
            return result;
        };
        if (!character.codePoint) return fail(" is not valid " + std::string(charset));
        const std::string shown = quoted(character.bytes);
        // A Unicode font indexes by code point, so the pick's index is the code point itself.
        if (hanzi == CharacterSet::Unicode) {
            if (*character.codePoint >= kUnicodeFormatCodes)
                return fail(", " + shown + " (" + codePointName(*character.codePoint) +
                            "), is past the Basic Multilingual Plane, which a Unicode font holds");
            // ASCII from the ascii font, as with every hanzi font; the rest by code point.
            GlyphPick pick{FontKind::Asc16, *character.codePoint, {}};
            if (*character.codePoint >= 0x80) pick.kind = FontKind::Chs16;
            std::copy(character.bytes.begin(), character.bytes.end(), pick.character.begin());
            result.picks.push_back(pick);
            at += character.bytes.size();
            continue;
        }
        // Other double-byte sets, GBK among them, convert the character to that set's bytes;
        // GB2312 falls through to the path below.
        if (const DoubleByteSet* set = doubleByteSet(hanzi); set && hanzi != CharacterSet::Gb2312) {
            const auto bytes =
                hanzi == CharacterSet::Gbk ? gbkFromUtf8(character.bytes) : doubleByteFromUtf8(hanzi, character.bytes);
            const auto pick = bytes ? pickOfDoubleByte(*bytes, hanzi) : std::nullopt;
            if (!pick)
                return fail(", " + shown + " (" + codePointName(*character.codePoint) + "), has no " + set->name +
                            " code");
            result.picks.push_back(*pick);
            at += character.bytes.size();
            continue;
        }
        const auto gb2312 = gb2312FromUtf8(character.bytes);
        if (!gb2312) return fail(", " + shown + " (" + codePointName(*character.codePoint) + "), has no GB2312 code");
        const auto pick = pickOfGb2312(*gb2312);
        // A character that converts but that pickOfGb2312 cannot place gets its own message.
        if (!pick) return fail(", " + shown + ", is outside GB2312");
        result.picks.push_back(*pick);
        at += character.bytes.size();
    }
    return result;
}

ParsedRange parseRange(std::string_view text) {
    ParsedRange result;
    const auto fail = [&](const std::string& why) {
        result.error = "bad range " + quoted(text) + ": " + why;
        return result;
    };
    // The part before the first colon names either a fixed font (asc16, chs16) or a file role
    // (hanzi, ascii, symbols).
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return fail("expected asc16:FIRST-LAST or chs16:FIRST-LAST");
    const auto kind = fontFromName(text.substr(0, colon));
    const auto role = roleFromName(text.substr(0, colon));
    if (!kind && !role)
        return fail(quoted(text.substr(0, colon)) + " is not a font; use asc16, chs16, hanzi, ascii or symbols");
    const std::string_view bounds = text.substr(colon + 1);
    // A dash that opens FIRST or LAST is a minus sign, not the separator.
    const std::size_t dash = bounds.find('-', 1);
    const std::string_view firstText = bounds.substr(0, dash);
    // Without a dash the range is one index, so "chs16:5" means 5-5; "chs16:10-20" splits at the
    // dash into 10 and 20.
    const std::string_view lastText = dash == std::string_view::npos ? firstText : bounds.substr(dash + 1);
    const auto first = parseIndex(firstText);
    const auto last = parseIndex(lastText);
    for (const auto& [number, parsed] : {std::pair{firstText, first}, std::pair{lastText, last}}) {
        // A bound that parses once its leading minus is dropped is reported as negative: in
        // "asc16:-3-5" the search from position 1 finds the second dash, FIRST is "-3", and the
        // message says it is negative.
        if (!parsed && number.size() > 1 && number[0] == '-' && parseIndex(number.substr(1)))
            return fail("the index " + std::string(number) + " is negative; indices count from 0");
        if (!parsed) return fail(quoted(number) + " is not an index (decimal, or hex with 0x, below 2^32)");
    }
    if (*first > *last) return fail("FIRST is above LAST");
    // A role name makes a FileRange; otherwise the range indexes asc16 or chs16 directly.
    if (role)
        result.fileRange = FileRange{*role, *first, *last};
    else
        result.range = IndexRange{*kind, *first, *last};
    return result;
}

std::vector<GlyphPick> picksFromRange(IndexRange range) {
    std::vector<GlyphPick> picks;
    // The difference is widened to size_t before the + 1, so the addition is not done in 32 bits.
    picks.reserve(std::size_t(range.last - range.first) + 1);
    // Counted so that a range ending at 2^32 - 1 still stops.
    for (std::uint32_t index = range.first;; ++index) {
        GlyphPick pick{range.kind, index, {}};
        // Each pick carries its position's character text as well as its index.
        textFromIndex(range.kind, index, pick.character);
        picks.push_back(pick);
        if (index == range.last) break;
    }
    return picks;
}

std::vector<IndexRange> positionsWithoutCharacter(IndexRange range) {
    std::vector<IndexRange> runs;
    // Only chs16 positions are checked; any other font gives no runs.
    if (range.kind != FontKind::Chs16) return runs;
    const auto markEmpty = [&runs](std::uint32_t first, std::uint32_t last) {
        // An empty position next to the last run extends it, so the result is sorted runs that
        // neither touch nor overlap.
        if (!runs.empty() && runs.back().last + 1 == first)
            runs.back().last = last;
        else
            runs.push_back(IndexRange{FontKind::Chs16, first, last});
    };
    // One conversion settles a whole row when it has no hole; only rows with holes go cell by cell.
    for (std::uint32_t first = range.first;;) {
        // Everything from here to the end of the range lies past the code space and becomes one
        // empty run.
        if (first >= kChs16CodeCount) {
            markEmpty(first, range.last);
            break;
        }
        // The end of first's row: first rounded down to its row's start plus one row less one
        // cell, capped at the range's last.
        const std::uint32_t last =
            std::min(range.last, first / kGb2312CellsPerRow * kGb2312CellsPerRow + kGb2312CellsPerRow - 1);
        if (!allHaveCharacters(first, last)) {
            // Cell by cell only when the whole-row test has failed.
            for (std::uint32_t index = first; index <= last; ++index) {
                if (!allHaveCharacters(index, index)) markEmpty(index, index);
            }
        }
        if (last == range.last) break;
        first = last + 1;
    }
    return runs;
}

std::string emptyPositionsSummary(const std::vector<IndexRange>& ranges) {
    std::vector<IndexRange> merged;
    for (const IndexRange& range : ranges) {
        if (range.kind == FontKind::Chs16) merged.push_back(range);
    }
    std::sort(merged.begin(), merged.end(), [](const IndexRange& a, const IndexRange& b) { return a.first < b.first; });
    // Overlapping and touching ranges become one, so a position selected again is counted once.
    std::vector<IndexRange> distinct;
    for (const IndexRange& range : merged) {
        // Compared in 64 bits so that adding 1 to a last of 2^32 - 1 does not wrap to 0.
        if (!distinct.empty() && std::uint64_t{range.first} <= std::uint64_t{distinct.back().last} + 1)
            distinct.back().last = std::max(distinct.back().last, range.last);
        else
            distinct.push_back(range);
    }

    std::uint64_t count = 0;
    bool rows[kGb2312Rows] = {};
    bool pastCodeSpace = false;
    for (const IndexRange& range : distinct) {
        for (const IndexRange& empty : positionsWithoutCharacter(range)) {
            count += std::uint64_t{empty.last} - empty.first + 1;
            // Positions past the code space belong to no row; they are only counted and noted.
            if (empty.last >= kChs16CodeCount) pastCodeSpace = true;
            if (empty.first >= kChs16CodeCount) continue;
            const std::uint32_t lastInCodeSpace = std::min(empty.last, kChs16CodeCount - 1);
            // Marks every row the run touches within the code space.
            for (std::uint32_t row = empty.first / kGb2312CellsPerRow; row <= lastInCodeSpace / kGb2312CellsPerRow;
                 ++row)
                rows[row] = true;
        }
    }
    // No empty position means no message: the caller gets an empty string.
    if (count == 0) return "";

    // A row by its GB2312 lead byte, as the help names rows.
    const auto rowName = [](std::uint32_t row) { return hexNumber(kChs16FirstRow + row, 2); };
    std::vector<std::string> places;
    std::size_t rowCount = 0;
    // Consecutive marked rows collapse into "first-last", and rowCount picks "row" or "rows".
    for (std::uint32_t row = 0; row < kGb2312Rows; ++row) {
        if (!rows[row]) continue;
        std::uint32_t last = row;
        while (last + 1 < kGb2312Rows && rows[last + 1]) ++last;
        places.push_back(row == last ? rowName(row) : rowName(row) + "-" + rowName(last));
        rowCount += last - row + 1;
        row = last;
    }
    std::string where = places.empty() ? "" : (rowCount == 1 ? "row " : "rows ");
    for (std::size_t i = 0; i < places.size(); ++i) where += (i == 0 ? "" : ", ") + places[i];
    if (pastCodeSpace) where += std::string(places.empty() ? "" : " and ") + "past the GB2312 code space";
    const bool one = count == 1;
    // One empty position reads "1 chs16 position holds no GB2312 character (row …); it is exported
    // as the font has it".
    return std::to_string(count) + " chs16 position" + (one ? " holds" : "s hold") + " no GB2312 character (" + where +
           "); " + (one ? "it is" : "they are") + " exported as the font has " + (one ? "it" : "them");
}
