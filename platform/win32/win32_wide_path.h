#pragma once
// Paths for the Win32 bindings: the program's own names are ASCII, anything else given to the
// file calls is UTF-8, which only the "W" calls take whole.

#include <windows.h>

#include <cstddef>

// True when `path` is plain ASCII, which the "A" calls take as it is.
inline bool isAscii(const char* path) {
    for (; *path != 0; ++path)
        if (static_cast<unsigned char>(*path) >= 0x80) return false;
    return true;
}

// A UTF-8 path as the wide string the "W" calls take, in a buffer from the process heap: a
// std::wstring would bring the C++ runtime's exceptions, and with them most of karunel.exe's size.
// A path that does not convert becomes "", which no call finds.
class WidePath {
public:
    explicit WidePath(const char* text) {
        const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
        if (length <= 0) return;
        wide_ =
            static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, sizeof(wchar_t) * static_cast<std::size_t>(length)));
        if (wide_ != nullptr && MultiByteToWideChar(CP_UTF8, 0, text, -1, wide_, length) != length) wide_[0] = 0;
    }
    ~WidePath() {
        if (wide_ != nullptr) HeapFree(GetProcessHeap(), 0, wide_);
    }
    WidePath(const WidePath&) = delete;
    WidePath& operator=(const WidePath&) = delete;
    const wchar_t* text() const { return wide_ != nullptr ? wide_ : L""; }

private:
    wchar_t* wide_ = nullptr;
};
