#pragma once
// Paths the programs were given in UTF-8 (their arguments are UTF-8 on every platform), as
// std::filesystem and the C++ streams take them: on Windows the UTF-16 form, which reaches every
// file name (a narrow path there is in the ANSI code page); elsewhere the bytes as they are.

#include <filesystem>
#include <string>

// The path of UTF-8 `text`.
inline std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The UTF-8 text of `path`, as messages show it and the file seam takes it.
inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
