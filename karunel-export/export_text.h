#pragma once
// Text on its way to the user: ASCII escapes, short excerpts and messages in the command line's
// charset.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text_conversion.h"

// How messages name a code point: "U+20AC", "U+1F600".
std::string codePointName(char32_t codePoint);

// `text` in ASCII: other characters as \uXXXX (\UXXXXXXXX above U+FFFF), bytes that are not
// UTF-8 as \xNN.
std::string asciiEscaped(std::string_view text);

// The characters of `text` from `around` before the one at byte `at` to `around` after it,
// with "..." where the text goes on, and bytes that are not UTF-8 as \xNN. Equal to the whole
// text (so escaped) when it is that short.
std::string excerptAround(std::string_view text, std::size_t at, std::size_t around);

// UTF-8 `text` for a message: in the command line's charset, with every character that charset
// lacks (and every byte that is not UTF-8) escaped as asciiEscaped does.
std::string messageText(std::string_view text);

// GB2312 bytes for a message, as messageText gives their characters; bytes that are not
// GB2312 appear as \xNN.
std::string messageTextFromGb2312(std::string_view gb2312);
