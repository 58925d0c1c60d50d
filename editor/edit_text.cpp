/*
 * Maps each character of UTF-8 text to a glyph in the open fonts. chooseTextFonts first settles
 * the GB2312 font and the one height every glyph must have. pickTextGlyphs then walks the text a
 * character at a time, and findGlyph tries the candidate fonts in order through indexIn, recording
 * the font and index or the reason none fits. The remaining functions only read that result, to
 * list the glyphs, group them by font, or word the message for a missing character.
 */
#include "editor/edit_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

#include "core/charset_tables.h"
#include "core/text_conversion.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastAscii = 0x7F;

bool isGb2312Font(const FontDocument& font) { return font.format.characters == CharacterSet::Gb2312; }

// The font of `fonts` whose height the text takes, and that height.
struct TextFonts {
    std::optional<std::size_t> hanziFont;
    std::uint32_t height = 0;
};

TextFonts chooseTextFonts(const std::vector<const FontDocument*>& fonts, std::optional<std::size_t> preferred) {
    // A preferred index past the last font is treated as no preference.
    if (preferred && *preferred >= fonts.size()) preferred.reset();
    TextFonts chosen;
    // The preferred font becomes the hanzi font only if it is GB2312; otherwise the first GB2312
    // font in tab order is used.
    if (preferred && isGb2312Font(*fonts[*preferred])) {
        chosen.hanziFont = preferred;
    } else {
        const auto first =
            std::find_if(fonts.begin(), fonts.end(), [](const FontDocument* f) { return isGb2312Font(*f); });
        if (first != fonts.end()) chosen.hanziFont = static_cast<std::size_t>(first - fonts.begin());
    }
    if (chosen.hanziFont)
        chosen.height = fonts[*chosen.hanziFont]->format.height;
    else if (!fonts.empty())
        chosen.height = fonts[preferred.value_or(0)]->format.height;
    return chosen;
}

// The index of `codePoint` in `font`, when the font's format names it and its file holds it.
std::optional<std::uint32_t> indexIn(const FontDocument& font, char32_t codePoint) {
    std::optional<std::uint32_t> index;
    if (isGb2312Font(font)) {
        if (const std::optional<Gb2312Code> code = gb2312CodeOfCodePoint(codePoint))
            index = indexOfGb2312(font.format, code->row, code->cell);
    } else if (codePoint <= kLastAscii) {
        index = indexOfByte(font.format, codePoint);
    }
    // A format may name an index the file is too short to reach; documentGlyph is then empty and
    // the font does not hold it.
    if (!index || documentGlyph(font, *index).empty()) return std::nullopt;
    return index;
}

// Finds the glyph of `glyph`'s character: the hanzi font first, then each font in order, of the
// text's height and the kind the character needs.
void findGlyph(TextGlyph& glyph, const std::vector<const FontDocument*>& fonts, const TextFonts& chosen) {
    const bool ascii = glyph.codePoint <= kLastAscii;
    // A non-ASCII character without a GB2312 code is given up before any font is looked at.
    if (!ascii && !gb2312CodeOfCodePoint(glyph.codePoint)) {
        glyph.missing = TextGlyphMissing::NoGb2312Code;
        return;
    }
    std::vector<std::size_t> order;
    // The hanzi font goes first, but only for non-ASCII characters; for ASCII the loop below skips
    // every GB2312 font.
    if (!ascii && chosen.hanziFont) order.push_back(*chosen.hanziFont);
    bool kindOpen = false;  // a font of the kind and height the character needs
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // The comparison skips fonts of the wrong kind: a GB2312 font for an ASCII character, or a
        // single-byte font for any other character.
        if (fonts[i]->format.height != chosen.height || isGb2312Font(*fonts[i]) == ascii) continue;
        kindOpen = true;
        // The hanzi font, already first in the order, is not added a second time, but it still
        // counts toward kindOpen.
        if (i != chosen.hanziFont) order.push_back(i);
    }
    for (const std::size_t i : order) {
        if (const std::optional<std::uint32_t> index = indexIn(*fonts[i], glyph.codePoint)) {
            glyph.font = i;
            glyph.index = *index;
            return;
        }
    }
    // NoAsciiOfHeight needs at least one font open; with none, the character is NotInOpenFonts,
    // which missingGlyphText words as "no font open" because the height is then 0.
    glyph.missing =
        ascii && !kindOpen && !fonts.empty() ? TextGlyphMissing::NoAsciiOfHeight : TextGlyphMissing::NotInOpenFonts;
}

}  // namespace

TextGlyphs pickTextGlyphs(std::string_view text, const std::vector<const FontDocument*>& fonts,
                          std::optional<std::size_t> preferred, bool eachOnce) {
    const TextFonts chosen = chooseTextFonts(fonts, preferred);
    TextGlyphs glyphs{{}, chosen.hanziFont, chosen.height};
    std::set<std::string> seen;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        TextGlyph glyph;
        glyph.at = at;
        glyph.character = std::string(character.bytes);
        // A byte that is not UTF-8 gets U+FFFD, while its character keeps the byte itself.
        glyph.codePoint = character.codePoint.value_or(kReplacementCharacter);
        // The position advances before the eachOnce check, so a skipped repeat still moves the
        // walk on.
        at += character.bytes.size();
        // Repeats are compared by their bytes, so two different bytes that are not UTF-8 both
        // stay, even though both read as U+FFFD.
        if (eachOnce && !seen.insert(glyph.character).second) continue;
        findGlyph(glyph, fonts, chosen);
        glyphs.characters.push_back(std::move(glyph));
    }
    return glyphs;
}

std::vector<TextGlyph> foundTextGlyphs(const TextGlyphs& glyphs) {
    std::vector<TextGlyph> found;
    std::copy_if(glyphs.characters.begin(), glyphs.characters.end(), std::back_inserter(found), hasGlyph);
    return found;
}

std::vector<std::uint32_t> textIndexesIn(const TextGlyphs& glyphs, std::size_t font) {
    std::vector<std::uint32_t> indexes;
    for (const TextGlyph& glyph : glyphs.characters)
        if (hasGlyph(glyph) && glyph.font == font) indexes.push_back(glyph.index);
    return indexes;
}

std::string textSourcesText(const TextGlyphs& glyphs, const std::vector<std::string>& fontNames) {
    std::vector<std::size_t> fonts;  // in the order the text meets them
    std::vector<std::string> characters;
    for (const TextGlyph& glyph : glyphs.characters) {
        if (!hasGlyph(glyph)) continue;
        // A space would vanish into the line's own: beside the separator, or as a font's only
        // characters, it is shown as the open box.
        const std::string shown = glyph.character == " " ? "\u2423" : glyph.character;
        const auto known = std::find(fonts.begin(), fonts.end(), glyph.font);
        if (known == fonts.end()) {
            fonts.push_back(glyph.font);
            characters.push_back(shown);
        } else {
            // fonts and characters grow together, so a font's place in one is its characters'
            // place in the other.
            characters[static_cast<std::size_t>(known - fonts.begin())] += shown;
        }
    }
    std::string line;
    for (std::size_t i = 0; i < fonts.size(); ++i)
        line += (i ? " · " : "") + characters[i] + ": " + fontNames.at(fonts[i]);
    return line;
}

std::string codePointText(char32_t codePoint) {
    char text[16];
    // %04X pads to at least four hex digits: 0x41 gives "U+0041", and 0x1F600 gives "U+1F600".
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

std::string missingGlyphText(const TextGlyph& glyph, std::uint32_t height) {
    // A control character or a stray byte is named by its code point alone.
    const bool printable =
        glyph.codePoint >= 0x20 && glyph.codePoint != kLastAscii && glyph.codePoint != kReplacementCharacter;
    std::string text = (printable ? glyph.character + " " : std::string()) + codePointText(glyph.codePoint) + ": ";
    const std::string dots = std::to_string(height) + "-dot";
    switch (glyph.missing) {
        case TextGlyphMissing::NoGb2312Code:
            return text + "no GB2312 code";
        case TextGlyphMissing::NoAsciiOfHeight:
            return text + "no " + dots + " ASCII font open";
        case TextGlyphMissing::NotInOpenFonts:
            // The height is 0 only when no font is open, as chooseTextFonts sets it.
            return text + (height ? "no open " + dots + " font holds it" : "no font open");
        case TextGlyphMissing::None:
            break;
    }
    // A character that has a glyph gets only the prefix, which ends in ": ".
    return text;
}
