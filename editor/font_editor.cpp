/*
 * Turns plain key and pointer values from a front-end into changes of one open font: the current
 * glyph, the selection, the grid's scroll and zoom, and the glyph bytes themselves. Every byte
 * change goes through changeGlyphs or a dot stroke into the history by recordStep, wrapped in
 * keepingCleanState so cleanChanged fires only when the modified state flips. A new font's glyphs
 * are drawn lazily, so each path that shows or reads a glyph calls drawGlyphs first. A dot stroke
 * needs the order dotPress, any dotPointerMove calls, then dotRelease, sharing its state in
 * editor.stroke.
 */
#include "editor/font_editor.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "editor/font_drawing.h"

namespace {

// Side of a dot in pixels that the dot editor asks for; dotEditorPreferredSize halves it for
// glyphs wider than 32 dots.
constexpr int kPreferredDot = 16;

// An unset std::function would throw when called, so a front-end may leave any notice empty.
void tell(const std::function<void()>& notice) {
    if (notice) notice();
}

// Runs `change` and tells the front-end when the modified state moved.
template <typename Change>
auto keepingCleanState(FontEditor& editor, Change change) {
    // Compares isClean before and after, so an undo that returns to the saved state or a first
    // edit after a save each fire cleanChanged once; the change's result is passed through so
    // undoEdit can use its optional.
    const bool wasClean = isClean(editor.history);
    auto result = change();
    if (isClean(editor.history) != wasClean) tell(editor.notices.cleanChanged);
    return result;
}

// Read-only view of one glyph's bytes; currentDotInk treats an empty view as paper.
std::span<const std::uint8_t> glyphBytesAt(const FontEditor& editor, std::uint32_t index) {
    return documentGlyph(editor.document, index);
}

// Scrolls as little as needed to bring a cell into view, with the grid line beside it;
// scrollGridTo clamps the result to the scroll ranges.
void ensureGridVisible(FontEditor& editor, std::uint32_t index) {
    const Rect cell = gridCellRect(editor, index);
    GridView& view = editor.grid;
    int x = view.scrollX, y = view.scrollY;
    const int width = cell.right - cell.left, height = cell.bottom - cell.top;
    // cell.left is already in viewport pixels, so -5 scrolls back by 6 and leaves the cell at
    // pixel 1 with its line at pixel 0.
    if (cell.left < 0) x += cell.left - 1;
    // Right is exclusive: viewport 100 wide and cell.right 107 scrolls on by 8, showing the line
    // after the cell at pixel 99. A cell wider than the viewport is only aligned by its left edge.
    if (cell.right > view.width && width < view.width) x += cell.right - view.width + 1;
    if (cell.top < 0) y += cell.top - 1;
    if (cell.bottom > view.height && height < view.height) y += cell.bottom - view.height + 1;
    scrollGridTo(editor, x, y);
}

// Makes `index` current, in view, shown in the dot editor with the cursor on its top-left dot.
void setCurrent(FontEditor& editor, std::uint32_t index) {
    // Draws the glyph first so a new font's glyph is not shown blank; the notices go out only
    // after current, cursor and scroll are all set.
    drawGlyphs(editor, std::span(&index, 1));
    editor.current = index;
    editor.dotCursor = {};
    ensureGridVisible(editor, index);
    tell(editor.notices.currentChanged);
    tell(editor.notices.viewChanged);
}

// Callers check that index is below positions before calling.
void selectOnly(FontEditor& editor, std::uint32_t index) {
    std::fill(editor.selected.begin(), editor.selected.end(), 0);
    editor.selected[index] = 1;
}

// Inclusive range in index order, or a rectangle of grid cells. With 16 columns, from 17 to 50
// selects 17 to 50 in a line, but only 17, 18, 33, 34, 49 and 50 as a rectangle.
void selectBetween(FontEditor& editor, std::uint32_t from, std::uint32_t to, bool asRectangle) {
    std::fill(editor.selected.begin(), editor.selected.end(), 0);
    if (!asRectangle) {
        // The +1 makes the later end inclusive.
        std::fill(editor.selected.begin() + std::min(from, to), editor.selected.begin() + std::max(from, to) + 1, 1);
        return;
    }
    const std::uint32_t columns = editor.shape.columns;
    const std::uint32_t left = std::min(from % columns, to % columns), right = std::max(from % columns, to % columns);
    const std::uint32_t top = std::min(from / columns, to / columns), bottom = std::max(from / columns, to / columns);
    for (std::uint32_t row = top; row <= bottom; ++row)
        for (std::uint32_t column = left; column <= right; ++column)
            if (row * columns + column < editor.positions) editor.selected[row * columns + column] = 1;
}

// Works in 64 bits so negative steps and End's step of positions clamp instead of wrapping:
// current 3 with step -16 lands on 0.
void moveCurrent(FontEditor& editor, std::int64_t step, bool extend) {
    const std::int64_t target =
        std::clamp<std::int64_t>(std::int64_t{editor.current} + step, 0, std::int64_t{editor.positions} - 1);
    const auto index = static_cast<std::uint32_t>(target);
    // Shift keeps the anchor and selects anchor to target; a plain move carries the anchor along.
    if (extend) {
        selectBetween(editor, editor.anchor, index, false);
    } else {
        editor.anchor = index;
        selectOnly(editor, index);
    }
    setCurrent(editor, index);
}

// After the bytes of `indexes` changed: an undo or a redo shows the glyph it changed.
void glyphsChanged(FontEditor& editor, const std::vector<std::uint32_t>& indexes) {
    // Stays on the current glyph when it was among those changed; otherwise jumps to the last one
    // changed. An empty list moves nothing.
    if (!indexes.empty() && std::find(indexes.begin(), indexes.end(), editor.current) == indexes.end())
        goToGlyph(editor, indexes.back());
    tell(editor.notices.viewChanged);
}

}  // namespace

// Glyph 0 starts current and selected, the anchor at 0 and the history untouched; no drawing is
// set, so every draw call does nothing for a font read from a file.
FontEditor makeFontEditor(FontDocument document) {
    FontEditor editor;
    editor.document = std::move(document);
    const FontFormat& format = editor.document.format;
    editor.shape = gridShapeOf(format);
    editor.positions = positionCount(format);
    editor.selected.assign(editor.positions, 0);
    editor.unassigned.resize(editor.positions);
    // One flag per position, filled from isUnassignedGb2312 for the document's format.
    for (std::uint32_t i = 0; i < editor.positions; ++i) editor.unassigned[i] = isUnassignedGb2312(format, i);
    // Guards a format with no positions, whose selection vector is empty.
    if (editor.positions > 0) editor.selected[0] = 1;
    return editor;
}

FontEditor makeNewFontEditor(NewFont font) {
    FontEditor editor = makeFontEditor(std::move(font.document));
    editor.drawing = std::make_shared<GlyphDrawing>(std::move(font.drawing));
    editor.history.clean.reset();  // nothing on disk has this font yet
    const std::uint32_t first = 0;
    // The dot editor shows glyph 0 straight away, and nothing calls setCurrent for it, so it is
    // drawn here.
    drawGlyphs(editor, std::span(&first, 1));
    return editor;
}

void drawGlyphs(FontEditor& editor, std::span<const std::uint32_t> indexes) {
    // Stops early when nothing is left to draw, without one call per index.
    if (!editor.drawing || editor.drawing->left == 0) return;
    for (const std::uint32_t index : indexes) drawGlyph(*editor.drawing, editor.document, index);
}

void drawGridGlyphs(FontEditor& editor, Rect area) {
    if (!editor.drawing || editor.drawing->left == 0 || area.right <= area.left || area.bottom <= area.top) return;
    // Maps a viewport pixel to its row or column, clamped to the grid; pixels left of or above the
    // grid map to 0.
    const auto cellOf = [](int pixel, int scroll, int pitch, std::uint32_t count) {
        return std::clamp(std::max(0, pixel + scroll) / pitch, 0, static_cast<int>(count) - 1);
    };
    const int pitchX = gridPitchX(editor), pitchY = gridPitchY(editor);
    const int left = cellOf(area.left, editor.grid.scrollX, pitchX, editor.shape.columns);
    // Right and bottom are exclusive, hence -1: with pitch 33 and no scroll, pixels 40 to 99 cover
    // columns 1 to 3.
    const int right = cellOf(area.right - 1, editor.grid.scrollX, pitchX, editor.shape.columns);
    const int top = cellOf(area.top, editor.grid.scrollY, pitchY, editor.shape.rows);
    const int bottom = cellOf(area.bottom - 1, editor.grid.scrollY, pitchY, editor.shape.rows);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            drawGlyph(*editor.drawing, editor.document,
                      static_cast<std::uint32_t>(row) * editor.shape.columns + static_cast<std::uint32_t>(column));
}

std::uint32_t glyphsLeftToDraw(const FontEditor& editor) { return editor.drawing ? editor.drawing->left : 0; }

std::uint32_t glyphsDrawn(const FontEditor& editor) {
    // drawn has one entry per glyph, so its size less those left is the number drawn.
    return editor.drawing ? static_cast<std::uint32_t>(editor.drawing->drawn.size()) - editor.drawing->left : 0;
}

bool drawAllGlyphs(FontEditor& editor, const std::function<bool(std::uint32_t done, std::uint32_t total)>& progress) {
    constexpr std::uint32_t kGlyphsBetweenReports = 64;
    // The total is taken before drawing, so progress reports count against what was left at the
    // start.
    const std::uint32_t total = glyphsLeftToDraw(editor);
    std::uint32_t done = 0;
    // drawing is checked on every pass, so a font read from a file runs no pass and returns true.
    for (std::uint32_t index = 0; editor.drawing && index < editor.drawing->drawn.size(); ++index) {
        // Counts only the calls for which drawGlyph returns true; other indexes add nothing to
        // done.
        if (!drawGlyph(*editor.drawing, editor.document, index)) continue;
        // A false from progress stops here with the rest still undrawn, to be drawn later or on a
        // later call.
        if (++done % kGlyphsBetweenReports == 0 && progress && !progress(done, total)) return false;
    }
    // A closing report of total of total, skipped when there was nothing to draw.
    if (progress && total > 0) progress(total, total);
    return true;
}

void markSaved(FontEditor& editor) {
    // The lambda's true only gives keepingCleanState a value to return.
    keepingCleanState(editor, [&] {
        markClean(editor.history);
        return true;
    });
}

void goToGlyph(FontEditor& editor, std::uint32_t index) {
    // Out-of-range positions are ignored, with no notice sent.
    if (index >= editor.positions) return;
    editor.anchor = index;
    selectOnly(editor, index);
    setCurrent(editor, index);
}

bool goToText(FontEditor& editor, std::string_view text) {
    const std::optional<std::uint32_t> index = positionFromText(editor.document.format, text);
    if (index) goToGlyph(editor, *index);
    return index.has_value();
}

// Walks positions in order, so the result is ascending whatever order they were selected in.
std::vector<std::uint32_t> selectedGlyphs(const FontEditor& editor) {
    std::vector<std::uint32_t> indexes;
    for (std::uint32_t i = 0; i < editor.positions; ++i)
        if (editor.selected[i]) indexes.push_back(i);
    return indexes;
}

void selectAllGlyphs(FontEditor& editor) {
    // Current and anchor stay as they were; only the view is told.
    std::fill(editor.selected.begin(), editor.selected.end(), 1);
    tell(editor.notices.viewChanged);
}

void selectGlyphs(FontEditor& editor, const std::vector<std::uint32_t>& indexes) {
    std::vector<std::uint32_t> inFont;
    // Keeps the given order, so the first position still in the font, not the lowest, becomes
    // anchor and current.
    std::copy_if(indexes.begin(), indexes.end(), std::back_inserter(inFont),
                 [&](std::uint32_t index) { return index < editor.positions; });
    if (inFont.empty()) return;
    std::fill(editor.selected.begin(), editor.selected.end(), 0);
    for (const std::uint32_t index : inFont) editor.selected[index] = 1;
    editor.anchor = inFont.front();
    setCurrent(editor, inFont.front());
}

bool changeGlyphs(FontEditor& editor, const std::string& name, const std::vector<std::uint32_t>& indexes,
                  const GlyphChange& change) {
    // Draws first so change sees a new font's real dots and the before bytes match them.
    drawGlyphs(editor, indexes);
    FontDocument& document = editor.document;
    EditStep step{name, {}, document.bytes.size(), 0};
    for (const std::uint32_t index : indexes) {
        // change works on a copy; a glyph goes into the step only when its bytes end up different.
        std::vector<std::uint8_t> before = glyphCopyInFont(document.format, document.bytes, index);
        std::vector<std::uint8_t> after = before;
        change(index, after);
        if (after != before) step.glyphs.push_back({index, std::move(before), std::move(after)});
    }
    if (step.glyphs.empty()) return false;
    // The document is written only after every glyph was compared, so it is left untouched when
    // nothing changed.
    for (const GlyphChangeBytes& glyph : step.glyphs) {
        const std::span<std::uint8_t> bytes = glyphInFont(document.format, document.bytes, glyph.index);
        std::copy(glyph.after.begin(), glyph.after.end(), bytes.begin());
    }
    // The byte count after the writes goes into the step beside the count taken before any of
    // them.
    step.sizeAfter = document.bytes.size();
    keepingCleanState(editor, [&] {
        recordStep(editor.history, std::move(step));
        return true;
    });
    tell(editor.notices.viewChanged);
    return true;
}

void toggleDotAtCursor(FontEditor& editor) {
    const EditPoint cursor = editor.dotCursor;
    // The cursor is copied before the change, and the glyph index argument is unused since only
    // the current glyph is passed.
    changeGlyphs(editor, "Toggle dot", {editor.current}, [&](std::uint32_t, std::span<std::uint8_t> glyph) {
        toggleDot(editor.document.format, glyph, static_cast<std::uint32_t>(cursor.x),
                  static_cast<std::uint32_t>(cursor.y));
    });
}

bool undoEdit(FontEditor& editor) {
    // undoStep yields the changed indexes, or nothing when there is no step to undo.
    const auto changed = keepingCleanState(editor, [&] { return undoStep(editor.history, editor.document); });
    if (changed) glyphsChanged(editor, *changed);
    return changed.has_value();
}

bool redoEdit(FontEditor& editor) {
    const auto changed = keepingCleanState(editor, [&] { return redoStep(editor.history, editor.document); });
    if (changed) glyphsChanged(editor, *changed);
    return changed.has_value();
}

CopiedGlyphs copySelectedGlyphs(FontEditor& editor) {
    const FontFormat& format = editor.document.format;
    // Keeps the cell size so pasteGlyphs can refuse glyphs of another size.
    CopiedGlyphs copied{format.width, format.height, {}};
    const std::vector<std::uint32_t> indexes = selectedGlyphs(editor);
    // Draws the selection first so copying a new font's undrawn glyphs does not copy blanks.
    drawGlyphs(editor, indexes);
    for (const std::uint32_t index : indexes) copied.glyphs.push_back(dotsInFont(format, editor.document.bytes, index));
    return copied;
}

std::string pasteGlyphs(FontEditor& editor, const CopiedGlyphs& copied) {
    const FontFormat& format = editor.document.format;
    // A size mismatch returns the message and changes nothing; an empty result means sizes
    // matched, even when no byte changed.
    if (copied.width != format.width || copied.height != format.height) {
        const auto cell = [](std::uint32_t width, std::uint32_t height) {
            return std::to_string(width) + "×" + std::to_string(height);
        };
        return "The glyphs copied are " + cell(copied.width, copied.height) + " dots; this font's are " +
               cell(format.width, format.height) + ". A glyph is pasted only into a font of its size.";
    }
    const std::uint32_t first = editor.current;
    std::vector<std::uint32_t> indexes;
    // Pastes onto consecutive positions from the current one and stops at the font's end: 5 glyphs
    // with current at positions - 2 paste only 2.
    for (std::uint32_t i = 0; i < copied.glyphs.size() && first + i < editor.positions; ++i)
        indexes.push_back(first + i);
    changeGlyphs(editor, "Paste", indexes, [&](std::uint32_t index, std::span<std::uint8_t> glyph) {
        // index - first maps each target position back to its copied glyph.
        writeDots(format, copied.glyphs[index - first], glyph);
    });
    return {};
}

int gridPitchX(const FontEditor& editor) {
    // Cell width plus a one-pixel grid line: 16 dots at zoom 2 gives 33.
    return static_cast<int>(editor.document.format.width) * editor.grid.zoom + 1;
}
int gridPitchY(const FontEditor& editor) {
    return static_cast<int>(editor.document.format.height) * editor.grid.zoom + 1;
}

Rect gridCellRect(const FontEditor& editor, std::uint32_t index) {
    // Viewport coordinates: the +1 skips the line before the cell and right and bottom are
    // exclusive. Column 2 with pitch 33 and scrollX 10 gives left 57 and right 89.
    const int column = static_cast<int>(index % editor.shape.columns),
              row = static_cast<int>(index / editor.shape.columns);
    const int left = column * gridPitchX(editor) + 1 - editor.grid.scrollX;
    const int top = row * gridPitchY(editor) + 1 - editor.grid.scrollY;
    return {left, top, left + gridPitchX(editor) - 1, top + gridPitchY(editor) - 1};
}

std::optional<std::uint32_t> gridIndexAt(const FontEditor& editor, int x, int y) {
    // Converts to whole-grid pixels; a pixel on a cell's leading grid line maps to that cell.
    x += editor.grid.scrollX;
    y += editor.grid.scrollY;
    if (x < 0 || y < 0) return std::nullopt;
    const auto column = static_cast<std::uint32_t>(x / gridPitchX(editor));
    const auto row = static_cast<std::uint32_t>(y / gridPitchY(editor));
    // Pixels past the last row or column, or a missing cell of a partial last row, give nothing.
    if (column >= editor.shape.columns || row >= editor.shape.rows) return std::nullopt;
    const std::uint32_t index = row * editor.shape.columns + column;
    return index < editor.positions ? std::optional(index) : std::nullopt;
}

GridScrollRanges gridScrollRanges(const FontEditor& editor) {
    const GridView& view = editor.grid;
    // The +1 is the closing grid line: 16 columns of pitch 33 span 529 pixels, so a 400-pixel
    // viewport scrolls at most 129.
    const int width = static_cast<int>(editor.shape.columns) * gridPitchX(editor) + 1;
    const int height = static_cast<int>(editor.shape.rows) * gridPitchY(editor) + 1;
    return {std::max(0, width - view.width),
            std::max(0, height - view.height),
            view.width,
            view.height,
            gridPitchX(editor),
            gridPitchY(editor)};
}

void setGridViewSize(FontEditor& editor, int width, int height) {
    editor.grid.width = width;
    editor.grid.height = height;
    // Re-clamps the current offsets, since a larger viewport lowers the largest scroll.
    scrollGridTo(editor, editor.grid.scrollX, editor.grid.scrollY);
}

void scrollGridTo(FontEditor& editor, int x, int y) {
    const GridScrollRanges ranges = gridScrollRanges(editor);
    editor.grid.scrollX = std::clamp(x, 0, ranges.maxX);
    editor.grid.scrollY = std::clamp(y, 0, ranges.maxY);
}

void setGridZoom(FontEditor& editor, int zoom) {
    zoom = std::clamp(zoom, 1, kMostGridZoom);
    // An unchanged zoom sends no notice and leaves the scroll alone.
    if (zoom == editor.grid.zoom) return;
    editor.grid.zoom = zoom;
    // Scroll offsets stay in pixels, so they are clamped to the new ranges first;
    // ensureGridVisible then uses the new pitch to bring the current glyph back.
    scrollGridTo(editor, editor.grid.scrollX, editor.grid.scrollY);
    ensureGridVisible(editor, editor.current);
    tell(editor.notices.viewChanged);
}

bool gridKey(FontEditor& editor, EditKey key, EditModifiers modifiers, bool& activated) {
    activated = false;
    const bool extend = modifiers.shift;
    const std::int64_t columns = editor.shape.columns;
    // A page is the whole rows that fit, at least one, times the columns: height 200 with pitch 33
    // and 16 columns gives 96 positions.
    const std::int64_t page = std::max<std::int64_t>(1, editor.grid.height / gridPitchY(editor)) * columns;
    switch (key) {
        case EditKey::Left:
            return moveCurrent(editor, -1, extend), true;
        case EditKey::Right:
            return moveCurrent(editor, 1, extend), true;
        case EditKey::Up:
            return moveCurrent(editor, -columns, extend), true;
        case EditKey::Down:
            return moveCurrent(editor, columns, extend), true;
        case EditKey::PageUp:
            return moveCurrent(editor, -page, extend), true;
        case EditKey::PageDown:
            return moveCurrent(editor, page, extend), true;
        case EditKey::Home:
            // A step of minus current lands on 0; End's step of positions is clamped by
            // moveCurrent to the last position.
            return moveCurrent(editor, -std::int64_t{editor.current}, extend), true;
        case EditKey::End:
            return moveCurrent(editor, std::int64_t{editor.positions}, extend), true;
        case EditKey::Enter:
            // Enter moves nothing; the caller acts on activated.
            activated = true;
            return true;
        case EditKey::Other:
            break;
    }
    return false;
}

void gridPress(FontEditor& editor, int x, int y, EditModifiers modifiers) {
    const std::optional<std::uint32_t> index = gridIndexAt(editor, x, y);
    if (!index) return;
    // Cleared first so only a plain press starts a drag; a press outside the grid returns earlier
    // and leaves it as it was.
    editor.dragStart.reset();
    if (modifiers.control) {
        // Ctrl flips just this glyph and moves the anchor, but the glyph becomes current even when
        // flipped off.
        editor.selected[*index] = editor.selected[*index] ? 0 : 1;
        editor.anchor = *index;
    } else if (modifiers.shift) {
        // Shift leaves the anchor where it was, so repeated Shift clicks all measure from it.
        selectBetween(editor, editor.anchor, *index, false);
    } else {
        editor.anchor = *index;
        editor.dragStart = *index;
        selectOnly(editor, *index);
    }
    setCurrent(editor, *index);
}

std::optional<std::uint32_t> gridPointerMove(FontEditor& editor, int x, int y, bool leftHeld) {
    const std::optional<std::uint32_t> index = gridIndexAt(editor, x, y);
    if (!index) return std::nullopt;
    // With a drag and the button held, the rectangle is redrawn only when the pointer reaches a
    // cell other than the current one, which setCurrent updates.
    if (editor.dragStart && leftHeld) {
        if (*index != editor.current) {
            selectBetween(editor, *editor.dragStart, *index, true);
            setCurrent(editor, *index);
        }
        return std::nullopt;
    }
    // Without a held button a stale dragStart does not count, and the position is returned for
    // hover.
    return index;
}

void gridRelease(FontEditor& editor) { editor.dragStart.reset(); }

std::vector<GridLabel> gridRowLabels(const FontEditor& editor, int width, int height, int textHeight) {
    std::vector<GridLabel> labels;
    const int pitch = gridPitchY(editor);
    // Starting at -textHeight lets the first visible row always get a label.
    int lastBottom = -textHeight;
    // The first row is the one the scroll cuts into, partly above the strip.
    for (auto row = static_cast<std::uint32_t>(editor.grid.scrollY / pitch); row < editor.shape.rows; ++row) {
        const int top = static_cast<int>(row) * pitch + 1 - editor.grid.scrollY;
        if (top >= height) break;
        if (top < lastBottom) continue;  // no room at this zoom: every other label
        labels.push_back(
            {rowLabel(editor.document.format, row), {0, top, width - 4, top + std::max(pitch - 1, textHeight)}});
        lastBottom = top + textHeight;
    }
    return labels;
}

std::vector<GridLabel> gridColumnLabels(const FontEditor& editor, int width, int height,
                                        const std::function<int(const std::string&)>& textWidth) {
    std::vector<GridLabel> labels;
    const int pitch = gridPitchX(editor);
    // Starts far to the left so the first visible column always gets a label.
    int lastRight = -1000;
    for (auto column = static_cast<std::uint32_t>(editor.grid.scrollX / pitch); column < editor.shape.columns;
         ++column) {
        const int left = static_cast<int>(column) * pitch + 1 - editor.grid.scrollX;
        if (left >= width) break;
        std::string text = columnLabel(editor.document.format, column);
        // The +2 pads the measured text; a label overlapping the previous one is skipped, so
        // narrow cells get every second or third label.
        const int labelWidth = textWidth(text) + 2;
        if (left < lastRight) continue;
        // The box is at least one pitch wide.
        labels.push_back({std::move(text), {left, 0, left + std::max(labelWidth, pitch), height}});
        lastRight = left + labelWidth;
    }
    return labels;
}

EditPoint dotEditorPreferredSize(const FontFormat& format) {
    const int dot = format.width > 32 ? kPreferredDot / 2 : kPreferredDot;
    // The +1 is the closing line: 16×16 dots ask for 257×257, and a 48-dot width halves the dot to
    // 8 for 385 across.
    return {static_cast<int>(format.width) * dot + 1, static_cast<int>(format.height) * dot + 1};
}

EditPoint dotEditorLeastSize(const FontFormat& format) {
    // Four pixels a dot is the least size.
    return {static_cast<int>(format.width) * 4 + 1, static_cast<int>(format.height) * 4 + 1};
}

int dotSize(const FontEditor& editor) {
    const FontFormat& format = editor.document.format;
    // The largest whole square that fits both ways after one pixel is kept back, never below 1: a
    // 300×200 view of a 16×16 glyph gives min(18, 12) = 12.
    return std::max(1, std::min((editor.dotViewWidth - 1) / static_cast<int>(format.width),
                                (editor.dotViewHeight - 1) / static_cast<int>(format.height)));
}

EditPoint dotOrigin(const FontEditor& editor) {
    // The spare width is split evenly: 300 - 12×16 = 108, so dot (0, 0) starts at x 54.
    return {(editor.dotViewWidth - dotSize(editor) * static_cast<int>(editor.document.format.width)) / 2, 0};
}

Rect dotRect(const FontEditor& editor, int x, int y) {
    const int dot = dotSize(editor);
    const EditPoint origin = dotOrigin(editor);
    // Right and bottom are exclusive: each equals the start of the next dot.
    return {origin.x + x * dot, origin.y + y * dot, origin.x + (x + 1) * dot, origin.y + (y + 1) * dot};
}

std::optional<EditPoint> dotUnder(const FontEditor& editor, int x, int y) {
    const EditPoint origin = dotOrigin(editor);
    const int dot = dotSize(editor);
    // Checked before dividing, since integer division rounds toward zero and would map offsets
    // just left of or above the origin to dot 0.
    if (x < origin.x || y < origin.y) return std::nullopt;
    const EditPoint at{(x - origin.x) / dot, (y - origin.y) / dot};
    const FontFormat& format = editor.document.format;
    // Pixels past the last dot's edge, such as the leftover right of a centred glyph, give
    // nothing.
    if (at.x >= static_cast<int>(format.width) || at.y >= static_cast<int>(format.height)) return std::nullopt;
    return at;
}

bool currentDotInk(const FontEditor& editor, int x, int y) {
    const std::span<const std::uint8_t> glyph = glyphBytesAt(editor, editor.current);
    if (glyph.empty()) return false;
    return dotAt(editor.document.format, glyph, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

bool dotKey(FontEditor& editor, EditKey key, EditModifiers modifiers) {
    // Rightmost and lowest dot, the bounds the cursor is clamped to.
    const int right = static_cast<int>(editor.document.format.width) - 1;
    const int bottom = static_cast<int>(editor.document.format.height) - 1;
    EditPoint moved = editor.dotCursor;
    switch (key) {
        case EditKey::Left:
            moved.x = std::max(0, moved.x - 1);
            break;
        case EditKey::Right:
            moved.x = std::min(right, moved.x + 1);
            break;
        case EditKey::Up:
            moved.y = std::max(0, moved.y - 1);
            break;
        case EditKey::Down:
            moved.y = std::min(bottom, moved.y + 1);
            break;
        case EditKey::Home:
            moved.x = 0;
            break;
        case EditKey::End:
            moved.x = right;
            break;
        case EditKey::PageUp:
        case EditKey::PageDown: {
            const std::int64_t target = std::int64_t{editor.current} + (key == EditKey::PageUp ? -1 : 1);
            // Runs whatever the modifiers; at the first or last position it moves nothing but
            // still claims the key. goToGlyph resets the dot cursor through setCurrent.
            if (target >= 0 && target < editor.positions) goToGlyph(editor, static_cast<std::uint32_t>(target));
            return true;
        }
        case EditKey::Enter:
        case EditKey::Other:
            return false;
    }
    // A cursor move with Ctrl or Alt is left to the front-end, and the cursor stays put.
    if (modifiers.control || modifiers.alt) return false;
    editor.dotCursor = moved;
    tell(editor.notices.viewChanged);
    return true;
}

void dotPress(FontEditor& editor, int x, int y) {
    const std::optional<EditPoint> dot = dotUnder(editor, x, y);
    if (!dot) return;
    FontDocument& document = editor.document;
    DotStroke& stroke = editor.stroke;
    // The stroke's ink is the opposite of the pressed dot, so pressing paper draws and pressing
    // ink erases. It records the glyph index, so moves keep editing that glyph, plus its bytes and
    // the font size before any write.
    stroke = {true,
              !currentDotInk(editor, dot->x, dot->y),
              editor.current,
              *dot,
              glyphCopyInFont(document.format, document.bytes, editor.current),
              document.bytes.size()};
    editor.dotCursor = *dot;
    // Writes straight into the document; nothing enters the history until dotRelease.
    setDot(document.format, glyphInFont(document.format, document.bytes, stroke.glyph),
           static_cast<std::uint32_t>(dot->x), static_cast<std::uint32_t>(dot->y), stroke.ink);
    tell(editor.notices.viewChanged);
}

void dotPointerMove(FontEditor& editor, int x, int y) {
    DotStroke& stroke = editor.stroke;
    // Moves without a press, or after the release, are ignored.
    if (!stroke.active) return;
    const std::optional<EditPoint> dot = dotUnder(editor, x, y);
    // A move off the glyph leaves last as it was, so returning inside draws a line from the last
    // dot drawn.
    if (!dot || *dot == stroke.last) return;
    FontDocument& document = editor.document;
    const std::span<std::uint8_t> glyph = glyphInFont(document.format, document.bytes, stroke.glyph);
    // A fast drag skips dots between two moves: the line from the last dot fills them (Bresenham's).
    const int dx = std::abs(dot->x - stroke.last.x), dy = -std::abs(dot->y - stroke.last.y);
    const int stepX = stroke.last.x < dot->x ? 1 : -1, stepY = stroke.last.y < dot->y ? 1 : -1;
    EditPoint at = stroke.last;
    // Both ends are set, the first again. From (0,0) to (3,1): dx 3, dy -1, error 2, giving dots
    // (0,0), (1,0), (2,1), (3,1).
    for (int error = dx + dy;;) {
        setDot(document.format, glyph, static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y), stroke.ink);
        if (at == *dot) break;
        const int twice = 2 * error;
        if (twice >= dy) error += dy, at.x += stepX;
        if (twice <= dx) error += dx, at.y += stepY;
    }
    stroke.last = *dot;
    editor.dotCursor = *dot;
    tell(editor.notices.viewChanged);
}

void dotRelease(FontEditor& editor) {
    DotStroke& stroke = editor.stroke;
    // A release with no stroke in progress does nothing.
    if (!stroke.active) return;
    stroke.active = false;
    FontDocument& document = editor.document;
    std::vector<std::uint8_t> after = glyphCopyInFont(document.format, document.bytes, stroke.glyph);
    // A stroke that left the glyph as it was records no step and sends no notice.
    if (after == stroke.before) {
        // Trims the bytes to the length they had at the press.
        document.bytes.resize(stroke.fontSize);
        return;
    }
    EditStep step{
        "Draw", {{stroke.glyph, std::move(stroke.before), std::move(after)}}, stroke.fontSize, document.bytes.size()};
    keepingCleanState(editor, [&] {
        recordStep(editor.history, std::move(step));
        return true;
    });
}
