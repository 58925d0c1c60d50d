#pragma once
// What the editor shows, drawn without a toolkit into 32-bit pixels (display/pixel_target.h): the
// grid's cells and the dot editor. A front-end wraps its image or bitmap in a PixelTarget, calls
// these and copies the pixels to the screen; only the grid's header labels are its to draw, as
// text, where gridRowLabels and gridColumnLabels place them.

#include <cstdint>

#include "display/drawing_surface.h"
#include "display/pixel_target.h"
#include "editor/font_editor.h"

// Draws the part `area` of the grid's viewport (the target's pixel (0, 0) is the area's top-left):
// each cell meeting it, straight from the font's bytes, the lines between, the crossed unassigned
// codes, the selection's shades, the current glyph's frame, the gap colour past the grid. Nothing
// outside the area is looked at. Returns the number of glyph cells drawn.
std::uint32_t drawGridArea(const FontEditor& editor, const PixelTarget& target, Rect area);

// Draws the whole dot editor (the target is its size): `background` around the glyph, the current
// glyph's paper and ink a square a dot, the lines between the dots when there is room, and the dot
// cursor, solid and thick while the editor has the keyboard (`focused`), dotted otherwise.
void drawDotEditor(const FontEditor& editor, const PixelTarget& target, std::uint32_t background, bool focused);
