#pragma once
// Reading karunel-export's outputs back: CHR.ASM records, C arrays (one a glyph, or the tables
// of a lookup), GNU as .byte lines and the lookup's flash image. Each reader works on the bytes
// in memory and gives every glyph with what names its place, in the order of the input; where
// the place is in a font, and which dots the bytes stand for, is the importer's to say.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

// A CHR.ASM record's comment: the character's bytes as the exporter wrote them (GB2312's two,
// a single byte, or none), the space after a backslash taken off again.
struct CommentCharacter {
    std::string bytes;
};

// A C array's name or a .byte block's label: the font the exporter read ("asc16", "chs16",
// "hanzi", "ascii", "symbols") and the glyph's index in it.
struct FontIndex {
    std::string font;
    std::uint32_t index;
};

// A lookup's entry: the code its table holds for the glyph, in the ASCII table or the hanzi one.
struct TableCode {
    bool hanziTable;
    std::uint32_t code;
};

using GlyphPlace = std::variant<CommentCharacter, FontIndex, TableCode>;

struct ImportedGlyph {
    GlyphPlace place;
    std::vector<std::uint8_t> bytes;  // as exported, in the export's layout
    std::size_t line;                 // where its record starts (1 on); the entry's number in a flash image
};

struct ImportedRecords {
    std::vector<ImportedGlyph> glyphs;
    std::string error;  // "line N: what is wrong"; empty when the whole input was read
    // A flash image says its key: true for Unicode code points. The text formats do not.
    bool unicodeKey = false;
    bool entries = false;  // the glyphs' numbers count table entries, not lines
};

// "line N", or "entry N" for a flash image's glyph.
std::string placeName(const ImportedRecords& records, std::size_t line);

// CHR.ASM records: an optional empty line, ";" and the comment, the preview's ";" lines, then
// "DB" lines. Lines end in CR LF as the exporter writes them, or all in LF.
ImportedRecords readAsmRecords(std::span<const std::uint8_t> text);

// C: "const unsigned char glyph_FONT_INDEX[N] = {...};" arrays, or a lookup's NAME_ascii_codes,
// NAME_ascii_glyphs, NAME_hanzi_codes and NAME_hanzi_glyphs tables (its NAME_glyph function and
// the preprocessor lines are passed over). Comments are passed over.
ImportedRecords readCArrays(std::span<const std::uint8_t> text);

// GNU as: a "/* CHARACTER FONT INDEX */" comment (the preview inside it), then ".byte" lines.
ImportedRecords readByteLines(std::span<const std::uint8_t> text);

// The lookup's flash image ("KRNLFONT", version 1, two fonts).
ImportedRecords readFontImage(std::span<const std::uint8_t> image);
