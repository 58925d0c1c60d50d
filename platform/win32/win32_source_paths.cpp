// Windows side of the source walk's paths: UTF-8, and a folder's volume serial number and file
// index.

#include "export/source_paths.h"

#include <windows.h>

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
