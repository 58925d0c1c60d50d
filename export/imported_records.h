#pragma once
// What the readers of the exporter's outputs (export_format.h, lookup_tables.h) give back: every
// glyph with what names its place, in the order of the input. Where the place is in a font, and
// which dots the bytes stand for, is the importer's to say.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "export/export_layout.h"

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
    // The layout the input says its glyphs are in: its layout line, or a flash image's header.
    // A text input without the line, and an image of version 1, are in the stored layout.
    GlyphLayout layout{ByteOrder::Stored, false, false};
    // The cell a flash image says each table's glyphs have (ascii, then hanzi); 0 x 0 where the
    // input does not say.
    struct Cell {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    Cell cells[2];
};

// "line N", or "entry N" for a flash image's glyph.
inline std::string placeName(const ImportedRecords& records, std::size_t line) {
    return (records.entries ? "entry " : "line ") + std::to_string(line);
}
