// Windows side of the exporter's platform functions: the wide command line, and the console's
// code page for messages.

#include "karunel-export/export_platform.h"
#include "karunel-export/export_platform_paths.h"

#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "karunel-export/export_text.h"
#include "platform/win32/win32_code_pages.h"

namespace {

// The code page messages go out in: the console's, or the ANSI code page when there is none.
UINT terminalCodePage() {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetACP();
}

}  // namespace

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

std::optional<FolderIdentity> folderIdentity(const std::filesystem::path& folder) {
    // A folder opens only for its attributes, and only with backup semantics.
    const HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FolderIdentity{information.dwVolumeSerialNumber,
                          std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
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
