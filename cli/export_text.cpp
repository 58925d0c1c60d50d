/*
 * Decodes UTF-8 one character at a time through utf8CharacterAt, and every other function here
 * steps through text with it. A byte that starts no well-formed sequence comes back alone and
 * without a code point, so each loop moves on by at least one byte. On that stepping rest the
 * ASCII escapes, the excerpts for messages, and the GB2312 conversion. That conversion writes the
 * kGb2312Forms characters, in either form, as their own codes, and hands the runs between them to
 * a platform encoder. The message functions try the whole text first and fall back to converting
 * it character by character.
 */
#include "cli/export_text.h"

#include <cstdint>
#include <cstdio>

#include "cli/export_platform.h"
#include "core/gb2312_forms.h"

namespace {

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that cannot start one.
std::size_t sequenceLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    // Continuation bytes (0x80-0xBF) and 0xF8-0xFF match none of these patterns, so they give 0;
    // 0xE4 & 0xF0 is 0xE0, a three-byte lead.
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

std::string hexEscape(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

std::string codePointEscape(char32_t codePoint) {
    char text[16];
    // Above U+FFFF the escape takes eight hex digits ("\U0001F600"), which still fits the buffer
    // with its terminator.
    if (codePoint > 0xFFFF)
        std::snprintf(text, sizeof text, "\\U%08X", static_cast<unsigned>(codePoint));
    else
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(codePoint));
    return text;
}

// The character as a message may hold it: itself, or \xNN when it is a byte that is not UTF-8.
std::string shownOrHex(const Utf8Character& character) {
    // A broken character is always one byte, so only bytes[0] needs escaping.
    if (character.codePoint) return std::string(character.bytes);
    return hexEscape(static_cast<std::uint8_t>(character.bytes[0]));
}

bool allWellFormed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        // Stops at the first broken byte; an empty text counts as well-formed.
        if (!character.codePoint) return false;
        at += character.bytes.size();
    }
    return true;
}

}  // namespace

Utf8Character utf8CharacterAt(std::string_view text, std::size_t at) {
    // The caller keeps at < text.size(), because text[at] is read unchecked.
    const std::size_t length = sequenceLength(static_cast<std::uint8_t>(text[at]));
    const Utf8Character broken{text.substr(at, 1), std::nullopt};
    // A lead byte whose sequence would run past the end is broken on its own: for "\xE4\xB8" at
    // the end, only 0xE4 is taken, and the next step finds 0xB8 broken as well.
    if (length == 0 || at + length > text.size()) return broken;
    // Keeps the payload bits of the lead byte: seven for ASCII, then five, four and three.
    static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<std::uint8_t>(text[at]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[at + i]);
        // A byte that is not a continuation breaks the whole sequence, yet only the lead is
        // consumed, so that byte is decoded afresh on the next step.
        if ((byte & 0xC0) != 0x80) return broken;
        // Each continuation adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = value << 6 | (byte & 0x3F);
    }
    static constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), surrogates, and leads F4-F7 that
    // decode past U+10FFFF.
    if (value < kSmallestOfLength[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return broken;
    return Utf8Character{text.substr(at, length), value};
}

// Does not check its input; 0x20AC gives 0xE0|0x2, 0x80|0x02, 0x80|0x2C, which is E2 82 AC.
std::string utf8FromCodePoint(char32_t codePoint) {
    std::string bytes;
    const auto put = [&bytes](char32_t value) { bytes += static_cast<char>(value); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | codePoint >> 6);
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | codePoint >> 12);
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

std::string codePointName(char32_t codePoint) {
    char name[16];
    // %04X pads to four digits but prints more when needed, so 0x1F600 gives "U+1F600".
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
    // Counts the characters that start before `at`, stepping the same way as the loop below, so
    // both loops agree on the character numbers.
    for (std::size_t place = 0; place < at; place += utf8CharacterAt(text, place).bytes.size()) ++before;
    std::string excerpt;
    std::size_t index = 0;
    std::size_t place = 0;
    for (; place < text.size() && index <= before + around; ++index) {
        const Utf8Character character = utf8CharacterAt(text, place);
        // Written as index + around >= before so that an `around` larger than `before` cannot wrap
        // below zero; for "abcdefg", at 3 and around 1, indices 2 to 4 are kept and the result is
        // "...cde...".
        if (index + around >= before) {
            // A leading "..." goes in only when the first kept character is not the text's first.
            if (excerpt.empty() && index > 0) excerpt = "...";
            excerpt += shownOrHex(character);
        }
        place += character.bytes.size();
    }
    if (place < text.size()) excerpt += "...";
    return excerpt;
}

std::optional<std::string> gb2312WithEitherForm(std::string_view text, Gb2312Encoder encoder) {
    std::string gb2312;
    std::size_t pending = 0;  // start of the part not yet given to the encoder
    const auto flush = [&](std::size_t end) {
        if (end == pending) return true;
        const auto part = encoder(text.substr(pending, end - pending));
        if (!part) return false;
        gb2312 += *part;
        return true;
    };
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        for (const Gb2312Form& form : kGb2312Forms) {
            // A broken byte has no code point, so it never matches and stays in the run that goes
            // to the encoder.
            if (character.codePoint != form.glibc && character.codePoint != form.codePage936) continue;
            // The run before the matched character has to be encoded before the character's own
            // two bytes are appended, so that the output keeps the text's order.
            if (!flush(at)) return std::nullopt;
            gb2312 += static_cast<char>(form.row);
            gb2312 += static_cast<char>(form.cell);
            // The matched character is already written, so the next run starts after it.
            pending = at + character.bytes.size();
        }
        at += character.bytes.size();
    }
    // Encodes the tail; a refusal here, or at any earlier run, gives nothing for the whole text.
    if (!flush(text.size())) return std::nullopt;
    return gb2312;
}

std::string withCodePage936Forms(std::string_view utf8) {
    std::string result;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = utf8CharacterAt(utf8, at);
        std::string shown(character.bytes);
        for (const Gb2312Form& form : kGb2312Forms) {
            // Only the glibc form is rewritten; the code page 936 form and broken bytes are copied
            // as they are.
            if (character.codePoint == form.glibc) shown = utf8FromCodePoint(form.codePage936);
        }
        result += shown;
        at += character.bytes.size();
    }
    return result;
}

std::string messageText(std::string_view text) {
    if (allWellFormed(text)) {
        // When the whole text converts, the result is used as it is; otherwise, or when a byte is
        // broken, the text is converted character by character.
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
        const std::string_view code = gb2312.substr(at, length);
        // Each code is decoded on its own, so a single bad pair costs only its own bytes, which
        // are shown as \xNN.
        if (auto utf8 = utf8FromGb2312(code)) {
            message += messageText(*utf8);
        } else {
            for (char byte : code) message += hexEscape(static_cast<std::uint8_t>(byte));
        }
        at += code.size();
    }
    return message;
}
