#pragma once
// The grid of every position and the dot editor, each a child window that routes its keys, clicks
// and scrolling to the editor core and copies what the core draws (editor/editor_drawing.h).
// Both show the font editor their hooks point at, which the frame changes with the tab.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "editor/font_editor.h"

struct FontViewHooks {
    FontEditor* editor = nullptr;                // the font shown; none while no font is open
    HFONT labelFont = nullptr;                   // the grid's header labels
    std::function<void(std::uint32_t)> hovered;  // the pointer is over a position of the grid
    std::function<void()> activated;             // Enter in the grid: edit the current glyph
};

// Registers both window classes; call once before creating either.
void registerFontViewClasses(HINSTANCE instance);
// A grid or a dot editor, child `id` of `parent`, showing what `hooks` (which outlives it) says.
HWND createGridView(HWND parent, int id, FontViewHooks* hooks);
HWND createDotView(HWND parent, int id, FontViewHooks* hooks);
// The grid took another font, zoom or scroll: its scroll bars follow the core and it repaints.
void refreshGridView(HWND grid);
// The room the grid's headers take: the row labels' width, the column labels' height.
POINT gridHeaderSize(HWND grid);
// EditKey and EditModifiers of a key the window was given, with the modifiers held now.
EditKey editKeyOf(WPARAM virtualKey);
EditModifiers heldModifiers();
