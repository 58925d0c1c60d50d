#pragma once
// Letter case of the ASCII names the programs read (presets, options, directives, file endings):
// only A-Z and a-z fold, whatever the locale, so a byte of a GB2312 name never changes.

#include <algorithm>
#include <string>
#include <string_view>

// `c` in upper case when it is an ASCII letter; any other byte as it is.
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `text` with its ASCII letters in upper case.
inline std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = asciiUpper(c);
    return upper;
}

// Whether `a` and `b` are the same text but for the case of their ASCII letters.
constexpr bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}
