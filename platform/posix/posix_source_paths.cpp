// POSIX side of the source walk's paths: bytes as they are, and a folder's device and inode.

#include "export/source_paths.h"

#include <sys/stat.h>

std::filesystem::path pathFromArgument(const std::string& path) { return std::filesystem::path(path); }

std::string argumentFromPath(const std::filesystem::path& path) { return path.native(); }

std::optional<FolderIdentity> folderIdentity(const std::filesystem::path& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}
