#pragma once
// The dialog's control operations the viewer uses, bound to the platform at link time: Win32
// controls in platform/win32/win32_dialog_controls.cpp (karunel.exe), Qt widgets in
// platform/qt/qt_dialog_controls.cpp (karunel), in memory in platform/memory/memory_dialog.cpp
// (tests and benchmarks).

#include <cstdint>

#include "core/char_codes.h"
#include "display/dialog_window.h"

// Copies the character field's text into the start of `text`: at most two bytes and a
// terminator; bytes after the terminator keep what they held.
void readCharField(DialogWindow* dialog, CharBuffer& text);

// Sets the character field's text. The platform reports this as a change of the field before the
// call returns, so the viewer's change handler runs nested inside it.
void setCharFieldText(DialogWindow* dialog, const CharBuffer& text);

// Sets the index label's text (a terminated GB2312 string).
void setIndexLabelText(DialogWindow* dialog, const std::uint8_t* text);

// Sets the font label's text (a terminated GB2312 string).
void setFontLabelText(DialogWindow* dialog, const char* text);

// Sets the scroll bar's range to 0 ... `maximum`, without redrawing it.
void setScrollRange(DialogWindow* dialog, std::uint32_t maximum);

// Moves the scroll bar's thumb to `position` and redraws it. The bar keeps it inside its range.
void setScrollPosition(DialogWindow* dialog, std::uint32_t position);
