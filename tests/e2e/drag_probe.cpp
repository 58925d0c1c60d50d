// drag_probe: the smallest dialog that shows what reaches the screen under Wine while a thumb
// drag keeps a program drawing. It has Karunel's template size and font, a horizontal scroll bar
// and two labels where Karunel has them, and nothing of Karunel itself.
//
//   drag_probe idle      the thumb-track handler does nothing
//   drag_probe label     the handler sets the left label's text over and over for 80 ms
//   drag_probe scroll    the handler moves the thumb back and forth for 80 ms
//
// tests/e2e/drag_frames.sh drags its thumb and records what the X server shows.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

enum class Work { Idle, Label, Scroll };
Work work = Work::Idle;

constexpr int kScrollId = 1001;
constexpr int kIndexLabelId = 1002;
constexpr int kFontLabelId = 1003;
constexpr DWORD kBusyMs = 80;  // longer than the 50 ms after which Wine shows a drawing unfinished

// A DLGTEMPLATEEX built word by word.
struct Template {
    std::vector<WORD> words;

    void add(WORD word) { words.push_back(word); }
    void addLong(DWORD value) {
        add(LOWORD(value));
        add(HIWORD(value));
    }
    void addText(const wchar_t* text) {
        while (*text) add(static_cast<WORD>(*text++));
        add(0);
    }
    void alignToLong() {
        if (words.size() % 2 != 0) add(0);
    }
    void addControl(DWORD style, DWORD extendedStyle, WORD x, WORD y, WORD width, WORD height, DWORD id, WORD classAtom,
                    const wchar_t* text) {
        alignToLong();
        addLong(0);  // help id
        addLong(extendedStyle);
        addLong(WS_CHILD | WS_VISIBLE | style);
        for (WORD value : {x, y, width, height}) add(value);
        addLong(id);
        add(0xFFFF);
        add(classAtom);
        addText(text);
        add(0);  // no creation data
    }
};

void onThumbTrack(HWND dialog, int position) {
    const DWORD start = GetTickCount();
    if (work == Work::Label) {
        for (int i = 0; GetTickCount() - start < kBusyMs; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "N:%4d", (position + i) % 10000);
            SetDlgItemTextA(dialog, kIndexLabelId, text);
        }
    } else if (work == Work::Scroll) {
        for (int i = 0; GetTickCount() - start < kBusyMs; ++i)
            SendDlgItemMessageA(dialog, kScrollId, SBM_SETPOS, position + (i % 2) * 200, TRUE);
    }
}

INT_PTR CALLBACK probeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SendDlgItemMessageA(dialog, kScrollId, SBM_SETRANGE, 0, 8835);
            return TRUE;
        case WM_HSCROLL:
            if (LOWORD(wParam) == SB_THUMBTRACK) onThumbTrack(dialog, HIWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    if (std::strcmp(commandLine, "label") == 0) work = Work::Label;
    if (std::strcmp(commandLine, "scroll") == 0) work = Work::Scroll;

    Template dialog;
    dialog.add(1);
    dialog.add(0xFFFF);  // DLGTEMPLATEEX, version 1
    dialog.addLong(0);   // help id
    dialog.addLong(0);   // extended style
    dialog.addLong(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER | DS_SETFONT);
    dialog.add(5);  // controls
    dialog.add(0);  // x, y, width and height in dialog units
    dialog.add(0);
    dialog.add(129);
    dialog.add(154);
    dialog.add(0);  // no menu
    dialog.add(0);  // the standard dialog class
    dialog.addText(L"Karunel drag probe");
    dialog.add(8);  // points
    dialog.add(0);  // weight
    dialog.add(0);  // not italic, character set 0
    dialog.addText(L"System");
    dialog.addControl(SBS_HORZ, 0, 12, 1, 116, 12, kScrollId, 0x84, L"");
    dialog.addControl(SS_LEFTNOWORDWRAP, WS_EX_STATICEDGE, 44, 143, 37, 10, kIndexLabelId, 0x82, L"N:   0");
    dialog.addControl(SS_LEFT, WS_EX_STATICEDGE, 1, 143, 42, 10, kFontLabelId, 0x82, L"FONT:CHS16");
    dialog.addControl(WS_TABSTOP | ES_LEFT, WS_EX_STATICEDGE, 1, 1, 10, 12, 1000, 0x81, L"");
    dialog.addControl(WS_TABSTOP | BS_PUSHBUTTON, 0, 82, 143, 46, 10, IDOK, 0x80, L"Add chr.asm");
    DialogBoxIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(dialog.words.data()), nullptr, probeDialogProc,
                            0);
    return 0;
}
