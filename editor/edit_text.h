#pragma once
// The text a program shows and the glyphs that show it. Each character of the text, in text order,
// takes its glyph from the open fonts: a GB2312 character from a GB2312 font, ASCII from a
// single-byte font of the same height as the hanzi (a 16-dot ASCII beside 24-dot hanzi would be a
// different line on the display, so it is never taken). A character no open font can show takes
// no glyph and is listed as missing, with why.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/font_document.h"

// Why a character of the text has no glyph.
enum class TextGlyphMissing : std::uint8_t {
    None,             // it has one
    NoGb2312Code,     // neither ASCII nor a GB2312 character
    NotInOpenFonts,   // no open font of the text's height holds it
    NoAsciiOfHeight,  // ASCII, and no single-byte font of the text's height is open
};

// One character of the text and the glyph it takes.
struct TextGlyph {
    std::size_t at = 0;       // where the character starts in the text, in bytes
    std::string character;    // its UTF-8 (the byte itself when it is not UTF-8)
    char32_t codePoint = 0;   // U+FFFD for a byte that is not UTF-8
    std::size_t font = 0;     // with a glyph: which of the open fonts it comes from
    std::uint32_t index = 0;  // and its index there
    TextGlyphMissing missing = TextGlyphMissing::None;
};

inline bool hasGlyph(const TextGlyph& glyph) { return glyph.missing == TextGlyphMissing::None; }

// The text's characters and the fonts they were looked up in.
struct TextGlyphs {
    std::vector<TextGlyph> characters;     // in text order; with eachOnce, each at its first place
    std::optional<std::size_t> hanziFont;  // the GB2312 font whose height the text takes, if any is open
    std::uint32_t height = 0;              // the height every glyph has; 0 with no font open
};

// The glyphs of UTF-8 `text` from the open fonts `fonts` (in tab order). The GB2312 font is
// `preferred` when that is one, else the first open; its height is the text's (with no GB2312 font
// open, that of `preferred` or else the first font). A GB2312 character comes from that font, or
// the first other GB2312 font of the same height that holds it (a font of symbols beside one of
// hanzi); ASCII from the first single-byte font of that height that holds it. With `eachOnce`, a
// character met again is left out. A font holds a glyph its format names and its file reaches.
TextGlyphs pickTextGlyphs(std::string_view text, const std::vector<const FontDocument*>& fonts,
                          std::optional<std::size_t> preferred, bool eachOnce);

// The characters that have a glyph, in text order: each with its font, index and character.
std::vector<TextGlyph> foundTextGlyphs(const TextGlyphs& glyphs);

// The indexes of the glyphs that come from font `font`, in text order.
std::vector<std::uint32_t> textIndexesIn(const TextGlyphs& glyphs, std::size_t font);

// Which font each character came from, as one line: the characters of each font in text order,
// then its name from `fontNames` (by font), the fonts in the order the text meets them:
// "温度设置: HZK16 · A: ASC16"; a space is shown as ␣ (U+2423). Empty when no character has a
// glyph.
std::string textSourcesText(const TextGlyphs& glyphs, const std::vector<std::string>& fontNames);

// "U+6E29".
std::string codePointText(char32_t codePoint);

// A missing character as the user reads it: "ä U+00E4: no GB2312 code", "A U+0041: no 24-dot
// ASCII font open". `height` is the text's.
std::string missingGlyphText(const TextGlyph& glyph, std::uint32_t height);
