#pragma once
// The dialog the viewer drives, as an opaque pointer: an HWND on Windows, an in-memory dialog in
// tests and tools.
struct DialogWindow;
