// POSIX side of the platform functions: glibc iconv, and the charset of the user's locale.

#include "cli/export_platform.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdint>

#include "cli/export_text.h"

namespace {

// One converter per direction for the whole run: opening one loads a gconv module, and a range
// export converts thousands of characters.
struct Converter {
    iconv_t handle;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

// Converts all of `input`, or nothing when any part of it cannot be converted.
std::optional<std::string> convertWhole(Converter& converter, std::string_view input) {
    if (converter.handle == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 4 + 8, '\0');
    // iconv's interface takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    if (iconv(converter.handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (iconv(converter.handle, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

// glibc's plain GB2312, which knows only its own form of the codes in kGb2312Forms.
std::optional<std::string> glibcGb2312FromUtf8(std::string_view text) {
    static Converter toGb2312("GB2312", "UTF-8");
    return convertWhole(toGb2312, text);
}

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

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, glibcGb2312FromUtf8);
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    static Converter toUtf8("UTF-8", "GB2312");
    const auto utf8 = convertWhole(toUtf8, gb2312);
    if (!utf8) return std::nullopt;
    return withCodePage936Forms(*utf8);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string commandLineCharset() { return argumentCharset(); }

std::string utf8FromCommandLine(std::string_view text) {
    if (isUtf8(argumentCharset())) return std::string(text);
    static Converter toUtf8("UTF-8", argumentCharset().c_str());
    if (toUtf8.handle == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    iconv(toUtf8.handle, nullptr, nullptr, nullptr, nullptr);
    std::string utf8;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t converted = iconv(toUtf8.handle, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        utf8.append(buffer, sizeof buffer - outLeft);
        if (converted != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ or EINVAL: the byte where decoding stopped stays as it is; decoding goes on after it.
        utf8 += *in;
        ++in;
        --inLeft;
        iconv(toUtf8.handle, nullptr, nullptr, nullptr, nullptr);
    }
    char buffer[64];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(toUtf8.handle, nullptr, nullptr, &out, &outLeft);
    utf8.append(buffer, sizeof buffer - outLeft);
    return utf8;
}

std::optional<std::string> commandLineFromUtf8(std::string_view text) {
    if (userCharset().asciiOnly) {
        for (char byte : text) {
            if (static_cast<std::uint8_t>(byte) >= 0x80) return std::nullopt;
        }
        return std::string(text);
    }
    if (isUtf8(userCharset().name)) return std::string(text);
    static Converter fromUtf8(userCharset().name.c_str(), "UTF-8");
    return convertWhole(fromUtf8, text);
}

std::string forTerminalOutput(std::string_view messages) {
    // Without a charset beyond ASCII, paths (read as UTF-8 there) and any other byte are escaped.
    return userCharset().asciiOnly ? asciiEscaped(messages) : std::string(messages);
}

void useBinaryStandardOutput() {}
