/*
 * Steps through UTF-8 one character at a time and builds the GB2312, double-byte and code-page-936
 * conversions on platform encoders passed in as function pointers. utf8CharacterAt is the shared
 * decoder: every loop moves on by the byte count it returns, so a malformed byte is taken as one
 * byte and each loop always makes progress. The kGb2312Forms and kJis0208Forms tables are checked
 * before the encoder, so a code with two Unicode forms gets its own row and cell whichever form
 * the text uses. withCodePage936Forms goes the other way and rewrites the glibc form to the code
 * page 936 one.
 */
#include "core/text_conversion.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/gb2312_forms.h"
#include "core/jis0208_forms.h"

namespace {

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that cannot start one.
std::size_t sequenceLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes (80-BF) and F8-FF match none of the masks above, so they give 0.
    return 0;
}

}  // namespace

Utf8Character utf8CharacterAt(std::string_view text, std::size_t at) {
    // Reading text[at] needs at < text.size(); each caller's loop condition keeps that.
    const std::size_t length = sequenceLength(static_cast<std::uint8_t>(text[at]));
    const Utf8Character broken{text.substr(at, 1), std::nullopt};
    // A byte that cannot lead, or a sequence cut off by the end of the text, gives one byte with
    // no code point, so the caller steps past a single byte.
    if (length == 0 || at + length > text.size()) return broken;
    // Indexed by length, this keeps the lead byte's payload bits: E4 starts three bytes, and 0xE4
    // & 0x0F leaves 4.
    static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<std::uint8_t>(text[at]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[at + i]);
        // A byte that is not 10xxxxxx ends the character early; only the lead byte is consumed, so
        // that byte is decoded again as a possible lead.
        if ((byte & 0xC0) != 0x80) return broken;
        value = value << 6 | (byte & 0x3F);
    }
    static constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // A value must need its length, which rejects overlong forms: C0 80 decodes to 0, below 0x80
    // for two bytes, so it is broken. Surrogates and values past U+10FFFF are broken too.
    if (value < kSmallestOfLength[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return broken;
    return Utf8Character{text.substr(at, length), value};
}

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
        // Callers pass values below U+110000; above that, codePoint >> 18 no longer fits the lead
        // byte's three payload bits.
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

std::optional<std::string> gb2312WithEitherForm(std::string_view text, Gb2312Encoder encoder) {
    std::string gb2312;
    std::size_t pending = 0;  // start of the part not yet given to the encoder
    // Hands the encoder the run from pending up to end in one call, so plain characters reach the
    // platform encoder as whole runs. An empty run makes no call and counts as success.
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
            // A malformed byte has no code point and matches no form, so it stays in the pending
            // run for the encoder to take or refuse.
            if (character.codePoint != form.glibc && character.codePoint != form.codePage936) continue;
            // The text before this character is encoded first, which keeps the output in text
            // order.
            if (!flush(at)) return std::nullopt;
            gb2312 += static_cast<char>(form.row);
            gb2312 += static_cast<char>(form.cell);
            pending = at + character.bytes.size();
        }
        at += character.bytes.size();
    }
    // Encodes the tail after the last form character; for text without any form characters this is
    // the only encoder call.
    if (!flush(text.size())) return std::nullopt;
    return gb2312;
}

std::optional<std::string> doubleByteWithEitherForm(CharacterSet hanzi, std::string_view text,
                                                    DoubleByteCharacterEncoder encoder) {
    std::string codes;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        at += character.bytes.size();
        // Unlike the GB2312 path, a malformed byte fails the whole conversion at once.
        if (!character.codePoint) return std::nullopt;
        if (*character.codePoint < 0x80) {
            codes += static_cast<char>(*character.codePoint);
            continue;
        }
        std::optional<DoubleByteCode> code;
        // Only JIS X 0208 has a table of two-form codes here; every other set goes straight to the
        // encoder.
        if (hanzi == CharacterSet::Jis0208) {
            for (const Jis0208Form& form : kJis0208Forms)
                if (character.codePoint == form.glibc || character.codePoint == form.codePage932)
                    code = DoubleByteCode{form.row, form.cell};
        }
        if (!code) code = encoder(hanzi, character.bytes);
        if (!code) return std::nullopt;
        codes += static_cast<char>(code->lead);
        codes += static_cast<char>(code->trail);
    }
    return codes;
}

std::string controlBytesWithEitherForm(std::string_view text, CodePage936CharacterEncoder encoder) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, at);
        at += character.bytes.size();
        // Each byte that is not well-formed UTF-8 becomes one "?", so this conversion never fails.
        if (!character.codePoint) {
            bytes += '?';
            continue;
        }
        const char32_t codePoint = *character.codePoint;
        if (codePoint < 0x80) {
            bytes += static_cast<char>(codePoint);
            continue;
        }
        // The code page's own form of a code with two is the encoder's; the other is that code too.
        const auto form = std::find_if(std::begin(kGb2312Forms), std::end(kGb2312Forms),
                                       [codePoint](const Gb2312Form& f) { return f.glibc == codePoint; });
        if (form != std::end(kGb2312Forms)) {
            bytes += static_cast<char>(form->row);
            bytes += static_cast<char>(form->cell);
            continue;
        }
        // A character the encoder refuses becomes "?" as well.
        bytes += encoder(codePoint).value_or("?");
    }
    return bytes;
}

std::string withCodePage936Forms(std::string_view utf8) {
    std::string result;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = utf8CharacterAt(utf8, at);
        // A malformed byte is copied as it is, one byte per step.
        std::string shown(character.bytes);
        for (const Gb2312Form& form : kGb2312Forms) {
            // Only the glibc form is rewritten; a character already in its code page 936 form is
            // left alone.
            if (character.codePoint == form.glibc) shown = utf8FromCodePoint(form.codePage936);
        }
        result += shown;
        at += character.bytes.size();
    }
    return result;
}
