#include "karunel-export/drawn_font.h"

#include <memory>
#include <vector>

#include "glyphs/baseline_choice.h"
#include "glyphs/glyph_source.h"
#include "glyphs/source_codes.h"

DrawnFontOpening openDrawnFont(const std::string& path, const FontFormat& format) {
    const int pixels = static_cast<int>(format.height);
    SourceOpening opening = openGlyphSource(path, {0, hintsOutlines(Hinting::BySize, pixels), pixels, true});
    if (!opening.source) return {std::nullopt, opening.error};
    // Shared by the drawing function, which outlives this call.
    auto source = std::make_shared<const GlyphSource>(std::move(*opening.source));
    const BaselineChoice baseline = chooseBaseline(*source, format, kDefaultAsciiCharset);
    auto codes =
        std::make_shared<const std::vector<SourceCodes>>(sourceCodesOf(format, source->codes, kDefaultAsciiCharset));

    DrawnFont font;
    font.report = source->drawnAs + "; baseline on row " + std::to_string(baseline.row);
    font.draw = [source, codes, format, row = baseline.row](std::uint32_t index, std::span<std::uint8_t> cell) {
        if (index >= codes->size()) return;
        bool doubleWidth = false;
        if (const auto glyph = glyphForCell(*source, (*codes)[index], static_cast<int>(format.width), doubleWidth))
            placeGlyphInCell(*glyph, format, row, cell);
    };
    return {std::move(font), {}};
}
