#pragma once
// Text between UTF-8 and GB2312: stepping through UTF-8, the GB2312 codes that have two Unicode
// forms, and the conversions themselves, a seam bound under platform/ (glibc iconv on POSIX, code
// page 936 on Windows): GB2312 as the exporter and the fonts take it, and the code-page-936 bytes
// an edit control on a Chinese Windows gives, as the dialogs take them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/font_format.h"

// One character of UTF-8 text, as it stands at a place in the text.
struct Utf8Character {
    std::string_view bytes;             // the character; a single byte when it is not well-formed
    std::optional<char32_t> codePoint;  // nothing when the bytes are not a well-formed character
};

// The character that starts at byte `at` of `text` (at < text.size()). Well-formed means no
// overlong form, no surrogate, nothing past U+10FFFF.
Utf8Character utf8CharacterAt(std::string_view text, std::size_t at);

// The UTF-8 bytes of a code point (below U+110000).
std::string utf8FromCodePoint(char32_t codePoint);

// The bytes of a two-byte character of code page 936 (GBK, and GB18030's two-byte part): a lead
// byte, then a trail byte.
inline bool isGbkLeadByte(unsigned char value) { return value >= 0x81 && value <= 0xFE; }
inline bool isGbkTrailByte(unsigned char value) { return value >= 0x40 && value <= 0xFE && value != 0x7F; }

// A platform's GB2312 encoder, from UTF-8; nothing when it refuses the text.
using Gb2312Encoder = std::optional<std::string> (*)(std::string_view utf8);

// The GB2312 bytes of UTF-8 `text`: each character of kGb2312Forms, in either of its forms,
// becomes its code; the rest goes through `encoder`. Nothing when the encoder refuses a part.
std::optional<std::string> gb2312WithEitherForm(std::string_view text, Gb2312Encoder encoder);

// UTF-8 decoded from GB2312, with each kGb2312Forms character in its code page 936 form.
std::string withCodePage936Forms(std::string_view utf8);

// The GB2312 bytes of UTF-8 `text`, or nothing when the text is not valid UTF-8 or holds a
// character GB2312 has no code for. A code of kGb2312Forms is given for either of its characters.
std::optional<std::string> gb2312FromUtf8(std::string_view text);

// The GBK bytes of UTF-8 `text` (ASCII as it is, every other character a two-byte code), or nothing
// when the text is not valid UTF-8 or holds a character the platform's GBK has no code for. A code
// of kGb2312Forms is given for either of its characters. Whether a font has a place for a code is
// GBK's table (charset_tables.h), the same on every platform, not this.
std::optional<std::string> gbkFromUtf8(std::string_view text);

// A platform's encoder of one character (not ASCII, not of kJis0208Forms) into the double-byte set
// `hanzi`: its code as the set's fonts number it (JIS X 0208's without the high bits), or nothing
// when the platform has no two-byte code of the set for it.
using DoubleByteCharacterEncoder = std::optional<DoubleByteCode> (*)(CharacterSet hanzi, std::string_view utf8);

// doubleByteFromUtf8 on a platform's encoder: ASCII as it is, either form of a kJis0208Forms code as
// the code, every other character through `encoder`. Nothing when the text is not valid UTF-8 or
// the encoder refuses a character.
std::optional<std::string> doubleByteWithEitherForm(CharacterSet hanzi, std::string_view text,
                                                    DoubleByteCharacterEncoder encoder);

// The codes of UTF-8 `text` in Big5, JIS X 0208 or KS X 1001 (`hanzi`) as their fonts number them:
// ASCII as it is, every other character two bytes (Big5's; JIS X 0208's row and cell, 21-7E; EUC-KR's),
// through glibc's BIG5, EUC-JP and EUC-KR or code pages 950, 932 and 949. Nothing when the text is not
// valid UTF-8 or holds a character the platform has no code of the set for. Whether a font has a
// place for a code is the set's table (charset_tables.h), the same on every platform, not this.
std::optional<std::string> doubleByteFromUtf8(CharacterSet hanzi, std::string_view text);

// The UTF-8 text of GB2312 bytes, or nothing when a byte pair is not an assigned GB2312 code.
// A code of kGb2312Forms gives its code page 936 character, the one people type.
std::optional<std::string> utf8FromGb2312(std::string_view gb2312);

// The UTF-8 text a code-page-936 edit control shows for `bytes`. A lead byte (0x81-0xFE) that has
// no valid trail byte becomes one "?" and takes the byte after it along; a well-formed pair that
// the code page leaves unassigned becomes a private-use character that gives the same pair back.
std::string utf8FromControlBytes(std::string_view bytes);

// The code-page-936 bytes such a control gives back for UTF-8 `text`; a character the code page
// cannot hold (or a byte that is not UTF-8) becomes "?". The codes of kGb2312Forms are given for
// either form.
std::string controlBytesFromUtf8(std::string_view text);

// A platform's code page 936 encoder of one character (not ASCII): its bytes, or nothing when the
// code page has none for it.
using CodePage936CharacterEncoder = std::optional<std::string> (*)(char32_t codePoint);

// controlBytesFromUtf8 on a platform's encoder: ASCII as it is, the glibc form of a kGb2312Forms
// code as the code, every other character through `encoder`, "?" where it refuses.
std::string controlBytesWithEitherForm(std::string_view text, CodePage936CharacterEncoder encoder);
