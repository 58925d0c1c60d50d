// POSIX side of the platform functions: glibc iconv, and the user's locale for the terminal.

#include "cli/export_platform.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    static Converter toGb2312("GB2312", "UTF-8");
    return convertWhole(toGb2312, text);
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    static Converter toUtf8("UTF-8", "GB2312");
    return convertWhole(toUtf8, gb2312);
}

bool terminalExpectsUtf8() {
    // Asks the user's locale without making it the program's own: nothing else here depends on it.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return false;
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
    freelocale(user);
    return utf8;
}

std::vector<std::string> utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void useBinaryStandardOutput() {}
