#pragma once
// Decoding a charset named as iconv names it, through the system's code pages: the Windows stand-in
// for IconvConverter where the glyph sources read a font's byte values. Header only, as that one is.

#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/win32/win32_code_pages.h"

// The code page of an iconv charset name the programs use (upper or lower case); 0 for any other.
inline UINT codePageOfCharsetName(std::string_view name) {
    std::string upper;
    for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The same characters as glibc's tables: code page 437 and 28591 map every byte, as glibc does.
    static constexpr std::array<std::pair<std::string_view, UINT>, 7> kNames{{
        {"CP437", 437},
        {"IBM437", 437},
        {"ISO-8859-1", 28591},
        {"LATIN1", 28591},
        {"GB2312", 20936},
        {"UTF-8", CP_UTF8},
        {"UTF8", CP_UTF8},
    }};
    for (const auto& [known, codePage] : kNames)
        if (known == upper) return codePage;
    return 0;
}

// The one code point `bytes` decode to in `codePage`; nothing when the code page is 0, refuses the
// bytes, or they decode to none or to more than one character.
inline std::optional<char32_t> onlyCodePointIn(UINT codePage, std::span<const unsigned char> bytes) {
    if (codePage == 0) return std::nullopt;
    const auto wide = wideFrom(codePage, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!wide) return std::nullopt;
    if (wide->size() == 1 && ((*wide)[0] < 0xD800 || (*wide)[0] > 0xDFFF)) return static_cast<char32_t>((*wide)[0]);
    const bool pair = wide->size() == 2 && (*wide)[0] >= 0xD800 && (*wide)[0] <= 0xDBFF && (*wide)[1] >= 0xDC00 &&
                      (*wide)[1] <= 0xDFFF;
    if (!pair) return std::nullopt;
    return 0x10000 + ((static_cast<char32_t>((*wide)[0]) - 0xD800) << 10) +
           (static_cast<char32_t>((*wide)[1]) - 0xDC00);
}
