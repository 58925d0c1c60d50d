#include "viewer/viewer_state.h"

#include "viewer/dialog_controls.h"

void startViewer(ViewerContext& viewer) {
    ViewerState& state = viewer.state;
    state.formats = FontFormats{viewer.fonts.asc16.format, viewer.fonts.chs16.format};
    state.chs16Max = maxIndex(viewer.fonts.chs16);
    state.asc16Max = maxIndex(viewer.fonts.asc16);
    state.currentMax = state.chs16Max;
    setFontLabelText(viewer.dialog, state.fontLabels.chs16);
    setScrollRange(viewer.dialog, state.currentMax);
    viewer.canvas = createGlyphCanvas(viewer.dialog);
}

void onCharFieldChanged(ViewerContext& viewer) {
    ViewerState& state = viewer.state;
    readCharField(viewer.dialog, state.charBuffer);
    const std::optional<GlyphCode> code = codeFromText(state.charBuffer, state.formats);
    if (!code) return;
    state.kind = code->kind;
    state.currentIndex = code->index;
    updateView(viewer);
}

namespace {

// The index a scroll action leads to, or the current one when the action does nothing.
// All comparisons are unsigned: an index above the last one (a typed code past the end of a short
// font) keeps counting up by line-right, while page-right pulls it back to the last index.
std::uint32_t scrolledIndex(const ViewerState& state, ScrollAction action, std::uint16_t position) {
    const std::uint32_t i = state.currentIndex;
    const std::uint32_t m = state.currentMax;
    const std::uint32_t s = state.pageStep;
    switch (action) {
        case ScrollAction::LineLeft:
            return i == 0 ? i : i - 1;
        case ScrollAction::LineRight:
            return i == m ? i : i + 1;
        case ScrollAction::PageLeft:
            return i > s ? i - s : 0;
        case ScrollAction::PageRight:
            return i == m ? i : (i + s > m || i + s < i ? m : i + s);
        case ScrollAction::ThumbPosition:
        case ScrollAction::ThumbTrack:
            return position;
        case ScrollAction::Other:
            return i;
    }
    return i;
}

bool scrollMoves(const ViewerState& state, ScrollAction action) {
    switch (action) {
        case ScrollAction::LineLeft:
        case ScrollAction::PageLeft:
            return state.currentIndex != 0;
        case ScrollAction::LineRight:
        case ScrollAction::PageRight:
            return state.currentIndex != state.currentMax;
        case ScrollAction::ThumbPosition:
        case ScrollAction::ThumbTrack:
            return true;
        case ScrollAction::Other:
            return false;
    }
    return false;
}

}  // namespace

void onScroll(ViewerContext& viewer, ScrollAction action, std::uint16_t position) {
    ViewerState& state = viewer.state;
    if (!scrollMoves(state, action)) return;
    const FontKind kind = state.kind;
    const std::uint32_t index = scrolledIndex(state, action, position);
    state.currentIndex = index;
    textFromIndex(kind, formatInForce(state), index, state.charBuffer);
    const CharBuffer shown = state.charBuffer;
    // Setting the text re-enters onCharFieldChanged before it returns. The field may give back
    // other bytes than were set (a lone lead byte and a space come back as "?"), so the scroll's
    // own result is put back before the view is brought into line.
    setCharFieldText(viewer.dialog, shown);
    state.kind = kind;
    state.currentIndex = index;
    state.charBuffer = shown;
    updateView(viewer);
}

void updateView(ViewerContext& viewer) {
    ViewerState& state = viewer.state;
    const bool chs16 = state.kind == FontKind::Chs16;
    state.currentMax = chs16 ? state.chs16Max : state.asc16Max;
    // Range first: a bar that keeps its thumb inside its range would otherwise leave the thumb at
    // the end of the previous font's range after a switch of font.
    setScrollRange(viewer.dialog, state.currentMax);
    setScrollPosition(viewer.dialog, state.currentIndex);

    const std::size_t digits =
        formatIndexField(state.currentIndex, state.indexLabel.data() + kIndexLabelPrefixLength, kIndexLabelNumberWidth);
    state.indexLabel[kIndexLabelPrefixLength + digits] = 0;
    setIndexLabelText(viewer.dialog, state.indexLabel.data());

    setFontLabelText(viewer.dialog, chs16 ? state.fontLabels.chs16 : state.fontLabels.asc16);
    const FontFile& font = chs16 ? viewer.fonts.chs16 : viewer.fonts.asc16;
    readGlyph(font, state.currentIndex, state.glyph);
    drawGlyph(viewer.canvas, font.format, std::span(state.glyph.data(), glyphBytes(font.format)));
}

std::size_t formatIndexField(std::uint32_t value, std::uint8_t* field, std::size_t width) {
    std::uint8_t digits[10];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<std::uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const std::size_t length = count > width ? count : width;
    for (std::size_t i = 0; i < length; ++i) {
        field[length - 1 - i] = i < count ? digits[i] : ' ';
    }
    return length;
}
