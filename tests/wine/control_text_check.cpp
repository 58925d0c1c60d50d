// A code-page-936 control's text through Windows' own code page 936 (platform/win32), over the
// cases the glibc binding runs (tests/support/control_text_cases.h). A pair the code page leaves
// unassigned shows as Windows' own private-use character. Prints each row that differs and exits
// 1 when there is one.

#include <cstdio>
#include <iterator>
#include <string>

#include "core/text_conversion.h"
#include "support/control_text_cases.h"

namespace {

bool isPrivateUse(char32_t codePoint) {
    return (codePoint >= 0xE000 && codePoint <= 0xF8FF) || (codePoint >= 0xF0000 && codePoint <= 0x10FFFD);
}

// The bytes as hex, for a failure's line.
std::string hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (const char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(byte));
        text += digits;
    }
    return text;
}

}  // namespace

int main() {
    int failures = 0;
    for (const ControlBytesCase& c : kControlBytesCases) {
        const std::string shown = utf8FromControlBytes(c.set);
        const char32_t first = shown.empty() ? 0 : utf8CharacterAt(shown, 0).codePoint.value_or(0);
        const bool shownRight = c.privateUse ? isPrivateUse(first) : first == c.shown;
        const std::string readBack = controlBytesFromUtf8(shown);
        if (!shownRight || readBack != c.readBack) {
            std::printf("%s: shows U+%04X, gives back %s\n", c.name, static_cast<unsigned>(first),
                        hex(readBack).c_str());
            ++failures;
        }
    }
    for (const ControlTextCase& c : kControlTextCases) {
        const std::string readBack = controlBytesFromUtf8(c.typed);
        if (readBack != c.readBack) {
            std::printf("%s: gives back %s\n", c.name, hex(readBack).c_str());
            ++failures;
        }
    }
    const auto cases = static_cast<unsigned>(std::size(kControlBytesCases) + std::size(kControlTextCases));
    std::printf("%d of %u cases differ\n", failures, cases);
    return failures == 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
