// The viewer's control operations on the real dialog: the DialogWindow is the dialog's HWND, and
// every text goes through the byte-string ("A") calls, so GB2312 passes unconverted.

#include "viewer/dialog_controls.h"

#include <windows.h>

#include "resources/resource.h"

namespace {

HWND handleOf(DialogWindow* dialog) { return reinterpret_cast<HWND>(dialog); }

LRESULT sendToControl(DialogWindow* dialog, int control, UINT message, WPARAM wParam, const void* text) {
    return SendDlgItemMessageA(handleOf(dialog), control, message, wParam, reinterpret_cast<LPARAM>(text));
}

}  // namespace

void readCharField(DialogWindow* dialog, CharBuffer& text) {
    GetDlgItemTextA(handleOf(dialog), IDC_CHAR_EDIT, reinterpret_cast<LPSTR>(text.data()),
                    static_cast<int>(text.size()));
}

void setCharFieldText(DialogWindow* dialog, const CharBuffer& text) {
    sendToControl(dialog, IDC_CHAR_EDIT, WM_SETTEXT, 0, text.data());
}

void setIndexLabelText(DialogWindow* dialog, const std::uint8_t* text) {
    sendToControl(dialog, IDC_INDEX_LABEL, WM_SETTEXT, 0, text);
}

void setFontLabelText(DialogWindow* dialog, const char* text) {
    sendToControl(dialog, IDC_FONT_LABEL, WM_SETTEXT, 0, text);
}

// SBM_SETRANGE never redraws; the position that follows every range change does.
void setScrollRange(DialogWindow* dialog, std::uint32_t maximum) {
    SendDlgItemMessageA(handleOf(dialog), IDC_INDEX_SCROLL, SBM_SETRANGE, 0, static_cast<LPARAM>(maximum));
}

void setScrollPosition(DialogWindow* dialog, std::uint32_t position) {
    SendDlgItemMessageA(handleOf(dialog), IDC_INDEX_SCROLL, SBM_SETPOS, position, TRUE);
}
