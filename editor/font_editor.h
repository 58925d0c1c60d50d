#pragma once
// One open font in the editor, without a toolkit: its document and history, the grid's current
// glyph, selection and view, and the dot editor's cursor and stroke. A front-end hands it plain
// key and pointer values (in pixels of the grid's viewport or of the dot editor) and shows what it
// says through the notices; every change to the font's bytes lands in the history.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/glyph_edit.h"
#include "display/drawing_surface.h"
#include "editor/edit_history.h"
#include "editor/font_document.h"
#include "editor/glyph_positions.h"

// The keys the grid and the dot editor act on; any other is Other.
enum class EditKey { Left, Right, Up, Down, PageUp, PageDown, Home, End, Enter, Other };

// The modifier keys held with a key or a click.
struct EditModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// A dot of a glyph, or a place in pixels.
struct EditPoint {
    int x = 0;
    int y = 0;
    bool operator==(const EditPoint&) const = default;
};

// The grid's view: the zoom (each dot `zoom` x `zoom` pixels), the scroll offsets and the size of
// the viewport it is seen through, in pixels.
struct GridView {
    int zoom = 2;
    int scrollX = 0;
    int scrollY = 0;
    int width = 0;
    int height = 0;
};
inline constexpr int kMostGridZoom = 8;

// A stroke of the dot editor in progress: the dots it makes ink or paper, and the glyph's bytes
// and the font's size before it.
struct DotStroke {
    bool active = false;
    bool ink = true;
    std::uint32_t glyph = 0;
    EditPoint last;
    std::vector<std::uint8_t> before;
    std::size_t fontSize = 0;
};

// What a front-end is told, each when it happens.
struct EditorNotices {
    std::function<void()> currentChanged;  // another glyph is current (and shown in the dot editor)
    std::function<void()> viewChanged;     // something seen changed: repaint, and the scroll may have moved
    std::function<void()> cleanChanged;    // the font became modified or unmodified
};

struct GlyphDrawing;
struct NewFont;

struct FontEditor {
    FontDocument document;
    std::shared_ptr<GlyphDrawing> drawing;  // a new font's glyphs still to draw from its font file; null for a file
    GridShape shape{};
    std::uint32_t positions = 0;
    std::vector<std::uint8_t> unassigned;  // by position: a code GB2312 leaves empty
    std::uint32_t current = 0;
    std::uint32_t anchor = 0;                // where Shift extends the selection from
    std::optional<std::uint32_t> dragStart;  // a drag selecting a rectangle of the grid
    std::vector<std::uint8_t> selected;      // by position
    EditPoint dotCursor;
    DotStroke stroke;
    EditHistory history;
    GridView grid;
    int dotViewWidth = 0;  // the dot editor's size in pixels
    int dotViewHeight = 0;
    EditorNotices notices;
};

// The editor of `document`, glyph 0 current and selected, nothing changed.
FontEditor makeFontEditor(FontDocument document);

// The editor of a new font drawn from a font file (font_drawing.h), glyph 0 current and drawn,
// modified until it is saved.
FontEditor makeNewFontEditor(NewFont font);

// True when the font has changes its file does not have.
inline bool isModified(const FontEditor& editor) { return !isClean(editor.history); }
// Marks the font as its file now has it (after a save).
void markSaved(FontEditor& editor);

// --- a new font's glyphs, drawn as they are needed ---
// Everything that shows or uses a glyph draws it first: going to it, a change, a copy; the
// front-end draws the grid's cells before it paints them and the rest before a save or an export.

// Draws those of `indexes` not drawn yet; nothing for a font read from a file.
void drawGlyphs(FontEditor& editor, std::span<const std::uint32_t> indexes);
// Draws the glyphs of the grid's cells that meet `area` of the viewport.
void drawGridGlyphs(FontEditor& editor, Rect area);
// How many glyphs are still to draw: 0 for a font read from a file.
std::uint32_t glyphsLeftToDraw(const FontEditor& editor);
// How many glyphs of a new font are drawn.
std::uint32_t glyphsDrawn(const FontEditor& editor);
// Draws every glyph not drawn yet, telling `progress` (the glyphs drawn of those there were to
// draw) every so often; it stops the drawing by returning false. Returns whether all are drawn.
bool drawAllGlyphs(FontEditor& editor,
                   const std::function<bool(std::uint32_t done, std::uint32_t total)>& progress = {});

// --- current glyph and selection ---

// Makes `index` current and the only glyph selected, and scrolls it into view.
void goToGlyph(FontEditor& editor, std::uint32_t index);
// Goes to the position `text` names (positionFromText); false when it names none.
bool goToText(FontEditor& editor, std::string_view text);
// The selected positions, in index order.
std::vector<std::uint32_t> selectedGlyphs(const FontEditor& editor);
void selectAllGlyphs(FontEditor& editor);
// Makes the positions `indexes` the selection, the first of them current and scrolled into view;
// positions past the font's are left out. Nothing changes when none is left.
void selectGlyphs(FontEditor& editor, const std::vector<std::uint32_t>& indexes);

// --- changes and history ---

// Changes each glyph of `indexes` through `change` as one undoable step named `name`. Returns
// false, and records nothing, when no byte changed.
using GlyphChange = std::function<void(std::uint32_t index, std::span<std::uint8_t> glyph)>;
bool changeGlyphs(FontEditor& editor, const std::string& name, const std::vector<std::uint32_t>& indexes,
                  const GlyphChange& change);
// Toggles the dot under the dot cursor, as the step "Toggle dot".
void toggleDotAtCursor(FontEditor& editor);
// Undoes or redoes one step and shows the glyph it changed. False when there is none.
bool undoEdit(FontEditor& editor);
bool redoEdit(FontEditor& editor);

// Glyphs copied: their dots, and the cell they came from.
struct CopiedGlyphs {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<GlyphDots> glyphs;
};
// The selected glyphs' dots (drawn first).
CopiedGlyphs copySelectedGlyphs(FontEditor& editor);
// Pastes `copied` from the current glyph on, as the step "Paste". Returns the message to tell the
// user when the cells differ in size (nothing is pasted), else empty.
std::string pasteGlyphs(FontEditor& editor, const CopiedGlyphs& copied);

// --- the grid ---

// The distance from one cell to the next across and down: the cell and the line between.
int gridPitchX(const FontEditor& editor);
int gridPitchY(const FontEditor& editor);
// Where position `index`'s dots lie in the viewport.
Rect gridCellRect(const FontEditor& editor, std::uint32_t index);
// The position under (`x`, `y`) of the viewport, if any.
std::optional<std::uint32_t> gridIndexAt(const FontEditor& editor, int x, int y);

// How far the grid scrolls each way, and the steps of a line and a page.
struct GridScrollRanges {
    int maxX, maxY;
    int pageX, pageY;
    int stepX, stepY;
};
GridScrollRanges gridScrollRanges(const FontEditor& editor);
// The viewport became `width` x `height`.
void setGridViewSize(FontEditor& editor, int width, int height);
// Scrolls to (`x`, `y`), kept inside the ranges.
void scrollGridTo(FontEditor& editor, int x, int y);
// Draws each dot as `zoom` x `zoom` pixels (1 to kMostGridZoom), keeping the current glyph in view.
void setGridZoom(FontEditor& editor, int zoom);

// A key in the grid: arrows move, Page Up/Down a page of rows, Home and End to the first and last
// position, Shift extends the selection. Returns whether the key was the grid's; `activated` is
// set for Enter (the current glyph is to be edited).
bool gridKey(FontEditor& editor, EditKey key, EditModifiers modifiers, bool& activated);
// The left button pressed at (`x`, `y`): selects the glyph there; Ctrl toggles it in the
// selection, Shift selects from the anchor, a plain press starts a drag selecting a rectangle.
void gridPress(FontEditor& editor, int x, int y, EditModifiers modifiers);
// The pointer moved to (`x`, `y`), the left button held or not. Returns the position under it when
// no drag is in progress (for the front-end's tooltip and status), else nothing.
std::optional<std::uint32_t> gridPointerMove(FontEditor& editor, int x, int y, bool leftHeld);
void gridRelease(FontEditor& editor);

// A label of the grid's header and where it goes, in pixels of the header strip.
struct GridLabel {
    std::string text;
    Rect place;
};
// The row labels that fit a strip `width` wide and `height` high, each `textHeight` high.
std::vector<GridLabel> gridRowLabels(const FontEditor& editor, int width, int height, int textHeight);
// The column labels that fit a strip `width` wide and `height` high; `textWidth` measures a text.
std::vector<GridLabel> gridColumnLabels(const FontEditor& editor, int width, int height,
                                        const std::function<int(const std::string&)>& textWidth);

// --- the dot editor ---

// The size the dot editor asks for, and the least it can be.
EditPoint dotEditorPreferredSize(const FontFormat& format);
EditPoint dotEditorLeastSize(const FontFormat& format);
// The side of a dot's square in pixels, and where dot (0, 0) starts: centred across, at the top.
int dotSize(const FontEditor& editor);
EditPoint dotOrigin(const FontEditor& editor);
// Where dot (`x`, `y`) lies in the dot editor.
Rect dotRect(const FontEditor& editor, int x, int y);
// The dot under (`x`, `y`) of the dot editor, if any.
std::optional<EditPoint> dotUnder(const FontEditor& editor, int x, int y);
// True when dot (`x`, `y`) of the current glyph is ink.
bool currentDotInk(const FontEditor& editor, int x, int y);

// A key in the dot editor: arrows, Home and End move the dot cursor, Page Up/Down go to the glyph
// before or after. Returns whether the key was the editor's.
bool dotKey(FontEditor& editor, EditKey key, EditModifiers modifiers);
// A stroke: the press at (`x`, `y`) makes the dot there ink (paper if it is ink), a move makes
// the dots on the way the same, the release ends it as the step "Draw".
void dotPress(FontEditor& editor, int x, int y);
void dotPointerMove(FontEditor& editor, int x, int y);
void dotRelease(FontEditor& editor);
