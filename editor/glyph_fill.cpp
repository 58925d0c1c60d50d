#include "editor/glyph_fill.h"

#include "core/glyph_edit.h"
#include "core/shown_name.h"
#include "glyphs/cell_placement.h"
#include "glyphs/glyph_source.h"
#include "glyphs/source_codes.h"

FillGlyphs fillFromDocument(const FontDocument& from, const FontFormat& into,
                            const std::vector<std::uint32_t>& indexes) {
    FillGlyphs fill;
    const FontFormat& source = from.format;
    if (source.width != into.width || source.height != into.height) {
        fill.error = "the font to fill from has " + std::to_string(source.width) + "x" + std::to_string(source.height) +
                     " glyphs, this one " + std::to_string(into.width) + "x" + std::to_string(into.height) +
                     ": glyphs are taken from an open font of the same size only";
        return fill;
    }
    if (source.characters != into.characters) {
        fill.error = "one font is GB2312 and the other single-byte: they have no character in common";
        return fill;
    }
    for (const std::uint32_t index : indexes) {
        std::optional<std::uint32_t> there;
        if (into.characters == CharacterSet::SingleByte) {
            there = indexOfByte(source, into.firstCode + index);
        } else if (const std::optional<Gb2312Code> code = gb2312CodeOf(into, index)) {
            there = indexOfGb2312(source, code->row, code->cell);
        }
        if (!there || std::uint64_t{*there + 1} * glyphBytes(source) > from.bytes.size()) {
            fill.glyphs.emplace_back();
            continue;
        }
        std::vector<std::uint8_t> glyph(glyphBytes(into), 0);
        writeDots(into, dotsInFont(source, from.bytes, *there), glyph);
        fill.glyphs.emplace_back(std::move(glyph));
    }
    return fill;
}

FillGlyphs fillFromFontFile(const std::string& path, const FontFormat& into,
                            const std::vector<std::uint32_t>& indexes) {
    FillGlyphs fill;
    SourceOptions options;
    options.pixels = static_cast<int>(into.height);
    // As karunel-fonts build draws this format: Asc16 and chs16 from a strike and the outlines
    // both, as they always were; every other format in one hand, the strike's or the outlines'.
    options.strikeOnly = into != kAsc16Format && into != kChs16Format;
    const SourceOpening opened = openGlyphSource(path, options);
    if (!opened.source) {
        fill.error = opened.error;
        return fill;
    }
    const GlyphSource& source = *opened.source;
    const int cellWidth = static_cast<int>(into.width), cellHeight = static_cast<int>(into.height);
    const int baseline = baselineRow(source.ascent, source.descent, cellHeight);
    const std::vector<SourceCodes> codes = sourceCodesOf(into, source.codes, kDefaultAsciiCharset);
    std::size_t cut = 0;
    for (const std::uint32_t index : indexes) {
        std::optional<SourceGlyph> drawn;
        if (index < codes.size()) drawn = glyphForPosition(source, codes[index]);
        // A glyph drawn across two cells would show half a character: left out, as the builder does.
        if (!drawn || isDoubleWidth(*drawn, cellWidth)) {
            fill.glyphs.emplace_back();
            continue;
        }
        std::vector<std::uint8_t> glyph(glyphBytes(into), 0);
        if (placeGlyphInCell(*drawn, into, baseline, glyph)) ++cut;
        fill.glyphs.emplace_back(std::move(glyph));
    }
    fill.note = shownName(source.path) + ": " + source.drawnAs;
    if (cut != 0) fill.note += "; " + std::to_string(cut) + " glyph(s) had ink outside the cell, cut off";
    for (const std::string& warning : source.warnings) fill.note += "; " + warning;
    return fill;
}
