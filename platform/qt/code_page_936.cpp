#include "platform/qt/code_page_936.h"

#include <iconv.h>

#include <QList>

#include <algorithm>
#include <array>

#include "core/gb2312_forms.h"

namespace {

// Windows gives the single byte 0xFF this private-use character and back; glibc has no mapping.
constexpr char32_t kByteFF = 0xF8F5;
// Well-formed pairs that glibc does not map are kept here, one code point a pair, so they read
// back as they were set (Windows maps them to private-use characters of its own).
constexpr char32_t kUnmappedPairBase = 0xF0000;

bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool isTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// One iconv conversion of a whole, short input; nothing when iconv refuses it.
struct Converter {
    iconv_t handle;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool convert(std::string_view input, std::string& output) {
        if (handle == reinterpret_cast<iconv_t>(-1)) return false;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 16> buffer{};
        // iconv's interface takes a non-const input pointer but does not write through it.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        if (iconv(handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
        output.assign(buffer.data(), buffer.size() - outLeft);
        return true;
    }
};

// The code point of one character of code page 936 (one byte or a pair), or nothing.
bool decodeOne(Converter& toUtf32, std::string_view character, char32_t& codePoint) {
    std::string utf32;
    if (!toUtf32.convert(character, utf32) || utf32.size() != 4) return false;
    codePoint = static_cast<unsigned char>(utf32[0]) | static_cast<unsigned char>(utf32[1]) << 8 |
                static_cast<unsigned char>(utf32[2]) << 16 |
                static_cast<char32_t>(static_cast<unsigned char>(utf32[3])) << 24;
    return true;
}

}  // namespace

QString unicodeFromCodePage936(std::string_view bytes) {
    // Opened once for the run: every view update converts both labels.
    static Converter toUtf32("UTF-32LE", "CP936");
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char32_t codePoint = 0;
        if (byte < 0x80) {
            // Code page 936 keeps ASCII as it is; most of every label is ASCII, and iconv costs
            // a call a character.
            codePoint = byte;
            ++i;
        } else if (!isLeadByte(byte)) {
            if (byte == 0xFF) {
                codePoint = kByteFF;
            } else if (!decodeOne(toUtf32, bytes.substr(i, 1), codePoint)) {
                codePoint = U'?';
            }
            ++i;
        } else if (i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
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
    static Converter fromUtf32("CP936", "UTF-32LE");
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
        std::string character;
        bytes += fromUtf32.convert(std::string_view(utf32.data(), utf32.size()), character) ? character : "?";
    }
    return bytes;
}
