#pragma once
// karunel-edit.exe's main window: a tab a font, the grid and the dot editor of the current one,
// the menus and keys of resources/karunel-edit.rc, and the prompts. Its window procedure
// only routes to the editor core (editor/font_editor.h) and to the views (font_views.h).

#include <windows.h>

#include <string>

#include "editor/font_drawing.h"

// Makes the window (not shown yet). False when the platform refuses it.
bool createEditFrame(HINSTANCE instance);
// Opens the font at `path` in a new tab, in the format `formatText` names or its size says; when
// `ask` and the size says no format, asks for one. Returns false, after telling the user why,
// when it is not opened.
bool openFontTab(const std::string& path, const std::string& formatText, bool ask);
// Adds the new fonts drawn from the font file `path` in `sizeOrFormat`; false after telling why not.
bool drawFontTabs(const FontSourceRequest& source, const std::string& sizeOrFormat);
// Shows the window and runs it until it is closed; returns the exit status (0).
int runEditFrame(int show);
// Tells the user `text` in a message box over the window (or alone before it exists).
void tellUser(const std::string& text);
