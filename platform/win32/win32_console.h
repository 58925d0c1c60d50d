#pragma once
// A console program's command line and messages on Windows, for the command-line programs'
// bindings: the arguments in UTF-8 from the wide command line, the messages in the console's code
// page.

#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/text_conversion.h"
#include "platform/win32/win32_code_pages.h"

// The program's arguments, argv[0] first, in UTF-8. argv is in the ANSI code page and has already
// lost what it cannot hold; the wide command line has every character the user typed. argv stands
// in only when the wide line cannot be split.
inline std::vector<std::string> utf8CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(bytesFrom(CP_UTF8, wide[i]).value_or(std::string()));
    LocalFree(wide);
    return arguments;
}

// The code page messages go out in: the console's, or the ANSI code page when there is none.
inline UINT terminalCodePage() {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetACP();
}

// UTF-8 `text` in the terminal's code page; a character it has no code for (or a byte that is not
// UTF-8) becomes `missing(its bytes)`.
template <class Missing>
std::string forTerminal(std::string_view text, Missing missing) {
    const UINT codePage = terminalCodePage();
    if (codePage == CP_UTF8) return std::string(text);
    std::string converted;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        std::optional<std::string> bytes;
        if (character.codePoint) {
            if (auto wide = wideFrom(CP_UTF8, character.bytes)) bytes = bytesFrom(codePage, *wide);
        }
        converted += bytes ? *bytes : missing(character.bytes);
        at += character.bytes.size();
    }
    return converted;
}
