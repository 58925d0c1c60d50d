/*
 * Turns a list of picked glyph positions into the two lookup tables and their C text.
 * buildLookupTables asks lookupCodes for each pick's codes and hands the keyed glyphs to
 * lookupSet, which sorts them and keeps one per code. It then fills the ascii or hanzi LookupFont,
 * giving each glyph its cell and its bytes in the wanted layout. lookupCText only pairs
 * lookupHeader with lookupSource.
 */
#include "export/lookup_output.h"

#include <vector>

#include "export/export_layout.h"

namespace {

// The cell a font's glyphs take in the tables, in `order`.
LookupFont emptyLookupFont(const FontFormat& format, ByteOrder order) {
    // Codes and glyphs start empty; buildLookupTables copies this cell into a table when that
    // table's first glyph arrives.
    return LookupFont{format.width, format.height, layoutBytes(format, order), {}, {}};
}

const FontFormat& formatOf(const std::array<FontFormat, 3>& formats, FontRole role) {
    return formats[static_cast<std::size_t>(role)];
}

}  // namespace

BuiltLookupTables buildLookupTables(
    std::span<const LookupPick> picks, const std::array<FontFormat, 3>& formats, LookupKey key,
    const GlyphLayout& layout, const std::function<std::span<const std::uint8_t>(FontRole, std::uint32_t)>& stored) {
    BuiltLookupTables built;
    LookupTables& tables = built.tables;
    tables.key = key;
    tables.layout = layout;
    std::vector<KeyedGlyph> keyed;
    for (const LookupPick& pick : picks) {
        const std::vector<std::uint16_t> codes = lookupCodes(formatOf(formats, pick.role), pick.index, key);
        // A pick with no code is counted and skipped rather than failing the build; a position
        // picked twice is counted twice.
        if (codes.empty()) ++built.leftOut;
        for (const std::uint16_t code : codes) {
            // Only the ASCII role fills the ascii table; hanzi and symbols picks share the hanzi
            // table.
            const LookupFontId font = pick.role == FontRole::Ascii ? LookupFontId::Ascii : LookupFontId::Hanzi;
            keyed.push_back(KeyedGlyph{font, code, pick.role, pick.index});
        }
    }
    // Sorted by font and code with one glyph per code, so the codes pushed below come out
    // ascending, as the C binary search needs.
    const std::vector<KeyedGlyph> set = lookupSet(std::move(keyed));
    if (set.empty()) {
        built.error = "no selected glyph stands for a character to look up";
        return built;
    }
    std::array<LookupFont, 3> cells;
    for (FontRole role : {FontRole::Hanzi, FontRole::Ascii, FontRole::Symbols})
        cells[static_cast<std::size_t>(role)] = emptyLookupFont(formatOf(formats, role), layout.order);
    const FontFormat& hanzi = formatOf(formats, FontRole::Hanzi);
    for (const KeyedGlyph& glyph : set) {
        LookupFont& font = glyph.font == LookupFontId::Ascii ? tables.ascii : tables.hanzi;
        const FontFormat& format = formatOf(formats, glyph.role);
        const LookupFont& cell = cells[static_cast<std::size_t>(glyph.role)];
        // The first glyph to reach a table sets its cell. Every later glyph must match it, or
        // hanzi and symbols would be mixed at different strides.
        if (font.codes.empty()) {
            font = cell;
        } else if (cell.width != font.width || cell.height != font.height || cell.glyphBytes != font.glyphBytes ||
                   (layout.order == ByteOrder::Stored && format.storage != hanzi.storage)) {
            built.error = "the symbols (" + describeFontFormat(formatOf(formats, FontRole::Symbols)) +
                          ") go into one table with the hanzi (" + describeFontFormat(hanzi) +
                          "), which needs glyphs of one cell and storage";
            return built;
        }
        // The span from `stored` is used at once, before the next call can invalidate it.
        const std::vector<std::uint8_t> bytes = arrangeDots(format, stored(glyph.role, glyph.index), layout);
        font.codes.push_back(glyph.code);
        font.glyphs.insert(font.glyphs.end(), bytes.begin(), bytes.end());
    }
    return built;
}

LookupCText lookupCText(const LookupTables& tables, std::string_view name, std::string_view headerName) {
    return LookupCText{lookupHeader(tables, name), lookupSource(tables, name, headerName)};
}
