#pragma once
// What to export: glyphs picked by typed characters, by index ranges of a font, or a whole font.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_codes.h"
#include "core/font_files.h"
#include "core/font_format.h"
#include "export/glyph_picks.h"

// Indices first to last of one font, both included.
struct IndexRange {
    FontKind kind;
    std::uint32_t first;
    std::uint32_t last;
};

// Indices first to last of the file in `role`, both included; with `whole`, every glyph it has.
struct FileRange {
    FontRole role;
    std::uint32_t first;
    std::uint32_t last;
    bool whole = false;
};

// The glyphs of typed text, or the message that says why there are none.
struct TextPicks {
    std::vector<GlyphPick> picks;
    std::string error;  // empty when every character has a glyph
};

// A range as given on the command line, or the message that says what is wrong with it.
struct ParsedRange {
    std::optional<IndexRange> range;
    std::optional<FileRange> fileRange;  // a range of hanzi, ascii or symbols
    std::string error;
};

// The glyph GB2312 bytes pick (an ASCII byte, or a two-byte code), as the dialog's field holding
// them does; nothing when the bytes are neither.
std::optional<GlyphPick> pickOfGb2312(std::string_view gb2312);

// The double-byte set of the hanzi of `hanziFormat` (--hanzi-format's preset or descriptor): GB2312
// when it names none (a format it cannot read is refused later, with its own message).
CharacterSet hanziCharactersOf(std::string_view hanziFormat);

// The glyph of the code `bytes` gives in the double-byte set `hanzi` (not GB2312): for GBK,
// GB2312's pick for a code GB2312 has too, else a hanzi pick whose index is the code's place in the
// whole set; a single byte's pick as GB2312 has it; nothing for a code the set's table does not assign.
std::optional<GlyphPick> pickOfDoubleByte(std::string_view bytes, CharacterSet hanzi);

// Each character of UTF-8 `text` picks its glyph as typing it into the dialog's field would: its
// GB2312 bytes go through codeFromText. Fails on the first character GB2312 cannot encode, or
// the first byte that is not UTF-8 (the text came from `charset`, which the message names),
// giving its position and the text around it: the whole text when it is short. For hanzi of
// another double-byte set (`hanzi`), a character's code is that set's, and must be one its table
// assigns; a code GB2312 has too picks as it does there. For a Unicode font every character past
// ASCII picks by its code point (the pick's index) and carries its UTF-8 (at most three bytes:
// the font holds the Basic Multilingual Plane).
TextPicks picksFromText(std::string_view text, std::string_view charset = "UTF-8",
                        CharacterSet hanzi = CharacterSet::Gb2312);

// Parses "asc16:FIRST-LAST", "chs16:FIRST-LAST" (or hanzi, ascii, symbols) or a single "font:INDEX"; indices are
// decimal or hex with 0x. Checks the form only, not the font's length; says so when an index is negative.
ParsedRange parseRange(std::string_view text);

// The glyphs of a range, each named by the text the field shows for it after a scroll.
std::vector<GlyphPick> picksFromRange(IndexRange range);

// The stretches of a chs16 range whose positions hold no GB2312 character, in order.
std::vector<IndexRange> positionsWithoutCharacter(IndexRange range);

// One line on the chs16 positions among `ranges` that hold no GB2312 character: how many (a
// position selected twice counts once) and in which rows. Empty when there are none.
std::string emptyPositionsSummary(const std::vector<IndexRange>& ranges);
