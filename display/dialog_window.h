#pragma once
// The dialog the viewer drives, as an opaque pointer: an HWND on Windows, an in-memory dialog in
// tests and tools.
struct DialogWindow;

// The dialog's client area in pixels: the template's 129 x 154 dialog units at the System font's
// two pixels per unit. Every front-end lays the canvas and the controls out in it.
inline constexpr int kDialogClientWidth = 258;
inline constexpr int kDialogClientHeight = 308;
