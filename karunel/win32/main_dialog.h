#pragma once
// The main dialog: the program's entry, the one-time set-up, and the dialog procedure that hands
// each message to the viewer, the export or the glyph canvas.

#include <windows.h>

// The dialog procedure of template IDD_MAIN. Returns TRUE for the messages it answers
// (WM_WINDOWPOSCHANGED, WM_PAINT, WM_COMMAND, WM_HSCROLL, WM_CLOSE) and FALSE for all others.
INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
