#pragma once
// The Text row's preview and the arrays pane, as child windows of the main window. The preview
// copies the text's glyphs as the core draws them (editor/text_preview.h); the pane shows the
// output of glyphs in karunel-export's text formats (editor/array_panel.h), its options in lists,
// the output in a read-only edit, and copies it to the clipboard.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "editor/array_panel.h"
#include "editor/text_preview.h"

// What the preview shows, kept by the main window: the picks, the fonts they come from (which
// outlive it), how it is drawn, and who is told of a click on a glyph.
struct PreviewShown {
    TextGlyphs glyphs;
    std::vector<const FontDocument*> fonts;
    TextPreviewLayout layout;
    TextPreviewStyle style;
    std::function<void(std::size_t character)> clicked;
};

// What the arrays pane is given: the glyphs to show, in order, and where to say what it did.
struct ArraysPaneHooks {
    std::function<std::vector<PanelGlyph>()> glyphs;
    std::function<void(const std::string&)> status;
    HFONT font = nullptr;
};

// Registers the preview's and the pane's window classes; call once before creating either.
void registerTextViewClasses(HINSTANCE instance);
HWND createTextPreview(HWND parent, int id, PreviewShown* shown);
HWND createArraysPane(HWND parent, int id, ArraysPaneHooks* hooks);
// Shows the output of the pane's glyphs as they are now.
void refreshArraysPane(HWND pane);
// Puts the whole output on the clipboard as text (CF_UNICODETEXT); false when there is none.
bool copyArraysPane(HWND pane);
// The pane's first list (the format), where the keyboard goes when it is opened.
HWND arraysPaneFirstControl(HWND pane);
