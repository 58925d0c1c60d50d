/*
 * Writes glyphs read back from exported records into an existing font image. Each ImportedGlyph
 * carries one of three kinds of place: a comment's character bytes, a named font and index, or a
 * table code. The matching placeOf turns it into an index, a refusal, or a skip for a glyph of the
 * other font. importGlyphs checks the cell size, each place, range, byte count and duplicate
 * before any byte of the font changes, so every failure leaves it as it was.
 */
#include "karunel-fonts/font_import.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <variant>

#include "core/chr_asm_record.h"
#include "core/hex_digits.h"
#include "export/glyph_picks.h"

namespace {

const char* characterSetName(CharacterSet characters) {
    const DoubleByteSet* set = doubleByteSet(characters);
    return set ? set->name : "single-byte";
}

// The place a glyph with code `code` (a byte, or a double-byte set's two bytes as 0xB0A1) has in
// `format`; nothing outside it.
std::optional<std::uint32_t> indexOfCode(const FontFormat& format, std::uint32_t code) {
    if (format.characters == CharacterSet::SingleByte) return indexOfByte(format, code);
    // Above 0xFFFF a code has more than two bytes and names no double-byte position. The high byte
    // is the lead and the low byte the trail.
    if (code > 0xFFFF) return std::nullopt;
    return indexOfDoubleByte(format, static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF));
}

// A place found, or why there is none.
struct Place {
    std::optional<std::uint32_t> index;
    std::string error;
    bool skip = false;  // a glyph of the other character set's font
};

// A refusal has no index and skip false, so importGlyphs stops on it with `why`.
Place refused(std::string why) { return {std::nullopt, std::move(why)}; }

std::string hexCode(std::uint32_t code, int digits) { return "0x" + hexDigits(code, digits); }

Place placeOf(const CommentCharacter& comment, const FontFormat& format) {
    const std::string& bytes = comment.bytes;
    const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    // The exporter leaves the comment empty for the byte 0, which an assembler would not take.
    std::uint32_t code = 0;
    CharacterSet characters = CharacterSet::SingleByte;
    // Two bytes are a code of the font's double-byte set (GB2312 beside a single-byte font).
    const DoubleByteSet& hanzi = *doubleByteSet(isDoubleByte(format) ? format.characters : CharacterSet::Gb2312);
    if (bytes.size() == 1) {
        code = byte(0);
    } else if (bytes.size() == 2 && byte(0) >= hanzi.leads.firstByte && byte(1) >= hanzi.trails[0].firstByte) {
        code = std::uint32_t{byte(0)} << 8 | byte(1);
        characters = hanzi.characters;
    } else if (!bytes.empty()) {
        std::string shown;
        for (std::size_t i = 0; i < bytes.size(); ++i) shown += (i ? " " : "") + hexCode(byte(i), 2);
        return refused("the comment's bytes " + shown + " are no character of a font");
    }
    // CHR.ASM holds the records of both fonts, as the exporter appends them.
    if (characters != format.characters) return {std::nullopt, {}, true};
    const auto index = indexOfCode(format, code);
    if (!index)
        return refused("the character " + hexCode(code, characters == CharacterSet::SingleByte ? 2 : 4) +
                       " has no place in the font (" + describeFontFormat(format) + ")");
    return {index, {}};
}

Place placeOf(const FontIndex& named, const FontFormat& format) {
    // The names the exporter gives the fonts in arrays and labels (fontName, roleName).
    const std::string& font = named.font;
    // fontName(Chs16) and the Hanzi and Symbols roles mean the double-byte font. Asc16's name and
    // the Ascii role mean the single-byte one. Any other name is refused.
    const bool gb2312 =
        font == fontName(FontKind::Chs16) || font == roleName(FontRole::Hanzi) || font == roleName(FontRole::Symbols);
    if (!gb2312 && font != fontName(FontKind::Asc16) && font != roleName(FontRole::Ascii))
        return refused("\"" + named.font + "\" is none of the exporter's fonts (asc16, chs16, hanzi, ascii, symbols)");
    if (gb2312 != isDoubleByte(format)) return {std::nullopt, {}, true};
    // The index is taken as named; importGlyphs checks it against the font's size.
    return {named.index, {}};
}

Place placeOf(const TableCode& entry, const ImportStyle& style, bool unicodeKey, const Gb2312OfCodePoint& gb2312Of) {
    const FontFormat& format = style.format;
    if (entry.hanziTable != isDoubleByte(format)) return {std::nullopt, {}, true};
    std::uint32_t code = entry.code;
    // With a Unicode key, a hanzi table's code is a code point and becomes its GB2312 code first.
    // Single-byte table codes are used as they are.
    if (unicodeKey && entry.hanziTable) {
        const auto gb2312 = gb2312Of(entry.code);
        if (!gb2312) return refused("U+" + hexCode(entry.code, 4).substr(2) + " has no GB2312 code");
        code = *gb2312;
    }
    const auto index = indexOfCode(format, code);
    if (!index)
        return refused("the code " + hexCode(entry.code, entry.hanziTable ? 4 : 2) + " has no place in the font (" +
                       describeFontFormat(format) + ")");
    return {index, {}};
}

}  // namespace

ImportLayout importLayout(const ImportedRecords& records, const std::optional<GlyphLayout>& asked,
                          const FontFormat& format) {
    // The records' layout is the one used in both cases; a differing request only adds the error
    // telling the user to drop the options.
    if (!asked || sameLayoutFor(format, *asked, records.layout)) return {records.layout, {}};
    return {records.layout, "its glyphs are in the " + layoutStatement(records.layout) + ", and the options say " +
                                layoutStatement(*asked) + ": leave --layout, --bit-order and --ink out"};
}

ImportResult importGlyphs(const ImportedRecords& records, const ImportStyle& style, const Gb2312OfCodePoint& gb2312Of,
                          std::vector<std::uint8_t>& font) {
    ImportResult result;
    const FontFormat& format = style.format;
    const std::uint32_t stored = glyphBytes(format);
    const std::uint32_t exported = layoutBytes(format, style.layout.order);
    // Rounds down, so a trailing partial glyph is never written.
    const std::uint64_t glyphsInFont = font.size() / stored;
    const bool unicodeKey = records.unicodeKey || style.unicodeKey;
    // Clears glyphs, prefixes the record's place name and returns at once; skipped keeps its
    // count.
    const auto fail = [&](std::size_t line, const std::string& why) {
        result.glyphs = 0;
        result.error = placeName(records, line) + ": " + why;
        return result;
    };

    // cells[1] holds the double-byte table's size and cells[0] the single-byte one's. A width of 0
    // is not checked.
    const ImportedRecords::Cell& cell = records.cells[isDoubleByte(format) ? 1 : 0];
    if (cell.width != 0 && (cell.width != format.width || cell.height != format.height)) {
        result.error = "its " + std::string(characterSetName(format.characters)) + " table's glyphs are " +
                       std::to_string(cell.width) + "x" + std::to_string(cell.height) + ", and the font's are " +
                       std::to_string(format.width) + "x" + std::to_string(format.height) + " (" +
                       describeFontFormat(format) + ")";
        return result;
    }

    // Every glyph is checked and turned round before the first byte of the font changes.
    std::map<std::uint32_t, std::pair<std::vector<std::uint8_t>, std::size_t>> placed;
    for (const ImportedGlyph& glyph : records.glyphs) {
        const Place place = std::visit(
            [&](const auto& at) -> Place {
                using At = std::decay_t<decltype(at)>;
                if constexpr (std::is_same_v<At, TableCode>)
                    return placeOf(at, style, unicodeKey, gb2312Of);
                else
                    return placeOf(at, format);
            },
            glyph.place);
        if (place.skip) {
            ++result.skipped;
            continue;
        }
        if (!place.index) return fail(glyph.line, place.error);
        if (*place.index >= glyphsInFont)
            return fail(glyph.line, "glyph " + std::to_string(*place.index) + " is past the font's end (it has " +
                                        std::to_string(glyphsInFont) + " glyphs)");
        if (glyph.bytes.size() != exported)
            return fail(glyph.line, std::to_string(glyph.bytes.size()) + " bytes, and a glyph of " +
                                        describeFontFormat(format) + " in the layout " +
                                        byteOrderName(style.layout.order) + " has " + std::to_string(exported));
        std::vector<std::uint8_t> dots = storedDots(format, glyph.bytes, style.layout);
        const auto [at, fresh] = placed.try_emplace(*place.index, dots, glyph.line);
        // The same glyph twice with equal dots is kept once. With other dots the import stops and
        // names the first line.
        if (!fresh && at->second.first != dots)
            return fail(glyph.line, "glyph " + std::to_string(*place.index) + " again, with other dots than at " +
                                        placeName(records, at->second.second));
    }
    // Checked after the loop, so records whose glyphs were all skipped are no error: glyphs comes
    // to 0 and skipped counts them.
    if (records.glyphs.empty()) {
        result.error = "no glyph in it";
        return result;
    }
    // Each index is below glyphsInFont, so index * stored starts inside the font.
    for (const auto& [index, glyph] : placed)
        std::copy(glyph.first.begin(), glyph.first.end(), font.begin() + static_cast<std::ptrdiff_t>(index) * stored);
    result.glyphs = placed.size();
    return result;
}
