// Win32 binding of the data places: an unzipped Karunel keeps its fonts beside its programs, so
// the program's own folder is where the installed fonts lie. Windows has no XDG folders.

#include <windows.h>

#include <string>

#include "core/font_search.h"

DataPlaces currentDataPlaces() {
    DataPlaces places;
    // Wide, and handed on as UTF-8: the folder an archive was unpacked into may have any name.
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return places;
    std::wstring folder(path, length);
    const std::size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return places;
    folder.resize(slash);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0, nullptr, nullptr);
    places.programData.assign(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), places.programData.data(), bytes,
                        nullptr, nullptr);
    return places;
}
