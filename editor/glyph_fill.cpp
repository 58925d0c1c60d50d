/*
 * Fills chosen positions of a font with glyphs taken from another font, giving one entry per
 * requested index in the same order, left empty where nothing could be taken. From an open font,
 * the two must share cell size and character set: each position is matched by its byte or GB2312
 * code, and the source's dots are copied into this font's storage. From a font file, the file is
 * opened as a new font of this format and each glyph is drawn and placed in the cell on the
 * drawing's baseline. A note then names the source, the glyphs that were cut and the source's
 * warnings.
 */
#include "editor/glyph_fill.h"

#include "core/glyph_edit.h"
#include "core/shown_name.h"
#include "editor/font_drawing.h"
#include "glyphs/cell_placement.h"
#include "glyphs/glyph_source.h"
#include "glyphs/source_codes.h"

FillGlyphs fillFromDocument(const FontDocument& from, const FontFormat& into,
                            const std::vector<std::uint32_t>& indexes) {
    // When there is an error, glyphs stay empty, so callers get either the error or one entry per
    // index.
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
    // Single-byte positions match by code: index 3 of a font starting at 0x20 is byte 0x23, which
    // is then looked up in the source's range.
    for (const std::uint32_t index : indexes) {
        std::optional<std::uint32_t> there;
        if (into.characters == CharacterSet::SingleByte) {
            there = indexOfByte(source, into.firstCode + index);
        } else if (const std::optional<Gb2312Code> code = gb2312CodeOf(into, index)) {
            there = indexOfGb2312(source, code->row, code->cell);
        }
        // A glyph at source index n spans bytes n*size up to (n+1)*size, so the source's bytes
        // must reach (n+1)*size. With 32-byte glyphs and 64 bytes stored, index 1 is read and
        // index 2 gets no glyph.
        if (!there || std::uint64_t{*there + 1} * glyphBytes(source) > from.bytes.size()) {
            fill.glyphs.emplace_back();
            continue;
        }
        std::vector<std::uint8_t> glyph(glyphBytes(into), 0);
        // Dots are read in the source's storage and written in this font's, so the two cells need
        // only the same width and height.
        writeDots(into, dotsInFont(source, from.bytes, *there), glyph);
        fill.glyphs.emplace_back(std::move(glyph));
    }
    return fill;
}

FillGlyphs fillFromFontFile(const std::string& path, const FontFormat& into,
                            const std::vector<std::uint32_t>& indexes) {
    FillGlyphs fill;
    // Opened as a new font of this format is: the same strike or outlines, hinting and baseline as
    // karunel-fonts build, so a glyph filled in is the glyph built.
    auto opened = drawNewFonts({path}, describeFontFormat(into));
    if (const OpenFailure* failure = std::get_if<OpenFailure>(&opened)) {
        fill.error = failure->message;
        return fill;
    }
    const GlyphDrawing& drawing = std::get<std::vector<NewFont>>(opened).front().drawing;
    const GlyphSource& source = *drawing.source;
    // Counts the glyphs whose ink placeGlyphInCell reported as cut off; the count goes into the
    // note.
    std::size_t cut = 0;
    for (const std::uint32_t index : indexes) {
        std::optional<SourceGlyph> drawn;
        bool doubleWidth = false;
        // An index past the drawing's codes gets no glyph.
        if (index < drawing.codes.size())
            drawn = glyphForCell(source, drawing.codes[index], static_cast<int>(into.width), doubleWidth);
        // A glyph drawn across two cells would show half a character: left out, as the builder does.
        if (!drawn) {
            fill.glyphs.emplace_back();
            continue;
        }
        std::vector<std::uint8_t> glyph(glyphBytes(into), 0);
        if (placeGlyphInCell(*drawn, into, drawing.baseline, glyph)) ++cut;
        fill.glyphs.emplace_back(std::move(glyph));
    }
    // The note is the source's shown name and how it was drawn, then the cut count when it is not
    // zero, then each of the source's warnings, all joined by semicolons.
    fill.note = shownName(source.path) + ": " + source.drawnAs;
    if (cut != 0) fill.note += "; " + std::to_string(cut) + " glyph(s) had ink outside the cell, cut off";
    for (const std::string& warning : source.warnings) fill.note += "; " + warning;
    return fill;
}
