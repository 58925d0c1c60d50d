// GB2312 and the text of a code-page-936 control through code page 936, the dialog's own.

#include "core/charset_tables.h"
#include "core/text_conversion.h"
#include "platform/win32/win32_code_pages.h"

namespace {

// Windows' own GB2312, which knows only the code page 936 form of the codes in kGb2312Forms.
std::optional<std::string> codePage936FromUtf8(std::string_view text) {
    auto wide = wideFrom(CP_UTF8, text);
    if (!wide) return std::nullopt;
    return bytesFrom(kGb2312CodePage, *wide);
}

// One character's code page 936 bytes, or nothing when the code page has none for it.
std::optional<std::string> codePage936Character(char32_t codePoint) {
    std::wstring wide;
    if (codePoint < 0x10000) {
        wide += static_cast<wchar_t>(codePoint);
    } else {
        wide += static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        wide += static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
    return bytesFrom(kGb2312CodePage, wide);
}

// One character's code in Big5, JIS X 0208 or KS X 1001 through code pages 950, 932 (Shift-JIS,
// turned into JIS's row and cell) and 949 (EUC-KR's codes, and hangul of its own past them).
std::optional<DoubleByteCode> codePageDoubleByteCode(CharacterSet hanzi, std::string_view utf8) {
    const UINT codePage = hanzi == CharacterSet::Big5 ? 950 : hanzi == CharacterSet::Jis0208 ? 932 : 949;
    const auto wide = wideFrom(CP_UTF8, utf8);
    const auto bytes = wide ? bytesFrom(codePage, *wide) : std::nullopt;
    if (!bytes || bytes->size() != 2) return std::nullopt;
    const auto lead = static_cast<std::uint8_t>((*bytes)[0]), trail = static_cast<std::uint8_t>((*bytes)[1]);
    if (hanzi == CharacterSet::Jis0208) return jisOfShiftJis(static_cast<std::uint16_t>(lead << 8 | trail));
    return DoubleByteCode{lead, trail};
}

}  // namespace

std::optional<std::string> doubleByteFromUtf8(CharacterSet hanzi, std::string_view text) {
    return doubleByteWithEitherForm(hanzi, text, codePageDoubleByteCode);
}

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, codePage936FromUtf8);
}

// Code page 936 is GBK: the same conversion, with GBK's codes left in.
std::optional<std::string> gbkFromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, codePage936FromUtf8);
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    auto wide = wideFrom(kGb2312CodePage, gb2312);
    if (!wide) return std::nullopt;
    auto utf8 = bytesFrom(CP_UTF8, *wide);
    if (!utf8) return std::nullopt;
    return withCodePage936Forms(*utf8);
}

std::string utf8FromControlBytes(std::string_view bytes) {
    if (bytes.empty()) return {};
    // No MB_ERR_INVALID_CHARS: the control shows every byte, as the code page decodes it.
    const int length = static_cast<int>(bytes.size());
    const int wideLength = MultiByteToWideChar(kGb2312CodePage, 0, bytes.data(), length, nullptr, 0);
    if (wideLength <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(kGb2312CodePage, 0, bytes.data(), length, wide.data(), wideLength);
    return bytesFrom(CP_UTF8, wide).value_or(std::string());
}

std::string controlBytesFromUtf8(std::string_view text) {
    return controlBytesWithEitherForm(text, codePage936Character);
}
