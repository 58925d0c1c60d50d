#pragma once
// Paths between the command line and std::filesystem, bound like export_platform.h: on POSIX the
// bytes as they are (any name a folder holds comes back unchanged), on Windows UTF-8. Apart from
// export_platform.h so that only the folder walker takes in <filesystem>.

#include <filesystem>
#include <string>

// A path given on the command line as std::filesystem takes it.
std::filesystem::path pathFromArgument(const std::string& path);

// A path std::filesystem made, as the file functions and messages take it.
std::string argumentFromPath(const std::filesystem::path& path);
