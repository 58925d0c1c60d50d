#pragma once
// The viewer: which glyph of which font is on show, the two ways to move it (typing, scrolling)
// and the update that brings the dialog's controls and the canvas into line after each move.

#include <array>
#include <cstdint>

#include "core/char_codes.h"
#include "core/font_files.h"
#include "core/user_texts.h"
#include "display/dialog_window.h"
#include "display/glyph_canvas.h"

// The index label's text: kIndexLabelPrefix, then the number right-aligned and at least 4 wide,
// and a terminator. The number follows the colon with no space of its own, so "序号:1410" (72
// pixels in a System font of 8 x 16 pixel cells) just fits the label.
inline constexpr std::size_t kIndexLabelPrefixLength = sizeof kIndexLabelPrefix - 1;
inline constexpr std::size_t kIndexLabelNumberWidth = 4;
using IndexLabelText = std::array<std::uint8_t, kIndexLabelPrefixLength + 10 + 1>;

// The index label as the dialog starts, kIndexLabelAtStart.
constexpr IndexLabelText indexLabelAtStart() {
    IndexLabelText text{};
    for (std::size_t i = 0; i + 1 < sizeof kIndexLabelAtStart; ++i)
        text[i] = static_cast<std::uint8_t>(kIndexLabelAtStart[i]);
    return text;
}

// The font label's text for each font (GB2312 bytes, terminated). The texts are the front-end's,
// and live as long as the viewer.
struct FontLabels {
    const char* asc16 = kAsc16FontLabel;
    const char* chs16 = kChs16FontLabel;
};

struct ViewerState {
    CharBuffer charBuffer{};
    std::uint32_t currentIndex = 0;
    std::uint32_t currentMax = 0;
    std::uint32_t asc16Max = 0;
    std::uint32_t chs16Max = 0;
    std::uint32_t pageStep = 16;
    FontFormats formats = kClassicFormats;  // the fonts', from startViewer on
    AnyGlyphBuffer glyph{};                 // the glyph on show, in the first glyphBytes of its format
    FontKind kind = FontKind::Chs16;
    IndexLabelText indexLabel = indexLabelAtStart();
    FontLabels fontLabels;
};

// Everything a move of the viewer touches. The shell owns one of each for the whole run.
struct ViewerContext {
    ViewerState& state;
    const FontPair& fonts;
    GlyphCanvas& canvas;
    DialogWindow* dialog;
};

enum class ScrollAction { LineLeft, LineRight, PageLeft, PageRight, ThumbPosition, ThumbTrack, Other };

// The format of the font in force.
inline const FontFormat& formatInForce(const ViewerState& state) {
    return state.kind == FontKind::Chs16 ? state.formats.chs16 : state.formats.asc16;
}

// The viewer's start, when the dialog is first shown and its controls exist: takes the fonts'
// formats and the last index of each font, shows chs16 as the font in force with its range, and makes the canvas into
// `viewer.canvas` (no glyph is read yet). Every front-end starts the viewer this way; what is its
// own (the icon, the field's limit) it does beside it.
void startViewer(ViewerContext& viewer);

// The field's text changed (typed, pasted or set by a scroll): reads it and shows its glyph.
// An emptied field leaves the view as it was.
void onCharFieldChanged(ViewerContext& viewer);

// The user worked the scroll bar; `position` comes with the two thumb actions.
void onScroll(ViewerContext& viewer, ScrollAction action, std::uint16_t position);

// Brings the scroll bar, both labels and the canvas into line with the state.
void updateView(ViewerContext& viewer);

// Writes `value` in decimal right-aligned into `field`, space-filled to `width` bytes; a longer
// number is written whole. The field is not terminated. Returns the number of bytes written.
std::size_t formatIndexField(std::uint32_t value, std::uint8_t* field, std::size_t width);
