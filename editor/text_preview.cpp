/*
 * Lays a text's glyphs out in dots, draws them into a pixel target, and maps a pixel back to the
 * character under it. The layout is computed once, and both drawing and hit-testing read its
 * places. Both cut each glyph at the layout's width in the same way, so the region drawn is the
 * region that answers a click.
 */
#include "editor/text_preview.h"

#include <algorithm>
#include <iterator>

std::span<const PreviewColours> previewColourPresets() {
    // The array has static storage, so the returned span stays valid after the call.
    static constexpr PreviewColours kPresets[] = {
        {"Black on white", 0xFF000000, 0xFFFFFFFF},
        {"Blue LCD (white on blue)", 0xFFF4F8FF, 0xFF1C3FD0},
        {"Green LCD (black on green)", 0xFF1A2410, 0xFF9DC01C},
    };
    return kPresets;
}

TextPreviewLayout layoutTextPreview(const TextGlyphs& glyphs, const std::vector<const FontDocument*>& fonts,
                                    int wrapWidth) {
    TextPreviewLayout layout;
    int x = 0, lineTop = 0, lineHeight = 0;
    for (std::size_t i = 0; i < glyphs.characters.size(); ++i) {
        const TextGlyph& glyph = glyphs.characters[i];
        // Characters without a glyph get no place, so the character numbers in places can skip
        // values.
        if (!hasGlyph(glyph)) continue;
        const FontFormat& format = fonts.at(glyph.font)->format;
        const auto width = static_cast<int>(format.width), height = static_cast<int>(format.height);
        // A glyph that starts a line never wraps, so one wider than the panel sits alone on its
        // line. For example, with a panel 40 dots wide and 16-dot glyphs, x goes 0, 16, 32; then
        // 32 + 16 = 48 > 40, so the next glyph starts a new line.
        if (wrapWidth > 0 && x > 0 && x + width > wrapWidth) {
            lineTop += lineHeight;
            x = lineHeight = 0;
        }
        layout.places.push_back({i, x, lineTop, width, height});
        x += width;
        lineHeight = std::max(lineHeight, height);
        layout.width = std::max(layout.width, x);
    }
    layout.height = lineTop + lineHeight;
    // When wrapping, the width is the panel's even if every line is shorter.
    if (wrapWidth > 0) layout.width = wrapWidth;
    return layout;
}

void drawTextPreview(const TextPreviewLayout& layout, const TextGlyphs& glyphs,
                     const std::vector<const FontDocument*>& fonts, const TextPreviewStyle& style,
                     const PixelTarget& target) {
    fillPixels(target, 0, 0, target.width, target.height, style.paper);
    const int zoom = style.zoom;
    for (const PreviewPlace& place : layout.places) {
        const TextGlyph& glyph = glyphs.characters.at(place.character);
        const FontDocument& font = *fonts.at(glyph.font);
        const std::span<const std::uint8_t> bytes = documentGlyph(font, glyph.index);
        // A glyph with no bytes keeps its place but draws nothing.
        if (bytes.empty()) continue;
        const int across = std::min(place.width, layout.width - place.x);  // cut at the panel's edge
        for (int y = 0; y < place.height; ++y)
            for (int x = 0; x < across; ++x)
                if (dotAt(font.format, bytes, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
                    fillPixels(target, (place.x + x) * zoom, (place.y + y) * zoom, zoom, zoom, style.ink);
    }
}

std::optional<std::size_t> textPreviewCharacterAt(const TextPreviewLayout& layout, int zoom, int x, int y) {
    // A zoom below 1 would divide by zero or flip signs, so in that case no character is found.
    if (x < 0 || y < 0 || zoom < 1) return std::nullopt;
    // Pixels map to dots by integer division: at zoom 3, pixel (47, 5) is dot (15, 1).
    const int dotX = x / zoom, dotY = y / zoom;
    for (const PreviewPlace& place : layout.places)
        if (dotX >= place.x && dotX < std::min(place.x + place.width, layout.width) && dotY >= place.y &&
            dotY < place.y + place.height)
            return place.character;
    return std::nullopt;
}
