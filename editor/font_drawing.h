#pragma once
// A new font drawn from a font file (TrueType, OpenType or a collection's face, PCF, BDF, Unifont's
// .hex) a glyph at a time: each glyph when it is first shown or used, the rest before a save, so a
// font of 7,445 large glyphs opens for the few that are looked at. Each glyph is drawn as
// `karunel-fonts build --hanzi-format F` (or --ascii-format) draws it: the strike of that size or
// the outlines, the baseline chooseBaseline gives, single bytes in code page 437; a document drawn
// whole has the bytes of the file build writes.
//
//   positions not drawn    paper in the document's bytes, `drawn` false, not in the history
//   positions drawn        the source's glyph placed in the bytes (then edited like any), `drawn` true

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "editor/font_document.h"
#include "glyphs/glyph_source.h"
#include "glyphs/source_codes.h"

// The font file a new font is drawn from, and how.
struct FontSourceRequest {
    std::string path;
    long face = 0;  // of a collection, 0 to kMaxFaceIndex
    Hinting hinting = Hinting::BySize;
};

// What draws a document's glyphs, and which it has drawn.
struct GlyphDrawing {
    std::shared_ptr<const GlyphSource> source;  // shared by the two files of a family
    std::vector<SourceCodes> codes;             // by position: what the source is asked for
    int baseline = 0;                           // the cell row every glyph stands on
    std::vector<bool> drawn;                    // by position
    std::uint32_t left = 0;                     // positions not drawn yet
};

// A new document, all paper and without a path, and what draws its glyphs.
struct NewFont {
    FontDocument document;
    GlyphDrawing drawing;
};

// The format a new font is drawn in: `sizeOrFormat` is a height in dots (the GB2312 preset of that
// height: 16 is chs16, 24 hzk24s) or a preset or descriptor. Returns the format and its name (a
// preset's, or the descriptor), or why there is none.
std::variant<FontDocument, std::string> newFontFormat(const std::string& sizeOrFormat);

// The heights `newFontFormat` takes, smallest first.
std::vector<int> newFontSizes();

// The new fonts `request`'s font draws in the format `sizeOrFormat` names: one, or two when its
// preset keeps the family's symbols in a file of their own (hzk24s, then hzk24t). Each is named as
// build names its file (the preset's name in upper case). Returns them, or why the font cannot be
// drawn (the format, or the font file: not there, not a font, no such face, no glyph at that size).
std::variant<std::vector<NewFont>, OpenFailure> drawNewFonts(const FontSourceRequest& request,
                                                             const std::string& sizeOrFormat);

// A new font of `format` named `name`, all paper, whose glyphs `source` draws standing on the cell
// row `baseline` (chooseBaseline's, as build chooses it).
NewFont newFontFrom(std::shared_ptr<const GlyphSource> source, const FontFormat& format, const std::string& name,
                    int baseline);

// Draws position `index` into `document` unless it is drawn already. Returns whether it drew it.
bool drawGlyph(GlyphDrawing& drawing, FontDocument& document, std::uint32_t index);
