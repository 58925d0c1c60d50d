#include "export/lookup_tables.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "core/ascii_case.h"
#include "core/chr_asm_record.h"
#include "core/text_conversion.h"
#include "export/karunel_font_image.h"

namespace {

std::string hexByte(std::uint8_t byte) { return {'0', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}; }

std::string hexCode(std::uint16_t code) { return "0x" + hexDigits(code, 4); }

// The character of a code in UTF-8 for the glyph's comment; empty when it has none to show (a
// control character, or a byte above ASCII under the GB2312 key).
std::string shownCharacter(LookupFontId font, std::uint16_t code, LookupKey key) {
    if (font == LookupFontId::Ascii) return code >= 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : "";
    if (key == LookupKey::Unicode) return utf8FromCodePoint(code);
    const std::string gb2312{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return utf8FromGb2312(gb2312).value_or("");
}

// "ascii" / "ASCII" and "hanzi" / "HANZI" as the identifiers and macros name the fonts.
const char* fontWord(LookupFontId font) { return font == LookupFontId::Ascii ? "ascii" : "hanzi"; }

void putCFont(const LookupFont& font, LookupFontId id, LookupKey key, const std::string& name, const std::string& macro,
              std::string& out) {
    if (font.codes.empty()) return;
    const std::string prefix = name + "_" + fontWord(id);
    const std::string count = std::to_string(font.codes.size());
    out += "\nstatic const unsigned short " + macro + "_CODE " + prefix + "_codes[" + count + "] = {";
    for (std::size_t i = 0; i < font.codes.size(); ++i) {
        out += i % 8 == 0 ? "\n    " : " ";
        out += hexCode(font.codes[i]);
        if (i + 1 < font.codes.size()) out += ",";
    }
    out += "\n};\n";
    // UL: on the 8051 an int has 16 bits, and 500 glyphs of 72 bytes are more than it holds.
    out += "static const unsigned char " + macro + "_CODE " + prefix + "_glyphs[" + count + "UL * " +
           std::to_string(font.glyphBytes) + "] = {";
    for (std::size_t g = 0; g < font.codes.size(); ++g) {
        const std::string shown = shownCharacter(id, font.codes[g], key);
        out += "\n    /* " + hexCode(font.codes[g]) + (shown.empty() ? "" : " '" + shown + "'") + " */";
        for (std::size_t b = 0; b < font.glyphBytes; ++b) {
            out += b % 8 == 0 ? "\n    " : " ";
            out += hexByte(font.glyphs[g * font.glyphBytes + b]);
            if (g + 1 < font.codes.size() || b + 1 < font.glyphBytes) out += ",";
        }
    }
    out += "\n};\n";
}

// The binary search both fonts share; its pointers reach code memory where the tables are.
std::string searchFunction(const std::string& name, const std::string& macro) {
    return "\nstatic const unsigned char *" + name + "_search(const unsigned short " + macro +
           "_CODE *codes, unsigned int count,\n"
           "    const unsigned char " +
           macro +
           "_CODE *glyphs, unsigned int bytes, unsigned int code)\n"
           "{\n"
           "    unsigned int low = 0;\n"
           "    unsigned int high = count;\n"
           "    while (low < high) {\n"
           "        unsigned int middle = low + (high - low) / 2;\n"
           "        if (codes[middle] < code) {\n"
           "            low = middle + 1;\n"
           "        } else if (codes[middle] > code) {\n"
           "            high = middle;\n"
           "        } else {\n"
           "            return glyphs + (unsigned long)middle * bytes;\n"
           "        }\n"
           "    }\n"
           "    return 0;\n"
           "}\n";
}

std::string searchCall(const std::string& name, const std::string& macro, LookupFontId id) {
    const std::string prefix = name + "_" + fontWord(id);
    const std::string size = macro + "_" + asciiUpper(fontWord(id));
    return name + "_search(" + prefix + "_codes, " + size + "_COUNT,\n            " + prefix + "_glyphs, " + size +
           "_BYTES, code)";
}

void putLittleEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The image's layout (export/karunel_font_image.h): its header, which ends with the two fonts'
// entries, then for each font its code table and its glyphs.
constexpr std::size_t kImageFontCount = 2;
constexpr std::size_t kImageHeaderBytes = KARUNEL_IMAGE_FONTS + kImageFontCount * KARUNEL_IMAGE_ENTRY_SIZE;
static_assert(static_cast<int>(LookupKey::Gb2312) == KARUNEL_IMAGE_KEY_GB2312 &&
              static_cast<int>(LookupKey::Unicode) == KARUNEL_IMAGE_KEY_UNICODE);

std::size_t aligned(std::size_t offset) {
    return (offset + KARUNEL_IMAGE_ALIGNMENT - 1) / KARUNEL_IMAGE_ALIGNMENT * KARUNEL_IMAGE_ALIGNMENT;
}

}  // namespace

std::optional<std::uint16_t> lookupCode(const FontFormat& format, std::uint32_t index, LookupKey key) {
    if (format.characters == CharacterSet::SingleByte) {
        if (index >= format.count) return std::nullopt;
        const std::uint64_t code = std::uint64_t{format.firstCode} + index;
        if (code > (key == LookupKey::Unicode ? 0x7Fu : 0xFFu)) return std::nullopt;
        return static_cast<std::uint16_t>(code);
    }
    const auto code = gb2312CodeOf(format, index);
    if (!code) return std::nullopt;
    const auto utf8 = utf8FromGb2312(std::string{static_cast<char>(code->row), static_cast<char>(code->cell)});
    if (!utf8 || utf8->empty()) return std::nullopt;
    if (key == LookupKey::Gb2312) return static_cast<std::uint16_t>(code->row << 8 | code->cell);
    const Utf8Character character = utf8CharacterAt(*utf8, 0);
    // GB2312 has nothing past the Basic Multilingual Plane; the check keeps the table's 16 bits honest.
    if (!character.codePoint || *character.codePoint > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(*character.codePoint);
}

std::vector<KeyedGlyph> lookupSet(std::vector<KeyedGlyph> picked) {
    const auto order = [](const KeyedGlyph& a, const KeyedGlyph& b) {
        const bool aSymbols = a.role == FontRole::Symbols;
        const bool bSymbols = b.role == FontRole::Symbols;
        return std::tie(a.font, a.code, aSymbols, a.index) < std::tie(b.font, b.code, bSymbols, b.index);
    };
    std::sort(picked.begin(), picked.end(), order);
    const auto sameCode = [](const KeyedGlyph& a, const KeyedGlyph& b) { return a.font == b.font && a.code == b.code; };
    picked.erase(std::unique(picked.begin(), picked.end(), sameCode), picked.end());
    return picked;
}

std::uint64_t lookupDataBytes(const LookupTables& tables) {
    std::uint64_t bytes = 0;
    for (const LookupFont* font : {&tables.ascii, &tables.hanzi}) bytes += font->glyphs.size() + 2 * font->codes.size();
    return bytes;
}

bool isCIdentifier(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

std::uint32_t lookupStamp(const LookupTables& tables) {
    std::uint32_t hash = 2166136261u;
    const auto add = [&hash](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash ^= (value >> (8 * i)) & 0xFFu;
            hash *= 16777619u;  // unsigned 32-bit wrap-around, on purpose
        }
    };
    add(static_cast<std::uint32_t>(tables.key), 1);
    for (const LookupFont* font : {&tables.ascii, &tables.hanzi}) {
        add(font->width, 4);
        add(font->height, 4);
        add(font->glyphBytes, 4);
        add(static_cast<std::uint32_t>(font->codes.size()), 4);
        for (const std::uint16_t code : font->codes) add(code, 2);
        for (const std::uint8_t byte : font->glyphs) add(byte, 1);
    }
    return hash;
}

namespace {

// The stamp as a C literal: 32 bits fit an unsigned long in every C, where a 64-bit literal
// would warn under C89.
std::string stampLiteral(const LookupTables& tables) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lXUL", static_cast<unsigned long>(lookupStamp(tables)));
    return text;
}

}  // namespace

std::string lookupHeader(const LookupTables& tables, std::string_view nameText) {
    const std::string name(nameText);
    const std::string macro = asciiUpper(name);
    std::string out = "#ifndef " + macro + "_H\n#define " + macro + "_H\n";
    out += "#ifdef __SDCC_mcs51\n#define " + macro + "_CODE __code\n#else\n#define " + macro + "_CODE\n#endif\n";
    for (const LookupFontId id : {LookupFontId::Ascii, LookupFontId::Hanzi}) {
        const LookupFont& font = id == LookupFontId::Ascii ? tables.ascii : tables.hanzi;
        const std::string size = macro + "_" + asciiUpper(fontWord(id));
        out += "#define " + size + "_WIDTH " + std::to_string(font.width) + "\n";
        out += "#define " + size + "_HEIGHT " + std::to_string(font.height) + "\n";
        out += "#define " + size + "_BYTES " + std::to_string(font.glyphBytes) + "\n";
        out += "#define " + size + "_COUNT " + std::to_string(font.codes.size()) + "\n";
    }
    out += "#define " + macro + "_STAMP " + stampLiteral(tables) + "\n";
    out += "const unsigned char *" + name + "_glyph(unsigned int code);\n#endif\n";
    return out;
}

std::string lookupSource(const LookupTables& tables, std::string_view nameText, std::string_view headerName) {
    const std::string name(nameText);
    const std::string macro = asciiUpper(name);
    std::string out = "#include \"" + std::string(headerName) + "\"\n";
    // The two files cannot take their places in one step: a header left from another run is
    // caught here, at the build, rather than in the glyphs on the display.
    std::string sourceName(headerName);
    if (sourceName.size() >= 2 && sourceName.compare(sourceName.size() - 2, 2, ".h") == 0) sourceName.back() = 'c';
    out += "#if !defined(" + macro + "_STAMP) || " + macro + "_STAMP != " + stampLiteral(tables) + "\n";
    out += "#error \"" + std::string(headerName) + " and " + sourceName +
           " are from different runs: write both again\"\n#endif\n";
    putCFont(tables.ascii, LookupFontId::Ascii, tables.key, name, macro, out);
    putCFont(tables.hanzi, LookupFontId::Hanzi, tables.key, name, macro, out);
    const bool ascii = !tables.ascii.codes.empty();
    const bool hanzi = !tables.hanzi.codes.empty();
    if (ascii || hanzi) out += searchFunction(name, macro);
    out += "\nconst unsigned char *" + name + "_glyph(unsigned int code)\n{\n";
    if (ascii && hanzi) {
        out += "    const unsigned char *glyph = " + searchCall(name, macro, LookupFontId::Ascii) + ";\n";
        out += "    if (glyph == 0) {\n        glyph = " + searchCall(name, macro, LookupFontId::Hanzi) + ";\n    }\n";
        out += "    return glyph;\n";
    } else if (ascii || hanzi) {
        out += "    return " + searchCall(name, macro, ascii ? LookupFontId::Ascii : LookupFontId::Hanzi) + ";\n";
    } else {
        out += "    (void)code;\n    return 0;\n";
    }
    out += "}\n";
    return out;
}

std::vector<std::uint8_t> flashImage(const LookupTables& tables) {
    std::vector<std::uint8_t> image(kImageHeaderBytes, 0);
    const char magic[] = KARUNEL_IMAGE_MAGIC;
    std::copy(magic, magic + KARUNEL_IMAGE_MAGIC_SIZE, image.begin());
    putLittleEndian(image, KARUNEL_IMAGE_VERSION_AT, KARUNEL_IMAGE_VERSION, 2);
    putLittleEndian(image, KARUNEL_IMAGE_KEY_AT, static_cast<std::uint32_t>(tables.key), 2);
    putLittleEndian(image, KARUNEL_IMAGE_FONT_COUNT_AT, kImageFontCount, 2);
    putLittleEndian(image, KARUNEL_IMAGE_HEADER_SIZE_AT, kImageHeaderBytes, 2);
    std::size_t entry = KARUNEL_IMAGE_FONTS;
    for (const LookupFont* font : {&tables.ascii, &tables.hanzi}) {
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_WIDTH, font->width, 2);
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_HEIGHT, font->height, 2);
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPH_BYTES, font->glyphBytes, 2);
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_COUNT, static_cast<std::uint32_t>(font->codes.size()), 2);
        if (!font->codes.empty()) {
            const std::size_t codesAt = aligned(image.size());
            image.resize(codesAt + 2 * font->codes.size(), 0);
            for (std::size_t i = 0; i < font->codes.size(); ++i)
                putLittleEndian(image, codesAt + 2 * i, font->codes[i], 2);
            const std::size_t glyphsAt = aligned(image.size());
            image.resize(glyphsAt, 0);
            image.insert(image.end(), font->glyphs.begin(), font->glyphs.end());
            putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_CODES, static_cast<std::uint32_t>(codesAt), 4);
            putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPHS, static_cast<std::uint32_t>(glyphsAt), 4);
        }
        entry += KARUNEL_IMAGE_ENTRY_SIZE;
    }
    return image;
}
