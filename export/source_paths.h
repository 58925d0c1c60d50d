#pragma once
// Paths between the file functions and std::filesystem, for the walk of source folders; bound at
// link time like core/file_access.h (platform/posix, platform/win32): on POSIX the bytes as they
// are (any name a folder holds comes back unchanged), on Windows UTF-8.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// A path given on the command line as std::filesystem takes it.
std::filesystem::path pathFromArgument(const std::string& path);

// A path std::filesystem made, as the file functions and messages take it.
std::string argumentFromPath(const std::filesystem::path& path);

// What tells a folder from every other however it is reached: its device and inode on POSIX, its
// volume's serial number and its file index on Windows.
struct FolderIdentity {
    std::uint64_t device;
    std::uint64_t node;
    auto operator<=>(const FolderIdentity&) const = default;
};

// The identity of the folder at `folder` (links followed); nothing when it cannot be looked at.
std::optional<FolderIdentity> folderIdentity(const std::filesystem::path& folder);
