// GB2312 through glibc's iconv.

#include "core/text_conversion.h"
#include "platform/posix/iconv_converter.h"

namespace {

// glibc's plain GB2312, which knows only its own form of the codes in kGb2312Forms.
std::optional<std::string> glibcGb2312FromUtf8(std::string_view text) {
    // One converter per direction for the whole run: a range export converts thousands of
    // characters.
    static IconvConverter toGb2312("GB2312", "UTF-8");
    return toGb2312.convertWhole(text);
}

}  // namespace

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, glibcGb2312FromUtf8);
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    static IconvConverter toUtf8("UTF-8", "GB2312");
    const auto utf8 = toUtf8.convertWhole(gb2312);
    if (!utf8) return std::nullopt;
    return withCodePage936Forms(*utf8);
}
