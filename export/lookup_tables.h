#pragma once
// Glyphs a program looks up by character code, as they are: each font's glyphs in code order
// beside the sorted table of their codes, written as a C89 header and source (SDCC for the 8051
// takes them as they are) or as one flash image (docs/flash-image.md, export/karunel_font_image.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/font_format.h"
#include "export/export_layout.h"
#include "export/glyph_picks.h"
#include "export/imported_records.h"

// What a code stands for. The values are the image's key field.
enum class LookupKey : std::uint8_t {
    Gb2312 = 0,    // GB2312 codes as 16-bit numbers (0xB0A1), ASCII as its byte
    Unicode = 1,   // Unicode code points, for a program that keeps its text in UTF-8
    Gbk = 2,       // GBK codes as 16-bit numbers (0x8140; GB2312's codes are the same), ASCII as its byte
    Big5 = 3,      // Big5 codes (0xA440), ASCII as its byte
    ShiftJis = 4,  // JIS X 0208 as Shift-JIS codes (0x889F), single bytes as they are
    EucJp = 5,     // JIS X 0208 as EUC-JP codes (0xB0A1), ASCII as its byte
    EucKr = 6,     // KS X 1001 as EUC-KR codes (0xB0A1), ASCII as its byte
};

// The key's name as --key takes it ("gb2312", "sjis", "euc-jp"), and the key of a name; nothing for
// a name no key has.
const char* lookupKeyName(LookupKey key);
std::optional<LookupKey> lookupKeyNamed(std::string_view name);

// The double-byte code a hanzi table's `code` under `key` stands for, as the set's fonts number it:
// EUC-JP's and Shift-JIS's as JIS X 0208's (0x3021), the rest as they are; nothing for a Shift-JIS
// code JIS has no row for. Not for the Unicode key.
std::optional<std::uint16_t> fontCodeOfKeyed(LookupKey key, std::uint16_t code);

// The two fonts of the tables: single-byte characters, and GB2312's (hanzi and symbols).
enum class LookupFontId : std::uint8_t { Ascii, Hanzi };

// A font's two C arrays: its sorted codes and its glyphs.
enum class LookupArray : std::uint8_t { Codes, Glyphs };

// The C name of one of the arrays: "NAME_ascii_codes", "NAME_hanzi_glyphs". With an empty `name`,
// the ending ("_ascii_codes") that every lookup's array of that font and kind has.
std::string lookupArrayName(std::string_view name, LookupFontId font, LookupArray array);

// One glyph for the tables before its bytes are read: its font there, its code, and its place.
struct KeyedGlyph {
    LookupFontId font;
    std::uint16_t code;
    FontRole role;
    std::uint32_t index;
};

// The codes of glyph `index` of `format` under `key`; none when it stands for no character the
// key can name: a position its set leaves empty, a GBK code under the GB2312 key, a byte past
// 0xFF, or with Unicode a byte past 0x7F (whose character depends on the code page). A Unicode
// font's glyph has its code point, or under GB2312 and GBK its character's code in that set. Under Unicode a GB2312
// code with two forms (kGb2312Forms) has both code points, code page 936's first; every other glyph has one code.
std::vector<std::uint16_t> lookupCodes(const FontFormat& format, std::uint32_t index, LookupKey key);

// The glyphs the tables hold, from glyphs picked in any order and any number of times: one a
// code in each font (a glyph with two codes is held twice), ascii first, each in code order. Of
// two glyphs with one code the hanzi file's comes before the symbols file's.
std::vector<KeyedGlyph> lookupSet(std::vector<KeyedGlyph> picked);

// One font of the tables. A font without glyphs has every number 0.
struct LookupFont {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t glyphBytes = 0;
    std::vector<std::uint16_t> codes;  // ascending
    std::vector<std::uint8_t> glyphs;  // glyph i, of codes[i], at i * glyphBytes
};

struct LookupTables {
    LookupKey key = LookupKey::Gb2312;
    // How the glyphs' bytes are laid out, for the image's header and the source's layout line.
    GlyphLayout layout{ByteOrder::Stored, false, false};
    LookupFont ascii;
    LookupFont hanzi;
};

// The bytes a program holds for the tables: every glyph, and two for each code of the code tables.
std::uint64_t lookupDataBytes(const LookupTables& tables);

// True when `name` can start C identifiers: a letter or '_', then letters, digits and '_'.
bool isCIdentifier(std::string_view name);

// True when the file name `name` can go between the quotes of an #include line and of a C
// string as it is: it holds no '"' and no control character (a line break would end the line).
bool fitsQuotedInclude(std::string_view name);

// A 32-bit hash of everything the tables hold (FNV-1a), the same for the same tables: what tells
// a header and a source of one run from those of two.
std::uint32_t lookupStamp(const LookupTables& tables);

// The header of the tables: the fonts' sizes as macros, NAME_STAMP (lookupStamp) and NAME_glyph's
// declaration. Identifiers start with `name`, macros with it in capitals.
std::string lookupHeader(const LookupTables& tables, std::string_view name);

// The source of the tables, which opens with the layout line (layoutLine) unless the glyphs are
// in the stored layout, includes `headerName` and stops the compiler with an #error
// when that header's NAME_STAMP is not its own (a header of another run): each font's code table
// and glyphs, in code memory on the 8051 (SDCC's __code, Keil C51's code) and const elsewhere, and NAME_glyph, which
// finds a code's glyph by binary search and returns a null pointer for a code it does not hold.
std::string lookupSource(const LookupTables& tables, std::string_view name, std::string_view headerName);

// The flash image of the tables (docs/flash-image.md): little-endian, every table 4-byte aligned.
std::vector<std::uint8_t> flashImage(const LookupTables& tables);

// The flash image read back: each font's glyphs in code order, as TableCode places numbered by
// entry, with the layout and cells its header says (version 1, which said no layout: stored); or
// why the bytes are no image of a version this program knows, or tables share bytes.
ImportedRecords readFontImage(std::span<const std::uint8_t> image);
