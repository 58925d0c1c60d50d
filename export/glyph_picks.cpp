#include "export/glyph_picks.h"

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<FontKind> fontFromName(std::string_view name) {
    if (sameLetters(name, "asc16")) return FontKind::Asc16;
    if (sameLetters(name, "chs16")) return FontKind::Chs16;
    return std::nullopt;
}

std::optional<FontRole> roleFromName(std::string_view name) {
    if (sameLetters(name, "hanzi")) return FontRole::Hanzi;
    if (sameLetters(name, "ascii")) return FontRole::Ascii;
    if (sameLetters(name, "symbols")) return FontRole::Symbols;
    return std::nullopt;
}

const char* roleName(FontRole role) {
    switch (role) {
        case FontRole::Hanzi:
            return "hanzi";
        case FontRole::Ascii:
            return "ascii";
        case FontRole::Symbols:
            break;
    }
    return "symbols";
}

const char* fontName(FontKind kind) { return kind == FontKind::Chs16 ? "chs16" : "asc16"; }
