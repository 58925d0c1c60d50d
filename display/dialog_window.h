#pragma once
// The dialog the viewer drives, as an opaque pointer: an HWND in karunel.exe, the record of Qt
// widgets in platform/qt/qt_dialog.h in karunel, the in-memory dialog of
// platform/memory/memory_dialog.h in tests, the fuzzer and the benchmarks.
struct DialogWindow;

// The dialog's client area in pixels: the template's 129 x 154 dialog units at the System font's
// two pixels per unit. Every front-end lays the canvas and the controls out in it.
inline constexpr int kDialogClientWidth = 258;
inline constexpr int kDialogClientHeight = 308;
