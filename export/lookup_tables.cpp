/*
 * Maps glyph positions of each character set to the 16-bit codes a program looks glyphs up by, and
 * writes the resulting tables out as C text or as a binary flash image, which it can also read
 * back. lookupCodes and lookupSet decide which codes and glyphs the tables hold. lookupHeader and
 * lookupSource emit a header and a source tied together by the lookupStamp hash, so a mismatched
 * pair fails to compile. flashImage lays out a header, per-font entries and aligned code and glyph
 * tables; readFontImage checks such an image field by field before turning its glyphs into
 * records. The writer and the reader share kImageLayouts and the key numbers.
 */
#include "export/lookup_tables.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

#include "core/ascii_case.h"
#include "core/charset_tables.h"
#include "core/hex_digits.h"
#include "core/jis0208_forms.h"
#include "core/text_conversion.h"
#include "export/export_format.h"
#include "export/karunel_font_image.h"

namespace {

// One row per key: keySet, lookupKeyName and lookupKeyNamed all scan this table, and each key
// appears once, so the first match is the only one.
struct KeyName {
    LookupKey key;
    const char* name;
    CharacterSet characters;  // the double-byte set whose codes the key has (GB2312's for Unicode)
};
constexpr KeyName kKeyNames[] = {
    {LookupKey::Gb2312, "gb2312", CharacterSet::Gb2312},  {LookupKey::Unicode, "unicode", CharacterSet::Gb2312},
    {LookupKey::Gbk, "gbk", CharacterSet::Gbk},           {LookupKey::Big5, "big5", CharacterSet::Big5},
    {LookupKey::ShiftJis, "sjis", CharacterSet::Jis0208}, {LookupKey::EucJp, "euc-jp", CharacterSet::Jis0208},
    {LookupKey::EucKr, "euc-kr", CharacterSet::Ksc5601},
};

// The double-byte set a key's hanzi codes are in.
CharacterSet keySet(LookupKey key) {
    for (const KeyName& known : kKeyNames)
        if (known.key == key) return known.characters;
    // Reached only for a value missing from kKeyNames; it falls back to GB2312's set, as
    // lookupKeyName falls back to its name.
    return CharacterSet::Gb2312;
}

// The character of a code in UTF-8 for the glyph's comment; empty when it has none to show (a
// control character, or a byte above ASCII under the GB2312 key).
std::string shownCharacter(LookupFontId font, std::uint16_t code, LookupKey key) {
    // Only printable ASCII, 0x20 to 0x7E, is shown; any other single byte gets no character in the
    // comment.
    if (font == LookupFontId::Ascii) return code >= 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : "";
    // Under the Unicode key the code is already the code point.
    if (key == LookupKey::Unicode) return utf8FromCodePoint(code);
    // Shift-JIS and EUC-JP codes go back to JIS numbering first, e.g. EUC-JP 0xB0A1 becomes
    // 0x3021, since the set's table is indexed that way.
    const std::optional<std::uint16_t> fontCode = fontCodeOfKeyed(key, code);
    if (!fontCode) return "";
    // The 16-bit font code splits into lead and trail bytes, e.g. 0x3021 becomes {0x30, 0x21}.
    const auto codePoint = doubleByteCodePoint(
        keySet(key), {static_cast<std::uint8_t>(*fontCode >> 8), static_cast<std::uint8_t>(*fontCode & 0xFF)});
    return codePoint ? utf8FromCodePoint(*codePoint) : "";
}

// "ascii" / "ASCII" and "hanzi" / "HANZI" as the identifiers and macros name the fonts.
const char* fontWord(LookupFontId font) { return font == LookupFontId::Ascii ? "ascii" : "hanzi"; }

// Appends one font's codes array, eight to a line, then its glyph array, with a comment naming
// each glyph's code. It writes nothing for an empty font, so lookupSource may refer only to the
// arrays of fonts that have codes.
void putCFont(const LookupFont& font, LookupFontId id, LookupKey key, const std::string& name, const std::string& macro,
              std::string& out) {
    if (font.codes.empty()) return;
    const std::string count = std::to_string(font.codes.size());
    out += "\nstatic const unsigned short " + macro + "_CODE " + lookupArrayName(name, id, LookupArray::Codes) + "[" +
           count + "] = {";
    for (std::size_t i = 0; i < font.codes.size(); ++i) {
        // Every eighth item starts a new indented line; the others follow a space.
        out += i % 8 == 0 ? "\n    " : " ";
        out += hexNumber(font.codes[i], 4);
        if (i + 1 < font.codes.size()) out += ",";
    }
    out += "\n};\n";
    // UL: on the 8051 an int has 16 bits, and 500 glyphs of 72 bytes are more than it holds.
    out += "static const unsigned char " + macro + "_CODE " + lookupArrayName(name, id, LookupArray::Glyphs) + "[" +
           count + "UL * " + std::to_string(font.glyphBytes) + "] = {";
    for (std::size_t g = 0; g < font.codes.size(); ++g) {
        const std::string shown = shownCharacter(id, font.codes[g], key);
        // The character follows the code only when shownCharacter gives one.
        out += "\n    /* " + hexNumber(font.codes[g], 4) + (shown.empty() ? "" : " '" + shown + "'") + " */";
        for (std::size_t b = 0; b < font.glyphBytes; ++b) {
            out += b % 8 == 0 ? "\n    " : " ";
            // Byte b of glyph g lies at g * glyphBytes + b, the layout LookupFont keeps.
            out += hexNumber(font.glyphs[g * font.glyphBytes + b], 2);
            // Only the last byte of the last glyph goes without a comma.
            if (g + 1 < font.codes.size() || b + 1 < font.glyphBytes) out += ",";
        }
    }
    out += "\n};\n";
}

// The binary search both fonts share; its pointers reach code memory where the tables are.
std::string searchFunction(const std::string& name, const std::string& macro) {
    // Returns the glyph of `code`, or 0, by halving [low, high). The codes must be strictly
    // ascending. `middle` is taken as low + (high - low) / 2 so that the sum cannot wrap a 16-bit
    // unsigned int, and the cast to unsigned long keeps middle * bytes from wrapping. For example,
    // with count 5 and the code at index 3: middle 2 is less, so low becomes 3; middle 4 is
    // greater, so high becomes 4; middle 3 matches.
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

// Passes the header's NAME_ASCII_COUNT or NAME_HANZI_COUNT and _BYTES macros, so the source
// depends on the header it checks the stamp of.
std::string searchCall(const std::string& name, const std::string& macro, LookupFontId id) {
    const std::string size = macro + "_" + asciiUpper(fontWord(id));
    return name + "_search(" + lookupArrayName(name, id, LookupArray::Codes) + ", " + size + "_COUNT,\n            " +
           lookupArrayName(name, id, LookupArray::Glyphs) + ", " + size + "_BYTES, code)";
}

// Writes the low byte first, `bytes` of them (at most 4 for a 32-bit value), into bytes `out`
// already holds.
void putLittleEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The image's layout (export/karunel_font_image.h): its header, which ends with the two fonts'
// entries, then for each font its code table and its glyphs. The writer and the reader both go by these.
constexpr std::size_t kImageFontCount = 2;
// The full version 2 header, which flashImage zero-fills first and readFontImage needs for version
// 2.
constexpr std::size_t kImageHeaderBytes = KARUNEL_IMAGE_HEADER_SIZE;
// Version 1's header ended with the fonts' entries; version 2 added the layout after them.
constexpr std::size_t kFirstImageHeaderBytes = KARUNEL_IMAGE_FONTS + kImageFontCount * KARUNEL_IMAGE_ENTRY_SIZE;
// The layout fields must start exactly where version 1's header ended, and the ink field must lie
// within the header, so version 1's offsets still hold in version 2.
static_assert(kFirstImageHeaderBytes == KARUNEL_IMAGE_LAYOUT_AT && KARUNEL_IMAGE_INK_AT + 2 <= kImageHeaderBytes);

// The image's number of each scan order.
constexpr std::pair<ByteOrder, std::uint32_t> kImageLayouts[] = {
    {ByteOrder::Stored, KARUNEL_IMAGE_LAYOUT_STORED},  {ByteOrder::Rows, KARUNEL_IMAGE_LAYOUT_ROW},
    {ByteOrder::Columns, KARUNEL_IMAGE_LAYOUT_COLUMN}, {ByteOrder::RowColumns, KARUNEL_IMAGE_LAYOUT_ROW_COLUMN},
    {ByteOrder::Pages, KARUNEL_IMAGE_LAYOUT_PAGE},
};
// The key enum's values are written to and read from the image as they are, so each must equal the
// image's key number.
static_assert(static_cast<int>(LookupKey::Gb2312) == KARUNEL_IMAGE_KEY_GB2312 &&
              static_cast<int>(LookupKey::Unicode) == KARUNEL_IMAGE_KEY_UNICODE &&
              static_cast<int>(LookupKey::Gbk) == KARUNEL_IMAGE_KEY_GBK &&
              static_cast<int>(LookupKey::Big5) == KARUNEL_IMAGE_KEY_BIG5 &&
              static_cast<int>(LookupKey::ShiftJis) == KARUNEL_IMAGE_KEY_SHIFT_JIS &&
              static_cast<int>(LookupKey::EucJp) == KARUNEL_IMAGE_KEY_EUC_JP &&
              static_cast<int>(LookupKey::EucKr) == KARUNEL_IMAGE_KEY_EUC_KR);

// Rounds up to the next multiple of the alignment; with 4, 70 becomes 72 and 72 stays 72.
std::size_t aligned(std::size_t offset) {
    return (offset + KARUNEL_IMAGE_ALIGNMENT - 1) / KARUNEL_IMAGE_ALIGNMENT * KARUNEL_IMAGE_ALIGNMENT;
}

// Reads `size` bytes with the last one most significant, e.g. 0x34 0x12 gives 0x1234. Callers
// check beforehand that at + size lies within the span.
std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

// The code of glyph `index` of a Unicode format under `key`: its code point, or under GB2312 and
// GBK the character's code there (ASCII as its byte); none for a surrogate or a character the
// key's set lacks.
std::vector<std::uint16_t> unicodeLookupCodes(const FontFormat& format, std::uint32_t index, LookupKey key) {
    // Nothing for a position that has no character.
    const std::optional<char32_t> codePoint = codePointOf(format, index);
    // Surrogate code points are no characters, so such a glyph gets no code.
    if (!codePoint || (*codePoint >= 0xD800 && *codePoint <= 0xDFFF)) return {};
    // A code point below 0x80 is its own byte under every key, e.g. 'A' is 0x41.
    if (key == LookupKey::Unicode || *codePoint < 0x80) return {static_cast<std::uint16_t>(*codePoint)};
    // Under GB2312 the code is the row as the high byte and the cell as the low byte; a character
    // GB2312 lacks is left out.
    if (key == LookupKey::Gb2312) {
        const std::optional<Gb2312Code> code = gb2312CodeOfCodePoint(*codePoint);
        if (!code) return {};
        return {static_cast<std::uint16_t>(code->row << 8 | code->cell)};
    }
    const std::optional<DoubleByteCode> code = doubleByteCodeOfCodePoint(CharacterSet::Gbk, *codePoint);
    if (!code) return {};
    return {static_cast<std::uint16_t>(code->lead << 8 | code->trail)};
}

}  // namespace

// Gives, for example, "NAME_ascii_codes"; with an empty name it gives only "_ascii_codes".
std::string lookupArrayName(std::string_view name, LookupFontId font, LookupArray array) {
    return std::string(name) + "_" + fontWord(font) + (array == LookupArray::Codes ? "_codes" : "_glyphs");
}

std::vector<std::uint16_t> lookupCodes(const FontFormat& format, std::uint32_t index, LookupKey key) {
    if (format.characters == CharacterSet::Unicode) return unicodeLookupCodes(format, index, key);
    if (format.characters == CharacterSet::SingleByte) {
        // An index past the font's count stands for no character.
        if (index >= format.count) return {};
        // Added in 64 bits so that firstCode + index cannot wrap, e.g. firstCode 0x20 and index
        // 0x21 give 0x41.
        const std::uint64_t code = std::uint64_t{format.firstCode} + index;
        // Unicode takes only 0x00 to 0x7F, because an upper byte's character depends on the code
        // page; the other keys take any byte up to 0xFF.
        if (code > (key == LookupKey::Unicode ? 0x7Fu : 0xFFu)) return {};
        return {static_cast<std::uint16_t>(code)};
    }
    // Nothing for a position the format has no lead and trail byte for.
    const auto pair = doubleByteCodeOf(format, index);
    if (!pair) return {};
    // A pair with no code point is an empty place in the set and gets no code.
    const std::optional<char32_t> codePoint = doubleByteCodePoint(format.characters, *pair);
    if (!codePoint) return {};
    const auto number = static_cast<std::uint16_t>(pair->lead << 8 | pair->trail);
    // A GBK font's codes that GB2312 has too are GB2312's, the same two bytes.
    const Gb2312Code code{pair->lead, pair->trail};
    const bool gbFamily = format.characters == CharacterSet::Gb2312 || format.characters == CharacterSet::Gbk;
    const bool jis = format.characters == CharacterSet::Jis0208;
    switch (key) {
        case LookupKey::Gbk:
            // GBK takes any GB2312 or GBK font's code as it is.
            return gbFamily ? std::vector<std::uint16_t>{number} : std::vector<std::uint16_t>{};
        case LookupKey::Gb2312:
            // GB2312 takes only the codes GB2312 itself has, which leaves out the GBK extensions.
            return gbFamily && gb2312CodePoint(code) ? std::vector<std::uint16_t>{number}
                                                     : std::vector<std::uint16_t>{};
        case LookupKey::Big5:
        case LookupKey::EucKr:
            // Big5 and EUC-KR take only a font of their own set, with the code unchanged.
            return format.characters == keySet(key) ? std::vector<std::uint16_t>{number} : std::vector<std::uint16_t>{};
        case LookupKey::EucJp:
            // EUC-JP sets the top bit of both bytes, e.g. 0x3021 | 0x8080 gives 0xB0A1.
            return jis ? std::vector<std::uint16_t>{static_cast<std::uint16_t>(number | 0x8080)}
                       : std::vector<std::uint16_t>{};
        case LookupKey::ShiftJis:
            // Shift-JIS recodes the JIS row and cell, e.g. 0x3021 becomes 0x889F.
            return jis ? std::vector<std::uint16_t>{shiftJisOfJis(*pair)} : std::vector<std::uint16_t>{};
        case LookupKey::Unicode:
            // Unicode leaves the switch to build the code point list below.
            break;
    }
    // A program's text may hold either form of a kGb2312Forms or kJis0208Forms code (what it was
    // typed on, or what glibc converted it to), so the glyph is found under both.
    std::vector<std::uint16_t> codes = {static_cast<std::uint16_t>(*codePoint)};
    // A second code is added only when gb2312CodePoint gives a different code point from the set's
    // own; otherwise the glyph keeps one code.
    const std::optional<char32_t> glibc = gbFamily ? gb2312CodePoint(code) : std::nullopt;
    if (glibc && *glibc != *codePoint) codes.push_back(static_cast<std::uint16_t>(*glibc));
    // A JIS code listed in kJis0208Forms also gets its codePage932 form.
    for (const Jis0208Form& form : kJis0208Forms)
        if (jis && form.row == pair->lead && form.cell == pair->trail)
            codes.push_back(static_cast<std::uint16_t>(form.codePage932));
    // The double-byte sets have nothing past the Basic Multilingual Plane, so every code point fits the 16 bits.
    return codes;
}

const char* lookupKeyName(LookupKey key) {
    for (const KeyName& known : kKeyNames)
        if (known.key == key) return known.name;
    // Reached only for a key missing from kKeyNames.
    return "gb2312";
}

std::optional<LookupKey> lookupKeyNamed(std::string_view name) {
    for (const KeyName& known : kKeyNames)
        if (name == known.name) return known.key;
    // Names must match exactly, in lower case as kKeyNames holds them.
    return std::nullopt;
}

std::optional<std::uint16_t> fontCodeOfKeyed(LookupKey key, std::uint16_t code) {
    // EUC-JP clears the top bit of both bytes, e.g. 0xB0A1 becomes 0x3021.
    if (key == LookupKey::EucJp) return static_cast<std::uint16_t>(code & 0x7F7F);
    // Every other key except Shift-JIS already numbers codes the way its fonts do.
    if (key != LookupKey::ShiftJis) return code;
    const std::optional<DoubleByteCode> jis = jisOfShiftJis(code);
    if (!jis) return std::nullopt;
    return static_cast<std::uint16_t>(jis->lead << 8 | jis->trail);
}

// Sorts by font, then code, then whether the glyph is from the symbols file, then index. Ascii
// comes before hanzi, a hanzi file glyph comes before a symbols glyph (false before true), and a
// lower index comes before a higher one.
std::vector<KeyedGlyph> lookupSet(std::vector<KeyedGlyph> picked) {
    const auto order = [](const KeyedGlyph& a, const KeyedGlyph& b) {
        const bool aSymbols = a.role == FontRole::Symbols;
        const bool bSymbols = b.role == FontRole::Symbols;
        return std::tie(a.font, a.code, aSymbols, a.index) < std::tie(b.font, b.code, bSymbols, b.index);
    };
    std::sort(picked.begin(), picked.end(), order);
    const auto sameCode = [](const KeyedGlyph& a, const KeyedGlyph& b) { return a.font == b.font && a.code == b.code; };
    // std::unique keeps the first of each run with the same font and code, so after the sort a
    // hanzi glyph beats a symbols glyph of that code, and a repeated pick collapses to one.
    picked.erase(std::unique(picked.begin(), picked.end(), sameCode), picked.end());
    return picked;
}

// For example, 100 codes with 32-byte glyphs count 3200 + 200 = 3400 bytes.
std::uint64_t lookupDataBytes(const LookupTables& tables) {
    std::uint64_t bytes = 0;
    for (const LookupFont* font : {&tables.ascii, &tables.hanzi}) bytes += font->glyphs.size() + 2 * font->codes.size();
    return bytes;
}

bool isCIdentifier(std::string_view name) {
    // Plain ASCII tests that do not depend on the locale, so bytes above 0x7F are never letters.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Bytes from 0x80 up pass, so UTF-8 names fit; only '"', bytes below 0x20 and 0x7F fail.
bool fitsQuotedInclude(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '"' || byte < 0x20 || byte == 0x7F;
    });
}

std::uint32_t lookupStamp(const LookupTables& tables) {
    // 32-bit FNV-1a: the standard offset basis and prime, with each value fed in low byte first.
    std::uint32_t hash = 2166136261u;
    const auto add = [&hash](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash ^= (value >> (8 * i)) & 0xFFu;
            hash *= 16777619u;  // unsigned 32-bit wrap-around, on purpose
        }
    };
    // The key is hashed in one byte, then each font's cell, glyph size and count in four bytes
    // before its codes and glyph bytes, so tables that differ in any of these almost surely get
    // different stamps.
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
    // "0x", eight hex digits, "UL" and the terminating NUL make 13 characters, within the 16.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lXUL", static_cast<unsigned long>(lookupStamp(tables)));
    return text;
}

}  // namespace

// Emits an include guard on NAME_H, the NAME_CODE memory macro, four size macros for each font
// (all 0 for an empty font), the stamp and the NAME_glyph declaration. The arrays stay static in
// the source.
std::string lookupHeader(const LookupTables& tables, std::string_view nameText) {
    const std::string name(nameText);
    const std::string macro = asciiUpper(name);
    std::string out = "#ifndef " + macro + "_H\n#define " + macro + "_H\n";
    // Code memory on the 8051: SDCC's keyword, and Keil C51's.
    out += "#if defined(__SDCC_mcs51)\n#define " + macro + "_CODE __code\n#elif defined(__C51__)\n#define " + macro +
           "_CODE code\n#else\n#define " + macro + "_CODE\n#endif\n";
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
    std::string out;
    // The stored layout gets no layout line; other layouts get one, without its first
    // separatorLength(C) characters.
    if (!isStoredLayout(tables.layout))
        out = layoutLine(OutputFormat::C, tables.layout).substr(separatorLength(OutputFormat::C)) + "\n";
    out += "#include \"" + std::string(headerName) + "\"\n";
    // The two files cannot take their places in one step: a header left from another run is
    // caught here, at the build, rather than in the glyphs on the display.
    std::string sourceName(headerName);
    // The message names the source by swapping a trailing ".h" for ".c", e.g. "font.h" becomes
    // "font.c"; other names are used unchanged.
    if (sourceName.size() >= 2 && sourceName.compare(sourceName.size() - 2, 2, ".h") == 0) sourceName.back() = 'c';
    // Fails the build when the included header has no stamp, or a stamp that differs from this
    // source's.
    out += "#if !defined(" + macro + "_STAMP) || " + macro + "_STAMP != " + stampLiteral(tables) + "\n";
    out += "#error \"" + std::string(headerName) + " and " + sourceName +
           " are from different runs: write both again\"\n#endif\n";
    putCFont(tables.ascii, LookupFontId::Ascii, tables.key, name, macro, out);
    putCFont(tables.hanzi, LookupFontId::Hanzi, tables.key, name, macro, out);
    const bool ascii = !tables.ascii.codes.empty();
    const bool hanzi = !tables.hanzi.codes.empty();
    // The search function is emitted only when some font has codes; otherwise nothing would call
    // it.
    if (ascii || hanzi) out += searchFunction(name, macro);
    out += "\nconst unsigned char *" + name + "_glyph(unsigned int code)\n{\n";
    // Ascii is searched first and hanzi only when ascii misses, so a code held by both tables
    // returns the ascii glyph.
    if (ascii && hanzi) {
        out += "    const unsigned char *glyph = " + searchCall(name, macro, LookupFontId::Ascii) + ";\n";
        out += "    if (glyph == 0) {\n        glyph = " + searchCall(name, macro, LookupFontId::Hanzi) + ";\n    }\n";
        out += "    return glyph;\n";
    } else if (ascii || hanzi) {
        out += "    return " + searchCall(name, macro, ascii ? LookupFontId::Ascii : LookupFontId::Hanzi) + ";\n";
    } else {
        // With no glyphs at all, `code` is marked as used and every lookup returns null.
        out += "    (void)code;\n    return 0;\n";
    }
    out += "}\n";
    return out;
}

std::vector<std::uint8_t> flashImage(const LookupTables& tables) {
    // Zero-filled at the full version 2 size, so any field not written below reads as 0.
    std::vector<std::uint8_t> image(kImageHeaderBytes, 0);
    const char magic[] = KARUNEL_IMAGE_MAGIC;
    std::copy(magic, magic + KARUNEL_IMAGE_MAGIC_SIZE, image.begin());
    putLittleEndian(image, KARUNEL_IMAGE_VERSION_AT, KARUNEL_IMAGE_VERSION, 2);
    putLittleEndian(image, KARUNEL_IMAGE_KEY_AT, static_cast<std::uint32_t>(tables.key), 2);
    putLittleEndian(image, KARUNEL_IMAGE_FONT_COUNT_AT, kImageFontCount, 2);
    putLittleEndian(image, KARUNEL_IMAGE_HEADER_SIZE_AT, kImageHeaderBytes, 2);
    const GlyphLayout& layout = tables.layout;
    // The layout number is written from the one kImageLayouts entry whose order matches.
    for (const auto& [order, number] : kImageLayouts)
        if (order == layout.order) putLittleEndian(image, KARUNEL_IMAGE_LAYOUT_AT, number, 2);
    // Most significant bit first when the order's first dot lies in bit 7 and the bits are not
    // reversed, or when it does not and they are.
    const bool msbFirst = firstDotInBit7(layout.order) != layout.reverseBits;
    putLittleEndian(image, KARUNEL_IMAGE_BIT_ORDER_AT, msbFirst ? KARUNEL_IMAGE_MSB_FIRST : KARUNEL_IMAGE_LSB_FIRST, 2);
    putLittleEndian(image, KARUNEL_IMAGE_INK_AT, layout.invert ? KARUNEL_IMAGE_INK_ZERO : KARUNEL_IMAGE_INK_ONE, 2);
    // Entries follow one another from KARUNEL_IMAGE_FONTS, ascii first, then hanzi.
    std::size_t entry = KARUNEL_IMAGE_FONTS;
    for (const LookupFont* font : {&tables.ascii, &tables.hanzi}) {
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_WIDTH, font->width, 2);
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_HEIGHT, font->height, 2);
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPH_BYTES, font->glyphBytes, 2);
        putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_COUNT, static_cast<std::uint32_t>(font->codes.size()), 2);
        // An empty font keeps count 0 and zero offsets; readFontImage skips an entry with count 0
        // before reading its offsets.
        if (!font->codes.empty()) {
            // Each table starts on an aligned offset, with zero padding, e.g. an image 70 bytes
            // long puts the codes at 72.
            const std::size_t codesAt = aligned(image.size());
            image.resize(codesAt + 2 * font->codes.size(), 0);
            for (std::size_t i = 0; i < font->codes.size(); ++i)
                putLittleEndian(image, codesAt + 2 * i, font->codes[i], 2);
            const std::size_t glyphsAt = aligned(image.size());
            // The glyphs get their own aligned start after the codes' two bytes each.
            image.resize(glyphsAt, 0);
            image.insert(image.end(), font->glyphs.begin(), font->glyphs.end());
            // Offsets are written as four bytes, so an image keeps them below 4 GiB.
            putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_CODES, static_cast<std::uint32_t>(codesAt), 4);
            putLittleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPHS, static_cast<std::uint32_t>(glyphsAt), 4);
        }
        entry += KARUNEL_IMAGE_ENTRY_SIZE;
    }
    return image;
}

namespace {

// The layout a version 2 header says; nothing when a field holds no value of its own.
std::optional<GlyphLayout> imageLayout(std::span<const std::uint8_t> image) {
    const std::uint32_t number = littleEndian(image, KARUNEL_IMAGE_LAYOUT_AT, 2);
    const std::uint32_t bitOrder = littleEndian(image, KARUNEL_IMAGE_BIT_ORDER_AT, 2);
    const std::uint32_t ink = littleEndian(image, KARUNEL_IMAGE_INK_AT, 2);
    const auto* named = std::find_if(std::begin(kImageLayouts), std::end(kImageLayouts),
                                     [number](const auto& layout) { return layout.second == number; });
    // An unknown layout number, a bit order beyond LSB first or an ink beyond one refuses the
    // whole header.
    if (named == std::end(kImageLayouts) || bitOrder > KARUNEL_IMAGE_LSB_FIRST || ink > KARUNEL_IMAGE_INK_ONE)
        return std::nullopt;
    // reversesFor turns the header's bit order back into the order's reverseBits flag, and ink
    // zero means the layout is inverted.
    return GlyphLayout{named->first, reversesFor(named->first, bitOrder == KARUNEL_IMAGE_MSB_FIRST),
                       ink == KARUNEL_IMAGE_INK_ZERO};
}

// A stretch of the image, for telling two tables that share bytes.
struct ImageSpan {
    // Half-open: start is the first byte and end is one past the last.
    std::uint64_t start;
    std::uint64_t end;
    std::string name;
};

}  // namespace

// Checks in this order: magic, version, header length, key, font count and header size, layout
// (version 2 only), then, for each font, its bounds, overlaps with every earlier table, and
// ascending codes. The first failure refuses the image.
ImportedRecords readFontImage(std::span<const std::uint8_t> image) {
    constexpr std::string_view kMagic(KARUNEL_IMAGE_MAGIC, KARUNEL_IMAGE_MAGIC_SIZE);
    ImportedRecords records;
    // Clears the glyphs gathered so far and returns the records with the reason; fields set before
    // the failure, such as unicodeKey, stay as they are.
    const auto refuse = [&records](const std::string& why) {
        records.glyphs.clear();
        records.error = why;
        return records;
    };
    if (image.size() < KARUNEL_IMAGE_VERSION_AT + 2 ||
        std::string_view(reinterpret_cast<const char*>(image.data()), kMagic.size()) != kMagic)
        return refuse("no flash image: it does not start with " + std::string(kMagic));
    const std::uint32_t version = littleEndian(image, KARUNEL_IMAGE_VERSION_AT, 2);
    if (version != 1 && version != KARUNEL_IMAGE_VERSION)
        return refuse("version " + std::to_string(version) + ", which this program does not know (it reads 1 to " +
                      std::to_string(KARUNEL_IMAGE_VERSION) + ")");
    // Version 1's header is the shorter one that ends after the two entries.
    const std::size_t headerBytes = version == 1 ? kFirstImageHeaderBytes : kImageHeaderBytes;
    const std::string header = std::to_string(headerBytes);
    if (image.size() < headerBytes)
        return refuse("no flash image: shorter than the " + header + "-byte header of version " +
                      std::to_string(version));
    const std::uint32_t key = littleEndian(image, KARUNEL_IMAGE_KEY_AT, 2);
    // Only keys 0 to EUC-KR's number are known.
    if (key > KARUNEL_IMAGE_KEY_EUC_KR)
        return refuse("key " + std::to_string(key) + ", none of 0 (GB2312), 1 (Unicode), 2 (GBK), 3 (Big5), " +
                      "4 (Shift-JIS), 5 (EUC-JP) and 6 (EUC-KR)");
    records.unicodeKey = key == KARUNEL_IMAGE_KEY_UNICODE;
    records.entries = true;
    // The header's size field must match the version's own size exactly.
    if (littleEndian(image, KARUNEL_IMAGE_FONT_COUNT_AT, 2) != kImageFontCount ||
        littleEndian(image, KARUNEL_IMAGE_HEADER_SIZE_AT, 2) != headerBytes)
        return refuse("the header does not say two fonts and " + header + " bytes");
    // Version 1 says no layout, so records.layout keeps its default.
    if (version != 1) {
        const auto layout = imageLayout(image);
        if (!layout) return refuse("the header's layout, bit order or ink is none this program knows");
        records.layout = *layout;
    }
    // The header is the first taken stretch, so no table may lie inside it.
    std::vector<ImageSpan> taken{{0, headerBytes, "the header"}};
    for (std::size_t font = 0; font < kImageFontCount; ++font) {
        const std::size_t entry = KARUNEL_IMAGE_FONTS + font * KARUNEL_IMAGE_ENTRY_SIZE;
        const std::uint64_t width = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_WIDTH, 2);
        const std::uint64_t height = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_HEIGHT, 2);
        const std::uint64_t size = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPH_BYTES, 2);
        const std::uint64_t count = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_COUNT, 2);
        const std::uint64_t codesAt = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_CODES, 4);
        const std::uint64_t glyphsAt = littleEndian(image, entry + KARUNEL_IMAGE_ENTRY_GLYPHS, 4);
        const std::string name = font == KARUNEL_IMAGE_ASCII ? "the ASCII font" : "the hanzi font";
        // An empty font is skipped before its cell or offsets are checked.
        if (count == 0) continue;
        // In 64 bits these sums cannot wrap: count and size are at most 0xFFFF and offsets fit in
        // 32 bits. For example, 100 codes at offset 64 end at 264.
        if (width == 0 || height == 0 || size == 0 || codesAt + count * 2 > image.size() ||
            glyphsAt + count * size > image.size())
            return refuse(name + "'s entry reaches past the image's " + std::to_string(image.size()) + " bytes");
        records.cells[font] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        // Tables that share bytes with the header or with each other would give those bytes as
        // glyphs or codes twice over: no exporter writes such an image.
        for (const ImageSpan& span : {ImageSpan{codesAt, codesAt + count * 2, name + "'s codes"},
                                      ImageSpan{glyphsAt, glyphsAt + count * size, name + "'s glyphs"}}) {
            for (const ImageSpan& other : taken)
                if (span.start < other.end && other.start < span.end)
                    return refuse(span.name + " (bytes " + std::to_string(span.start) + " to " +
                                  std::to_string(span.end) + ") overlap " + other.name);
            // Each stretch is added only after it is checked, so a font's glyphs are checked
            // against its own codes too.
            taken.push_back(span);
        }
        std::uint32_t previous = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint32_t keyed = littleEndian(image, codesAt + i * 2, 2);
            // Strictly ascending, so repeated codes are refused as well, since the binary search
            // needs unique sorted codes.
            if (i > 0 && keyed <= previous) return refuse(name + "'s codes are not in ascending order");
            previous = keyed;
            // The hanzi as their font numbers them; a Shift-JIS code JIS has no row for, as no place.
            std::uint32_t code = keyed;
            // Only hanzi codes under a double-byte key go back to font numbering; ascii codes and
            // Unicode code points are kept.
            if (font == KARUNEL_IMAGE_HANZI && key != KARUNEL_IMAGE_KEY_UNICODE)
                code = fontCodeOfKeyed(static_cast<LookupKey>(key), static_cast<std::uint16_t>(keyed)).value_or(0);
            const auto glyph = image.subspan(glyphsAt + i * size, size);
            // The third field is the glyph's place in its font, counted from 1.
            records.glyphs.push_back({TableCode{font == KARUNEL_IMAGE_HANZI, code},
                                      {glyph.begin(), glyph.end()},
                                      static_cast<std::size_t>(i + 1)});
        }
    }
    return records;
}
