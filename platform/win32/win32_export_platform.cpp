// Windows side of the exporter's platform functions: the wide command line, and the console's
// code page for messages.

#include "karunel-export/export_platform.h"
#include "karunel-export/export_platform_paths.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "karunel-export/export_text.h"
#include "platform/win32/win32_code_pages.h"
#include "platform/win32/win32_console.h"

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

std::vector<std::string> commandLineArguments(int argc, char** argv) { return utf8CommandLineArguments(argc, argv); }

std::string commandLineCharset() { return "UTF-8"; }

std::string utf8FromCommandLine(std::string_view text) { return std::string(text); }

std::optional<std::string> commandLineFromUtf8(std::string_view text) { return std::string(text); }

std::string forTerminalOutput(std::string_view messages) {
    return forTerminal(messages, [](std::string_view bytes) { return asciiEscaped(bytes); });
}

void useBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }
