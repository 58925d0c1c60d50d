// Windows side of the platform functions: code page 936 (the dialog's own) through UTF-16, and
// the console's code page for messages.

#include "cli/export_platform.h"
#include "cli/export_platform_paths.h"

#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/export_text.h"

namespace {

constexpr UINT kGb2312CodePage = 936;
constexpr UINT kGb18030CodePage = 54936;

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

// `wide` in `codePage`, or nothing when a character has no code there. UTF-8 and GB18030 have a
// code for every character and refuse the "used default" flag; every other code page is asked
// whether it had to put in a stand-in.
std::optional<std::string> bytesFrom(UINT codePage, const std::wstring& wide) {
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

// Windows' own GB2312, which knows only the code page 936 form of the codes in kGb2312Forms.
std::optional<std::string> codePage936FromUtf8(std::string_view text) {
    auto wide = wideFrom(CP_UTF8, text);
    if (!wide) return std::nullopt;
    return bytesFrom(kGb2312CodePage, *wide);
}

// The code page messages go out in: the console's, or the ANSI code page when there is none.
UINT terminalCodePage() {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetACP();
}

}  // namespace

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, codePage936FromUtf8);
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    auto wide = wideFrom(kGb2312CodePage, gb2312);
    if (!wide) return std::nullopt;
    auto utf8 = bytesFrom(CP_UTF8, *wide);
    if (!utf8) return std::nullopt;
    return withCodePage936Forms(*utf8);
}

std::optional<std::string> utf8FromGb18030(std::string_view gb18030) {
    auto wide = wideFrom(kGb18030CodePage, gb18030);
    if (!wide) return std::nullopt;
    return bytesFrom(CP_UTF8, *wide);
}

std::filesystem::path pathFromArgument(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string argumentFromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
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

std::string commandLineCharset() { return "UTF-8"; }

std::string utf8FromCommandLine(std::string_view text) { return std::string(text); }

std::optional<std::string> commandLineFromUtf8(std::string_view text) { return std::string(text); }

std::string forTerminalOutput(std::string_view messages) {
    const UINT codePage = terminalCodePage();
    if (codePage == CP_UTF8) return std::string(messages);
    std::string converted;
    for (std::size_t at = 0; at < messages.size();) {
        const Utf8Character character = utf8CharacterAt(messages, at);
        std::optional<std::string> bytes;
        if (character.codePoint) {
            if (auto wide = wideFrom(CP_UTF8, character.bytes)) bytes = bytesFrom(codePage, *wide);
        }
        converted += bytes ? *bytes : asciiEscaped(character.bytes);
        at += character.bytes.size();
    }
    return converted;
}

void useBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }
