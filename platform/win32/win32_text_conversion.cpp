// GB2312 through code page 936, the dialog's own.

#include "core/text_conversion.h"
#include "platform/win32/win32_code_pages.h"

namespace {

// Windows' own GB2312, which knows only the code page 936 form of the codes in kGb2312Forms.
std::optional<std::string> codePage936FromUtf8(std::string_view text) {
    auto wide = wideFrom(CP_UTF8, text);
    if (!wide) return std::nullopt;
    return bytesFrom(kGb2312CodePage, *wide);
}

}  // namespace

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, codePage936FromUtf8);
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    auto wide = wideFrom(kGb2312CodePage, gb2312);
    if (!wide) return std::nullopt;
    auto utf8 = bytesFrom(CP_UTF8, *wide);
    if (!utf8) return std::nullopt;
    return withCodePage936Forms(*utf8);
}
