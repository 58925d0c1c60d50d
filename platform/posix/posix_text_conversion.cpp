// GB2312 and the text of a code-page-936 control through glibc's iconv.

#include <array>

#include "core/text_conversion.h"
#include "platform/posix/iconv_converter.h"

namespace {

// Windows gives the single byte 0xFF this private-use character and back; glibc has no mapping.
constexpr char32_t kByteFF = 0xF8F5;
// Well-formed pairs that glibc does not map are kept here, one code point a pair, so they read
// back as they were set (Windows maps them to private-use characters of its own).
constexpr char32_t kUnmappedPairBase = 0xF0000;

// glibc's plain GB2312, which knows only its own form of the codes in kGb2312Forms.
std::optional<std::string> glibcGb2312FromUtf8(std::string_view text) {
    // One converter per direction for the whole run: a range export converts thousands of
    // characters.
    static IconvConverter toGb2312("GB2312", "UTF-8");
    return toGb2312.convertWhole(text);
}

// The code point of one character of code page 936 (one byte or a pair), or nothing.
std::optional<char32_t> codePage936CodePoint(std::string_view character) {
    // Opened once for the run: every view update converts both labels.
    static IconvConverter toUtf32("UTF-32LE", "CP936");
    const auto utf32 = toUtf32.convertWhole(character);
    return utf32 ? onlyCodePoint(*utf32) : std::nullopt;
}

// One character's code page 936 bytes, with the stand-ins above given back as their bytes.
std::optional<std::string> codePage936Character(char32_t codePoint) {
    if (codePoint == kByteFF) return std::string(1, '\xFF');
    if (codePoint >= kUnmappedPairBase + 0x8140 && codePoint <= kUnmappedPairBase + 0xFEFE) {
        const char32_t pair = codePoint - kUnmappedPairBase;
        return std::string{static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
    }
    static IconvConverter fromUtf32("CP936", "UTF-32LE");
    const std::array<char, 4> utf32{static_cast<char>(codePoint & 0xFF), static_cast<char>(codePoint >> 8 & 0xFF),
                                    static_cast<char>(codePoint >> 16 & 0xFF),
                                    static_cast<char>(codePoint >> 24 & 0xFF)};
    return fromUtf32.convertWhole(std::string_view(utf32.data(), utf32.size()));
}

// One character's code in Big5, JIS X 0208 or KS X 1001 through glibc's BIG5, EUC-JP and EUC-KR:
// two bytes from A1 (Big5's trail from 40); EUC-JP's kana and JIS X 0212 are other lengths or leads.
std::optional<DoubleByteCode> glibcDoubleByteCode(CharacterSet hanzi, std::string_view utf8) {
    // One converter a set for the whole run: a text is converted a character at a time.
    static IconvConverter toBig5("BIG5", "UTF-8");
    static IconvConverter toEucJp("EUC-JP", "UTF-8");
    static IconvConverter toEucKr("EUC-KR", "UTF-8");
    IconvConverter& converter = hanzi == CharacterSet::Big5      ? toBig5
                                : hanzi == CharacterSet::Jis0208 ? toEucJp
                                                                 : toEucKr;
    const std::optional<std::string> bytes = converter.convertWhole(utf8);
    if (!bytes || bytes->size() != 2) return std::nullopt;
    const auto lead = static_cast<std::uint8_t>((*bytes)[0]), trail = static_cast<std::uint8_t>((*bytes)[1]);
    if (lead < 0xA1 || lead == 0xFF) return std::nullopt;
    if (hanzi != CharacterSet::Jis0208) return DoubleByteCode{lead, trail};
    return DoubleByteCode{static_cast<std::uint8_t>(lead - 0x80), static_cast<std::uint8_t>(trail - 0x80)};
}

}  // namespace

std::optional<std::string> doubleByteFromUtf8(CharacterSet hanzi, std::string_view text) {
    return doubleByteWithEitherForm(hanzi, text, glibcDoubleByteCode);
}

std::optional<std::string> gb2312FromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, glibcGb2312FromUtf8);
}

std::optional<std::string> gbkFromUtf8(std::string_view text) {
    return gb2312WithEitherForm(text, [](std::string_view part) {
        static IconvConverter toGbk("GBK", "UTF-8");
        return toGbk.convertWhole(part);
    });
}

std::optional<std::string> utf8FromGb2312(std::string_view gb2312) {
    static IconvConverter toUtf8("UTF-8", "GB2312");
    const auto utf8 = toUtf8.convertWhole(gb2312);
    if (!utf8) return std::nullopt;
    return withCodePage936Forms(*utf8);
}

std::string utf8FromControlBytes(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            // Code page 936 keeps ASCII as it is; most of every label is ASCII, and iconv costs
            // a call a character.
            text += static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t codePoint = U'?';
        if (!isGbkLeadByte(byte)) {
            codePoint = byte == 0xFF ? kByteFF : codePage936CodePoint(bytes.substr(i, 1)).value_or(U'?');
            ++i;
        } else if (i + 1 < bytes.size() && isGbkTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            const char32_t pair = char32_t{byte} << 8 | static_cast<unsigned char>(bytes[i + 1]);
            codePoint = codePage936CodePoint(bytes.substr(i, 2)).value_or(kUnmappedPairBase + pair);
            i += 2;
        } else {
            i += 2;  // the byte after the lead byte goes with it, whatever it is
        }
        text += utf8FromCodePoint(codePoint);
    }
    return text;
}

std::string controlBytesFromUtf8(std::string_view text) {
    return controlBytesWithEitherForm(text, codePage936Character);
}
