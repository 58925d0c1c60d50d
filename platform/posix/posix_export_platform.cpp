// POSIX side of the platform functions: glibc iconv, and the charset of the user's locale.

#include "karunel-export/export_platform.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

#include "karunel-export/export_text.h"
#include "platform/posix/iconv_converter.h"

namespace {

struct UserCharset {
    std::string name;  // as iconv knows it
    bool asciiOnly;    // the C and POSIX locales
};

// The charset of the user's locale (LC_ALL, LC_CTYPE, LANG), asked once. The program's own
// locale is put back at once: nothing else here may change with the user's. (setlocale, because
// glibc's newlocale loses a copy of LOCPATH each time.) A locale that is not installed is C.
const UserCharset& userCharset() {
    static const UserCharset charset = [] {
        const std::string own = setlocale(LC_CTYPE, nullptr);
        std::string name = "ANSI_X3.4-1968";
        if (setlocale(LC_CTYPE, "") != nullptr) name = nl_langinfo(CODESET);
        setlocale(LC_CTYPE, own.c_str());
        return UserCharset{name, name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII"};
    }();
    return charset;
}

// What arguments are read as: the locale's charset, but UTF-8 in C and POSIX, where any byte
// above ASCII can only have come from a terminal that sends UTF-8.
const std::string& argumentCharset() {
    static const std::string name = userCharset().asciiOnly ? std::string("UTF-8") : userCharset().name;
    return name;
}

bool isUtf8(const std::string& charset) { return charset == "UTF-8"; }

}  // namespace

std::optional<std::string> utf8FromGb18030(std::string_view gb18030) {
    static IconvConverter toUtf8("UTF-8", "GB18030");
    return toUtf8.convertWhole(gb18030);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string commandLineCharset() { return argumentCharset(); }

std::string utf8FromCommandLine(std::string_view text) {
    if (isUtf8(argumentCharset())) return std::string(text);
    static IconvConverter toUtf8("UTF-8", argumentCharset().c_str());
    if (!toUtf8.isOpen()) return std::string(text);
    return toUtf8.convertKeepingBadBytes(text);
}

std::optional<std::string> commandLineFromUtf8(std::string_view text) {
    if (userCharset().asciiOnly) {
        for (char byte : text) {
            if (static_cast<std::uint8_t>(byte) >= 0x80) return std::nullopt;
        }
        return std::string(text);
    }
    if (isUtf8(userCharset().name)) return std::string(text);
    static IconvConverter fromUtf8(userCharset().name.c_str(), "UTF-8");
    return fromUtf8.convertWhole(text);
}

std::string forTerminalOutput(std::string_view messages) {
    // Without a charset beyond ASCII, paths (read as UTF-8 there) and any other byte are escaped.
    return userCharset().asciiOnly ? asciiEscaped(messages) : std::string(messages);
}

void useBinaryStandardOutput() {}
