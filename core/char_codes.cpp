#include "core/char_codes.h"

std::optional<GlyphCode> codeFromText(const CharBuffer& text) {
    const std::uint32_t b0 = text[0];
    const std::uint32_t b1 = text[1];
    if (b0 == 0) return std::nullopt;
    if (b0 >= kGb2312FirstByte && b1 >= kGb2312FirstByte) return GlyphCode{FontKind::Chs16, chs16IndexOf(b0, b1)};
    return GlyphCode{FontKind::Asc16, b0};
}

void textFromIndex(FontKind kind, std::uint32_t index, CharBuffer& text) {
    if (kind == FontKind::Chs16) {
        if (index >= kChs16CodeCount) {
            text = CharBuffer{};
            return;
        }
        text[0] = chs16RowOf(index);
        text[1] = chs16CellOf(index);
        text[2] = 0;
        return;
    }
    if (index > 0xFF) {
        text = CharBuffer{};
        return;
    }
    text = CharBuffer{static_cast<std::uint8_t>(index), ' ', 0};
}
