#pragma once
// Text between code pages through UTF-16, for the Win32 bindings that convert text.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

inline constexpr UINT kGb2312CodePage = 936;
inline constexpr UINT kGb18030CodePage = 54936;

// UTF-16 of `bytes` in `codePage`, or nothing when a byte sequence is invalid there.
inline std::optional<std::wstring> wideFrom(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int wideLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), wideLength);
    return wide;
}

// `wide` in `codePage`, or nothing when a character has no code there. UTF-8 and GB18030 have a
// code for every character and refuse the "used default" flag; every other code page is asked
// whether it had to put in a stand-in.
inline std::optional<std::string> bytesFrom(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int wideLength = static_cast<int>(wide.size());
    const bool everyCharacter = codePage == CP_UTF8 || codePage == kGb18030CodePage;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = everyCharacter ? nullptr : &usedDefault;
    const DWORD flags = everyCharacter ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), wideLength, nullptr, 0, nullptr, usedDefaultFlag);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), wideLength, bytes.data(), length, nullptr, usedDefaultFlag);
    return bytes;
}
