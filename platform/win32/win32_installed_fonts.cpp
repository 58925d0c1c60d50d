// Windows binding of the installed fonts: every file of the system's fonts folder (%WINDIR%\Fonts)
// and of the user's own (%LOCALAPPDATA%\Microsoft\Windows\Fonts), named by the registry's font
// lists (HKLM and HKCU "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts"), whose values are
// "SimSun & NSimSun (TrueType)" = "simsun.ttc": one family a face, in the collection's order.

#include "core/installed_fonts.h"

#include <windows.h>

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/win32_code_pages.h"

namespace {

constexpr wchar_t kFontList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::wstring environmentFolder(const wchar_t* name, const wchar_t* below) {
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(value, length) + below;
}

std::wstring lowerCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool hasFolder(const std::wstring& file) { return file.find_first_of(L"\\/:") != std::wstring::npos; }

std::string utf8(const std::wstring& text) { return bytesFrom(CP_UTF8, text).value_or(std::string()); }

// The families of a font list's value name: "SimSun & NSimSun (TrueType)" gives SimSun, NSimSun.
std::vector<std::wstring> familiesOf(std::wstring name) {
    if (const auto open = name.rfind(L" ("); open != std::wstring::npos && name.back() == L')') name.resize(open);
    std::vector<std::wstring> families;
    for (std::size_t at = 0;;) {
        const std::size_t next = name.find(L" & ", at);
        families.push_back(name.substr(at, next == std::wstring::npos ? std::wstring::npos : next - at));
        if (next == std::wstring::npos) return families;
        at = next + 3;
    }
}

// The families of each file a font list names, by the file's full path in lower case; a value
// naming only a file means a file of `folder`.
void readFontList(HKEY root, const std::wstring& folder, std::map<std::wstring, std::vector<std::wstring>>& names) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kFontList, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        wchar_t data[MAX_PATH + 1];
        DWORD nameLength = 512, dataBytes = sizeof data - sizeof(wchar_t), type = 0;
        const LONG status =
            RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        std::wstring file(data, dataBytes / sizeof(wchar_t));
        while (!file.empty() && file.back() == L'\0') file.pop_back();
        if (file.empty()) continue;
        if (!hasFolder(file)) file = folder + L"\\" + file;
        names[lowerCase(file)] = familiesOf(std::wstring(name, nameLength));
    }
    RegCloseKey(key);
}

// Every face of the font files in `folder`, named from `names` (no family when the lists do not
// name the file).
void addFolder(const std::wstring& folder, const std::map<std::wstring, std::vector<std::wstring>>& names,
               std::vector<InstalledFont>& fonts) {
    if (folder.empty()) return;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring path = folder + L"\\" + found.cFileName;
        const auto named = names.find(lowerCase(path));
        if (named == names.end()) {
            fonts.push_back({"", "", utf8(path), 0});
            continue;
        }
        for (std::size_t face = 0; face < named->second.size(); ++face)
            fonts.push_back({utf8(named->second[face]), "", utf8(path), static_cast<int>(face)});
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::vector<InstalledFont> installedFonts() {
    const std::wstring system = environmentFolder(L"WINDIR", L"\\Fonts");
    const std::wstring user = environmentFolder(L"LOCALAPPDATA", L"\\Microsoft\\Windows\\Fonts");
    std::map<std::wstring, std::vector<std::wstring>> names;
    readFontList(HKEY_LOCAL_MACHINE, system, names);
    readFontList(HKEY_CURRENT_USER, user, names);
    std::vector<InstalledFont> fonts;
    // The user's own first: a font the user installed stands before the system's of the same name.
    addFolder(user, names, fonts);
    addFolder(system, names, fonts);
    return fonts;
}
