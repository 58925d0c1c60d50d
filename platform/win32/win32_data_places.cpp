// Win32 binding of the data places: an unzipped Karunel keeps its fonts beside its programs, so
// the program's own folder is where the installed fonts lie. Windows has no XDG folders.

#include <windows.h>

#include <string>

#include "core/font_search.h"

DataPlaces currentDataPlaces() {
    DataPlaces places;
    char path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return places;
    std::string folder(path, length);
    const std::size_t slash = folder.find_last_of("\\/");
    places.programData = slash == std::string::npos ? "" : folder.substr(0, slash);
    return places;
}
