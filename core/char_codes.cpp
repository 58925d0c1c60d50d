/*
 * Turns the character field's bytes into a glyph code and back, each direction with an overload
 * for the classic formats that delegates to one given explicit formats. Two bytes both at or above
 * kGb2312FirstByte pick chs16, counted from its first row; otherwise the first byte picks Asc16,
 * counted from its first code.
 */
#include "core/char_codes.h"

std::optional<GlyphCode> codeFromText(const CharBuffer& text) { return codeFromText(text, kClassicFormats); }

std::optional<GlyphCode> codeFromText(const CharBuffer& text, const FontFormats& formats) {
    const std::uint32_t b0 = text[0];
    const std::uint32_t b1 = text[1];
    // A leading 0 byte means an empty field.
    if (b0 == 0) return std::nullopt;
    if (b0 >= kGb2312FirstByte && b1 >= kGb2312FirstByte) {
        if (b0 < formats.chs16.firstRow) return std::nullopt;
        return GlyphCode{FontKind::Chs16, gb2312IndexFrom(formats.chs16.firstRow, b0, b1)};
    }
    if (b0 < formats.asc16.firstCode) return std::nullopt;
    return GlyphCode{FontKind::Asc16, b0 - formats.asc16.firstCode};
}

void textFromIndex(FontKind kind, std::uint32_t index, CharBuffer& text) {
    textFromIndex(kind, classicFormat(kind), index, text);
}

void textFromIndex(FontKind kind, const FontFormat& format, std::uint32_t index, CharBuffer& text) {
    if (kind == FontKind::Chs16) {
        const std::optional<Gb2312Code> code = gb2312CodeAt(format.firstRow, index);
        // A position with no GB2312 code gives the empty buffer.
        text = code ? CharBuffer{code->row, code->cell, 0} : CharBuffer{};
        return;
    }
    const std::uint32_t code = index + format.firstCode;
    // Testing the index as well as the sum catches an index so large that adding firstCode wraps
    // the sum below 0x100.
    if (index > 0xFF || code > 0xFF) {
        text = CharBuffer{};
        return;
    }
    text = CharBuffer{static_cast<std::uint8_t>(code), ' ', 0};
}
