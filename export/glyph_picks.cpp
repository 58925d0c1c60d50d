/*
 * Maps the command line's font names and file-role names to their enums, ignoring case, and maps
 * the enums back to lowercase names.
 */
#include "export/glyph_picks.h"

#include "core/ascii_case.h"

std::optional<FontKind> fontFromName(std::string_view name) {
    if (equalNoCase(name, "asc16")) return FontKind::Asc16;
    if (equalNoCase(name, "chs16")) return FontKind::Chs16;
    return std::nullopt;
}

std::optional<FontRole> roleFromName(std::string_view name) {
    if (equalNoCase(name, "hanzi")) return FontRole::Hanzi;
    if (equalNoCase(name, "ascii")) return FontRole::Ascii;
    if (equalNoCase(name, "symbols")) return FontRole::Symbols;
    return std::nullopt;
}

const char* roleName(FontRole role) {
    switch (role) {
        case FontRole::Hanzi:
            return "hanzi";
        case FontRole::Ascii:
            return "ascii";
        case FontRole::Symbols:
            // Symbols falls out of the switch to the return below it, so any value outside the
            // three cases also reads as "symbols".
            break;
    }
    return "symbols";
}

// Any kind but Chs16 is named "asc16".
const char* fontName(FontKind kind) { return kind == FontKind::Chs16 ? "chs16" : "asc16"; }
