/*
 * Opens a font by name or path at the format's height and returns a function that draws any
 * selected position's glyph into its cell. The opened source and the list of codes per position
 * are held by shared pointers that the function captures, so they stay alive as long as the
 * returned DrawnFont. The baseline row is chosen once and used for every glyph.
 */
#include "karunel-export/drawn_font.h"

#include <memory>
#include <vector>

#include "glyphs/baseline_choice.h"
#include "glyphs/glyph_source.h"
#include "glyphs/installed_font_faces.h"
#include "glyphs/source_codes.h"

DrawnFontOpening openDrawnFont(const std::string& font, const FontFormat& format) {
    const int pixels = static_cast<int>(format.height);
    const SourceFontChoice found = findSourceFont(font, pixels);
    // An empty path means no font was found, and its error goes back with no font.
    if (found.path.empty()) return {std::nullopt, found.error};
    SourceOpening opening = openGlyphSource(
        found.path, {found.faceIndex.value_or(0), hintsOutlines(Hinting::BySize, pixels), pixels, true});
    if (!opening.source) return {std::nullopt, opening.error};
    // Shared by the drawing function, which outlives this call.
    auto source = std::make_shared<const GlyphSource>(std::move(*opening.source));
    const BaselineChoice baseline = chooseBaseline(*source, format, kDefaultAsciiCharset);
    auto codes =
        std::make_shared<const std::vector<SourceCodes>>(sourceCodesOf(format, source->codes, kDefaultAsciiCharset));

    DrawnFont drawn;
    drawn.path = found.path;
    drawn.report = source->drawnAs + "; baseline on row " + std::to_string(baseline.row);
    drawn.draw = [source, codes, format, row = baseline.row](std::uint32_t index, std::span<std::uint8_t> cell) {
        // A position past the code list leaves the cell as it came, all zero.
        if (index >= codes->size()) return;
        bool doubleWidth = false;
        if (const auto glyph = glyphForCell(*source, (*codes)[index], static_cast<int>(format.width), doubleWidth))
            placeGlyphInCell(*glyph, format, row, cell);
    };
    return {std::move(drawn), {}};
}
