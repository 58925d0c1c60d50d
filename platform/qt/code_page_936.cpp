#include "platform/qt/code_page_936.h"

#include <QList>

#include <algorithm>
#include <array>

#include "core/gb2312_forms.h"
#include "core/text_conversion.h"
#include "platform/posix/iconv_converter.h"

namespace {

// Windows gives the single byte 0xFF this private-use character and back; glibc has no mapping.
constexpr char32_t kByteFF = 0xF8F5;
// Well-formed pairs that glibc does not map are kept here, one code point a pair, so they read
// back as they were set (Windows maps them to private-use characters of its own).
constexpr char32_t kUnmappedPairBase = 0xF0000;

// The code point of one character of code page 936 (one byte or a pair), or nothing.
bool decodeOne(IconvConverter& toUtf32, std::string_view character, char32_t& codePoint) {
    const auto utf32 = toUtf32.convertWhole(character);
    const auto decoded = utf32 ? onlyCodePoint(*utf32) : std::nullopt;
    if (decoded) codePoint = *decoded;
    return decoded.has_value();
}

}  // namespace

QString unicodeFromCodePage936(std::string_view bytes) {
    // Opened once for the run: every view update converts both labels.
    static IconvConverter toUtf32("UTF-32LE", "CP936");
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char32_t codePoint = 0;
        if (byte < 0x80) {
            // Code page 936 keeps ASCII as it is; most of every label is ASCII, and iconv costs
            // a call a character.
            codePoint = byte;
            ++i;
        } else if (!isGbkLeadByte(byte)) {
            if (byte == 0xFF) {
                codePoint = kByteFF;
            } else if (!decodeOne(toUtf32, bytes.substr(i, 1), codePoint)) {
                codePoint = U'?';
            }
            ++i;
        } else if (i + 1 < bytes.size() && isGbkTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            if (!decodeOne(toUtf32, bytes.substr(i, 2), codePoint)) {
                codePoint = kUnmappedPairBase + (char32_t{byte} << 8 | static_cast<unsigned char>(bytes[i + 1]));
            }
            i += 2;
        } else {
            codePoint = U'?';
            i += 2;
        }
        text += codePoint;
    }
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::string codePage936FromUnicode(const QString& text) {
    static IconvConverter fromUtf32("CP936", "UTF-32LE");
    std::string bytes;
    for (const char32_t codePoint : text.toUcs4()) {
        if (codePoint < 0x80) {
            bytes += static_cast<char>(codePoint);
            continue;
        }
        if (codePoint == kByteFF) {
            bytes += '\xFF';
            continue;
        }
        if (codePoint >= kUnmappedPairBase + 0x8140 && codePoint <= kUnmappedPairBase + 0xFEFE) {
            bytes += static_cast<char>((codePoint - kUnmappedPairBase) >> 8);
            bytes += static_cast<char>((codePoint - kUnmappedPairBase) & 0xFF);
            continue;
        }
        // The other form of a code with two (what glibc's GB2312 names it) is that code too.
        const auto form = std::find_if(std::begin(kGb2312Forms), std::end(kGb2312Forms),
                                       [codePoint](const Gb2312Form& f) { return f.glibc == codePoint; });
        if (form != std::end(kGb2312Forms)) {
            bytes += static_cast<char>(form->row);
            bytes += static_cast<char>(form->cell);
            continue;
        }
        const std::array<char, 4> utf32{static_cast<char>(codePoint & 0xFF), static_cast<char>(codePoint >> 8 & 0xFF),
                                        static_cast<char>(codePoint >> 16 & 0xFF),
                                        static_cast<char>(codePoint >> 24 & 0xFF)};
        bytes += fromUtf32.convertWhole(std::string_view(utf32.data(), utf32.size())).value_or("?");
    }
    return bytes;
}
