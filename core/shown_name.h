#pragma once
// File names as every program's messages show them.

#include <string>
#include <string_view>

#include "core/hex_digits.h"

// `name` (a file's name or path, as given) for a message: its bytes as they are, but each control
// character (0x00-0x1F and 0x7F) as \xNN, so that no name can move the terminal's cursor, change
// its colours or split a message in two. Other bytes are left to the message's charset.
inline std::string shownName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            shown += "\\x" + hexDigits(byte, 2);
        else
            shown += c;
    }
    return shown;
}
