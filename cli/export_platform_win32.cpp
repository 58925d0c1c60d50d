// Windows side of the platform functions: code page 936 (the dialog's own) through UTF-16.

#include "cli/export_platform.h"

#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

constexpr UINT kGb2312CodePage = 936;

// UTF-16 of `bytes` in `codePage`, or nothing when a byte sequence is invalid there.
std::optional<std::wstring> wideFrom(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int wideLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), wideLength);
    return wide;
}

// `wide` in `codePage`, or nothing when a character has no code there. UTF-8 refuses the
// "used default" flag, so only code page 936 is asked whether it had to put in a stand-in.
std::optional<std::string> bytesFrom(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int wideLength = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), wideLength, nullptr, 0, nullptr, usedDefaultFlag);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), wideLength, bytes.data(), length, nullptr, usedDefaultFlag);
    return bytes;
}

}  // namespace

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    auto wide = wideFrom(CP_UTF8, text);
    if (!wide) return std::nullopt;
    return bytesFrom(kGb2312CodePage, *wide);
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    auto wide = wideFrom(kGb2312CodePage, gb2312);
    if (!wide) return std::nullopt;
    return bytesFrom(CP_UTF8, *wide);
}

bool terminalExpectsUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    // argv is in the ANSI code page and has already lost what it cannot hold; the wide command
    // line has every character the user typed.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(bytesFrom(CP_UTF8, wide[i]).value_or(std::string()));
    LocalFree(wide);
    return arguments;
}

void useBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }
