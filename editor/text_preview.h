#pragma once
// The text's glyphs as the display shows them: side by side in one row, or wrapped at the panel's
// width, in the panel's ink and paper, each dot `zoom` x `zoom` pixels, drawn into 32-bit pixels
// (display/pixel_target.h) for a front-end to copy. Characters with no glyph take no room.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "display/pixel_target.h"
#include "editor/edit_text.h"

// A display's colours, 0xAARRGGBB.
struct PreviewColours {
    const char* name;
    std::uint32_t ink;
    std::uint32_t paper;
};

// The displays people have: black on white, a blue-white LCD (white ink on blue), black on a
// green LCD. The first is the default.
std::span<const PreviewColours> previewColourPresets();

// How the preview is drawn.
struct TextPreviewStyle {
    int zoom = 1;  // pixels a dot, across and down
    std::uint32_t ink = 0xFF000000;
    std::uint32_t paper = 0xFFFFFFFF;
};

// Where a glyph of the text lies in the preview, in dots.
struct PreviewPlace {
    std::size_t character;  // its number in TextGlyphs::characters
    int x, y, width, height;
};

// The glyphs' places and the preview's size, in dots: the panel's width when wrapped, else the
// row's; the lines' heights added up.
struct TextPreviewLayout {
    std::vector<PreviewPlace> places;
    int width = 0;
    int height = 0;
};

// Lays the glyphs of `glyphs` (found in `fonts`) out: side by side, a line starting afresh where
// the next glyph would pass `wrapWidth` (0: never). A glyph wider than the panel has a line of its
// own, cut at its edge; each line is as high as its tallest glyph.
TextPreviewLayout layoutTextPreview(const TextGlyphs& glyphs, const std::vector<const FontDocument*>& fonts,
                                    int wrapWidth);

// Draws the preview into `target`: paper over the whole target, each glyph's ink dots from the
// fonts' bytes as they are now (edits included), nothing past the layout's width.
void drawTextPreview(const TextPreviewLayout& layout, const TextGlyphs& glyphs,
                     const std::vector<const FontDocument*>& fonts, const TextPreviewStyle& style,
                     const PixelTarget& target);

// The character (its number in TextGlyphs::characters) whose glyph is under pixel (`x`, `y`) of a
// preview drawn at `zoom`, if any.
std::optional<std::size_t> textPreviewCharacterAt(const TextPreviewLayout& layout, int zoom, int x, int y);
