#include "core/char_codes.h"

namespace {
constexpr std::uint8_t kFirstGbByte = 0xA1;
constexpr std::uint32_t kCellsPerRow = 94;
}  // namespace

std::optional<GlyphCode> codeFromText(const CharBuffer& text) {
    const std::uint32_t b0 = text[0];
    const std::uint32_t b1 = text[1];
    if (b0 == 0) return std::nullopt;
    if (b0 > 0xA0 && b1 > 0xA0) {
        return GlyphCode{FontKind::Chs16, (b0 - kFirstGbByte) * kCellsPerRow + (b1 - kFirstGbByte)};
    }
    return GlyphCode{FontKind::Asc16, b0};
}

void textFromIndex(FontKind kind, std::uint32_t index, CharBuffer& text) {
    if (kind == FontKind::Chs16) {
        if (index >= kChs16CodeCount) {
            text = CharBuffer{};
            return;
        }
        text[0] = static_cast<std::uint8_t>(kFirstGbByte + index / kCellsPerRow);
        text[1] = static_cast<std::uint8_t>(kFirstGbByte + index % kCellsPerRow);
        text[2] = 0;
        return;
    }
    if (index > 0xFF) {
        text = CharBuffer{};
        return;
    }
    text = CharBuffer{static_cast<std::uint8_t>(index), ' ', 0};
}
