#pragma once
// The window classes and child windows karunel-edit.exe's views are made of.

#include <windows.h>

// Registers the class `name` of `instance` with `procedure`, its cursor and background.
inline void registerChildClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, const wchar_t* cursor,
                               HBRUSH background = nullptr) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, cursor);
    windowClass.hbrBackground = background;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

// A visible child `id` of `parent` of the class `windowClass`, placed later; `creation` reaches
// its WM_NCCREATE.
inline HWND createChildWindow(DWORD extendedStyle, const wchar_t* windowClass, DWORD style, HWND parent, int id,
                              void* creation = nullptr) {
    return CreateWindowExW(extendedStyle, windowClass, L"", WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), creation);
}

// The record a window keeps in GWLP_USERDATA, set from its creation's parameter at WM_NCCREATE.
template <typename Record>
Record* windowRecord(HWND window) {
    return reinterpret_cast<Record*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
