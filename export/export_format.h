#pragma once
// The record of one glyph in each output format: the dialog's CHR.ASM record, a C array, GNU as
// ".byte" lines, or the bare bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_layout.h"
#include "export/glyph_picks.h"

enum class OutputFormat : std::uint8_t { Asm, C, Gas, Bin };

struct RecordStyle {
    OutputFormat format = OutputFormat::Asm;
    GlyphLayout layout;
    bool preview = false;  // the glyph drawn in comment lines; text formats only
};

// "asm", "c", "gas" or "bin"; nothing for any other name.
std::optional<OutputFormat> formatFromName(std::string_view name);

// How many bytes open every record to part it from the one before (CR LF for asm, LF for c and
// gas, none for bin). The first record of an empty output goes without them.
std::size_t separatorLength(OutputFormat format);

// Appends the record of the glyph whose bytes, in the font's own rows, are `rows`. With the
// default style it is exactly the record the dialog's export button writes. `occurrence` counts
// the exports of this glyph in the run so far, this one included: a C array of a repeat gets
// its number in its name, so the file still compiles.
void appendRecord(const GlyphPick& pick, const GlyphBuffer& rows, const RecordStyle& style,
                  std::vector<std::uint8_t>& out, std::uint32_t occurrence = 1);

// One glyph of a font of any format: which file, its index there, and the character's bytes the
// comment carries (GB2312's two, a single byte, or none where the position names no character).
struct FilePick {
    FontRole role;
    std::uint32_t index;
    std::string character;
};

// The character's bytes a record's comment carries for glyph `index` of `format`: GB2312's two, a
// single byte, or none where the position names no character (or the code is 0, which the
// assembler would refuse).
std::string commentCharacterOf(const FontFormat& format, std::uint32_t index);

// Appends the record of `glyph`, a glyph of `format` as its file stores it. With the default style
// the record's bytes are the stored ones, 8 to a DB line, and in bin they are the file's own bytes.
// `occurrence` numbers repeats, as appendRecord does.
void appendFileRecord(const FilePick& pick, const FontFormat& format, std::span<const std::uint8_t> glyph,
                      const RecordStyle& style, std::vector<std::uint8_t>& out, std::uint32_t occurrence = 1);
