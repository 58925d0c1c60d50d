#include "karunel/win32/main_dialog.h"

#include <iterator>
#include <variant>

#include "core/font_files.h"
#include "display/glyph_canvas.h"
#include "resources/resource.h"
#include "viewer/dialog_controls.h"
#include "viewer/glyph_export.h"
#include "viewer/viewer_state.h"

namespace {

// The run's one instance of each: the fonts stay open from start to close (so nobody changes
// them under the viewer), the state lives for the whole run, the canvas from set-up to close.
HINSTANCE moduleInstance;
FontPair fonts;
ViewerState viewerState;
GlyphCanvas canvas;
// The canvas does not exist before set-up, so until then field changes and scroll actions (which
// draw on it) are left alone; the edit control may report a change before the dialog is shown.
bool dialogIsSetUp = false;

DialogWindow* dialogWindow(HWND dialog) { return reinterpret_cast<DialogWindow*>(dialog); }

ViewerContext viewerOf(HWND dialog) { return ViewerContext{viewerState, fonts, canvas, dialogWindow(dialog)}; }

// Starts the viewer, gives the dialog its icon and holds the field to one character.
void setUpDialog(HWND dialog) {
    ViewerContext viewer = viewerOf(dialog);
    startViewer(viewer);
    HICON icon = LoadIconA(moduleInstance, MAKEINTRESOURCEA(IDI_MAIN));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendDlgItemMessageA(dialog, IDC_CHAR_EDIT, EM_LIMITTEXT, 2, 0);
    dialogIsSetUp = true;
}

// The platform reports the dialog's placement first as it shows the dialog: the controls exist
// then and nothing is painted yet. Later moves, minimising and activation change nothing.
void onWindowPosChanged(HWND dialog) {
    if (!dialogIsSetUp) setUpDialog(dialog);
}

// Appends the glyph on show to CHR.ASM, and tells the user when the file would not take it.
void exportGlyph(HWND dialog) {
    if (appendGlyphToChrAsm(viewerState) != AppendResult::Appended)
        MessageBoxA(dialog, kChrAsmUnwritableText, kErrorCaption, MB_OK);
}

// The export button (also Enter, since it is IDOK) and changes of the character field; Escape's
// IDCANCEL and every other command do nothing, so the dialog only ends by closing it.
void onCommand(HWND dialog, WORD control, WORD notification) {
    if (control == IDOK) {
        exportGlyph(dialog);
    } else if (control == IDC_CHAR_EDIT && notification == EN_CHANGE && dialogIsSetUp) {
        ViewerContext viewer = viewerOf(dialog);
        onCharFieldChanged(viewer);
    }
}

// The platform's scroll codes SB_LINELEFT (0) to SB_THUMBTRACK (5), in order; SB_ENDSCROLL and
// anything else is Other.
ScrollAction scrollActionOf(WORD code) {
    static_assert(SB_LINELEFT == 0 && SB_LINERIGHT == 1 && SB_PAGELEFT == 2 && SB_PAGERIGHT == 3 &&
                  SB_THUMBPOSITION == 4 && SB_THUMBTRACK == 5);
    constexpr ScrollAction kActions[] = {ScrollAction::LineLeft,      ScrollAction::LineRight,
                                         ScrollAction::PageLeft,      ScrollAction::PageRight,
                                         ScrollAction::ThumbPosition, ScrollAction::ThumbTrack};
    return code < std::size(kActions) ? kActions[code] : ScrollAction::Other;
}

// The dialog has one scroll bar, so the bar's handle in lParam is not needed.
void onHorizontalScroll(HWND dialog, WORD code, WORD position) {
    if (!dialogIsSetUp) return;
    ViewerContext viewer = viewerOf(dialog);
    onScroll(viewer, scrollActionOf(code), position);
}

void closeDialog(HWND dialog) {
    destroyGlyphCanvas(canvas);
    closeFonts(fonts);
    EndDialog(dialog, 0);
}

}  // namespace

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_WINDOWPOSCHANGED:
            onWindowPosChanged(dialog);
            return TRUE;
        case WM_PAINT:
            paintFromCanvas(canvas);
            return TRUE;
        case WM_COMMAND:
            onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_HSCROLL:
            onHorizontalScroll(dialog, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            closeDialog(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

// Opens the fonts, runs the dialog until it is closed, and ends the process: status 0 after a
// close, 1 when a font could not be opened (after saying which).
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::variant<FontPair, StartupFailure> opened = openFonts();
    if (const StartupFailure* failure = std::get_if<StartupFailure>(&opened)) {
        MessageBoxA(nullptr, failure->text, failure->caption, MB_OK);
        ExitProcess(1);
    }
    fonts = *std::get_if<FontPair>(&opened);
    moduleInstance = GetModuleHandleA(nullptr);
    DialogBoxParamA(moduleInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, mainDialogProc, 0);
    ExitProcess(0);
}
