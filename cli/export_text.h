#pragma once
// Text on its way between the user, GB2312 and the terminal: stepping through UTF-8, ASCII
// escapes and short excerpts for messages, and the GB2312 codes that have two Unicode forms.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// How messages name a code point: "U+20AC", "U+1F600".
std::string codePointName(char32_t codePoint);

// `text` in ASCII: other characters as \uXXXX (\UXXXXXXXX above U+FFFF), bytes that are not
// UTF-8 as \xNN.
std::string asciiEscaped(std::string_view text);

// The characters of `text` from `around` before the one at byte `at` to `around` after it,
// with "..." where the text goes on, and bytes that are not UTF-8 as \xNN. Equal to the whole
// text (so escaped) when it is that short.
std::string excerptAround(std::string_view text, std::size_t at, std::size_t around);

// A platform's GB2312 encoder, from UTF-8; nothing when it refuses the text.
using Gb2312Encoder = std::optional<std::string> (*)(std::string_view utf8);

// The GB2312 bytes of UTF-8 `text`: each character of kGb2312Forms, in either of its forms,
// becomes its code; the rest goes through `encoder`. Nothing when the encoder refuses a part.
std::optional<std::string> gb2312WithEitherForm(std::string_view text, Gb2312Encoder encoder);

// UTF-8 decoded from GB2312, with each kGb2312Forms character in its code page 936 form.
std::string withCodePage936Forms(std::string_view utf8);

// UTF-8 `text` for a message: in the command line's charset, with every character that charset
// lacks (and every byte that is not UTF-8) escaped as asciiEscaped does.
std::string messageText(std::string_view text);

// GB2312 bytes for a message, as messageText gives their characters; bytes that are not
// GB2312 appear as \xNN.
std::string messageTextFromGb2312(std::string_view gb2312);
