#include "karunel-export/export_text.h"

#include <cstdint>
#include <cstdio>

#include "core/text_conversion.h"
#include "karunel-export/export_platform.h"

namespace {

std::string hexEscape(std::uint8_t byte) {
    char text[8];
    // "\xNN" takes four characters and the terminator, so eight bytes leave room.
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

std::string codePointEscape(char32_t codePoint) {
    char text[16];
    // Past the BMP, eight hex digits: U+1F600 becomes \U0001F600.
    if (codePoint > 0xFFFF)
        std::snprintf(text, sizeof text, "\\U%08X", static_cast<unsigned>(codePoint));
    else
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(codePoint));
    return text;
}

// The character as a message may hold it: itself, or \xNN when it is a byte that is not UTF-8.
std::string shownOrHex(const Utf8Character& character) {
    if (character.codePoint) return std::string(character.bytes);
    return hexEscape(static_cast<std::uint8_t>(character.bytes[0]));
}

// Empty text counts as well-formed.
bool allWellFormed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        if (!character.codePoint) return false;
        at += character.bytes.size();
    }
    return true;
}

}  // namespace

std::string codePointName(char32_t codePoint) {
    char name[16];
    // %04X pads to at least four digits but never cuts: U+20AC, U+1F600.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

std::string asciiEscaped(std::string_view text) {
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        if (!character.codePoint)
            escaped += hexEscape(static_cast<std::uint8_t>(character.bytes[0]));
        else if (*character.codePoint < 0x80)
            escaped += character.bytes;
        else
            escaped += codePointEscape(*character.codePoint);
        at += character.bytes.size();
    }
    return escaped;
}

std::string excerptAround(std::string_view text, std::size_t at, std::size_t around) {
    std::size_t before = 0;  // characters before the one at `at`
    // This counts characters, not bytes, so `around` is measured in characters.
    for (std::size_t place = 0; place < at; place += utf8CharacterAt(text, place).bytes.size()) ++before;
    std::string excerpt;
    std::size_t index = 0;
    std::size_t place = 0;
    // Worked example: "abcdefg" with at 3 and around 1 gives before 3; indices 2 to 4 are kept,
    // and both ends get "...", which yields "...cde...".
    for (; place < text.size() && index <= before + around; ++index) {
        const Utf8Character character = utf8CharacterAt(text, place);
        if (index + around >= before) {
            if (excerpt.empty() && index > 0) excerpt = "...";
            excerpt += shownOrHex(character);
        }
        place += character.bytes.size();
    }
    if (place < text.size()) excerpt += "...";
    return excerpt;
}

std::string messageText(std::string_view text) {
    if (allWellFormed(text)) {
        // Done in one piece when it can be; the per-character loop below runs only when the
        // charset lacks something.
        if (auto whole = commandLineFromUtf8(text)) return *whole;
    }
    std::string message;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        std::optional<std::string> converted;
        if (character.codePoint) converted = commandLineFromUtf8(character.bytes);
        message += converted ? *converted : asciiEscaped(character.bytes);
        at += character.bytes.size();
    }
    return message;
}

std::string messageTextFromGb2312(std::string_view gb2312) {
    if (auto utf8 = utf8FromGb2312(gb2312)) return messageText(*utf8);
    std::string message;
    for (std::size_t at = 0; at < gb2312.size();) {
        // ASCII stands alone; anything else is the lead byte of a two-byte code.
        const std::size_t length = static_cast<std::uint8_t>(gb2312[at]) < 0x80 ? 1 : 2;
        // substr clamps, so a lead byte at the very end forms a one-byte code and is shown as a
        // single \xNN.
        const std::string_view code = gb2312.substr(at, length);
        if (auto utf8 = utf8FromGb2312(code)) {
            message += messageText(*utf8);
        } else {
            for (char byte : code) message += hexEscape(static_cast<std::uint8_t>(byte));
        }
        at += code.size();
    }
    return message;
}
