#pragma once
// The record of one glyph in each output format: the dialog's CHR.ASM record, a C array, GNU as
// ".byte" lines, or the bare bytes; and beside each text format's writer its reader, which takes
// the records back, so the two share their names and cannot drift apart.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_layout.h"
#include "export/glyph_picks.h"
#include "export/imported_records.h"

enum class OutputFormat : std::uint8_t { Asm, C, Gas, Bin, Hex };

struct RecordStyle {
    OutputFormat format = OutputFormat::Asm;
    GlyphLayout layout;
    bool preview = false;  // the glyph drawn in comment lines; text formats only
};

// How a text format writes a number: 0x1F (C, GNU as), 1FH with a 0 before a leading letter (0A0H,
// as the dialog's records write it) or $1F.
enum class HexStyle : std::uint8_t { Prefix0x, SuffixH, Dollar };

// Where a C array goes on the 8051: as any const data, or in code memory the way Keil C51 says it
// (const unsigned char code name[]) or SDCC does (const __code unsigned char name[]).
enum class CodeMemory : std::uint8_t { None, Keil, Sdcc };

// How the text formats write a glyph's bytes, beyond their records' own way. The default writes
// every format exactly as RecordStyle alone does.
struct DataStyle {
    std::optional<HexStyle> hex;           // none: the format's own, 0A0H for asm and 0x1F for the others
    std::uint32_t perLine = 0;             // bytes a line; 0: 8, and for hex a glyph a line
    CodeMemory memory = CodeMemory::None;  // c only
    bool sizeDefines = false;              // c only: NAME_WIDTH, NAME_HEIGHT and NAME_BYTES before each array
    bool operator==(const DataStyle&) const = default;
};

// The number style `format` writes when none is asked for: SuffixH for asm, Prefix0x for the others.
HexStyle defaultHexStyle(OutputFormat format);

// `byte` as a number of `style`, two digits: "0x0A", "0AH", "$0A"; "1FH" needs no 0 before it.
std::string hexByteText(std::uint8_t byte, HexStyle style);

// The UTF-8 of the character whose two code bytes are `code` in `characters` (GB2312 as the text
// seam reads it, another set through its table; in Unicode `code` is one character's UTF-8, given
// back); nothing for a code the set leaves empty.
std::optional<std::string> doubleByteCharacterUtf8(const std::string& code, CharacterSet characters);

// "asm", "c", "gas" or "bin"; nothing for any other name.
std::optional<OutputFormat> formatFromName(std::string_view name);

// The line an output in `layout` starts with to say so: "; layout page, bit-order lsb, ink 1" for
// asm, the same words in a block comment for c and gas, opened as a record is (separatorLength)
// and ended by the record after it. Empty in the stored layout (the records are then the
// dialog's) and for bin, which has no comments.
std::string layoutLine(OutputFormat format, const GlyphLayout& layout);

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

// The character's bytes a record's comment carries for glyph `index` of `format`: a double-byte
// set's two (GB2312's, GBK's), a single byte, a Unicode character's UTF-8, or none where the position names no
// character (or the code is 0, which the assembler would refuse).
std::string commentCharacterOf(const FontFormat& format, std::uint32_t index);

// Appends the record of `glyph`, a glyph of `format` as its file stores it. With the default style
// the record's bytes are the stored ones, 8 to a DB line, and in bin they are the file's own bytes.
// `occurrence` numbers repeats, as appendRecord does.
void appendFileRecord(const FilePick& pick, const FontFormat& format, std::span<const std::uint8_t> glyph,
                      const RecordStyle& style, std::vector<std::uint8_t>& out, std::uint32_t occurrence = 1);

// The same record with `data` saying how its bytes are written (DataStyle{} gives the record above).
void appendFileRecord(const FilePick& pick, const FontFormat& format, std::span<const std::uint8_t> glyph,
                      const RecordStyle& style, const DataStyle& data, std::vector<std::uint8_t>& out,
                      std::uint32_t occurrence);

// The data lines of `bytes` in a text format, without comment or declaration: C's indented lines,
// GNU as's ".byte" lines, asm's "DB" lines (each opened by CR LF; the caller ends the last), or
// hex's lines (every number followed by a comma). `last` says whether the data ends here: a C
// array's last number has no comma after it unless more glyphs follow in the same array.
void appendDataLines(OutputFormat format, std::span<const std::uint8_t> bytes, const DataStyle& data, bool last,
                     std::vector<std::uint8_t>& out);

// The "#define NAME_WIDTH 8" lines (WIDTH, HEIGHT and BYTES, the glyph's bytes in `order`) of a
// glyph of `format`, NAME being `name` in capitals.
std::string sizeDefines(std::string_view name, const FontFormat& format, ByteOrder order);

// The opening of a C array of `name` in `memory`, up to its "{": "const unsigned char code name[16] = {".
// An empty `size` leaves the size to the compiler.
std::string cArrayOpening(std::string_view name, std::string_view size, CodeMemory memory);

// The name of a glyph's C array: "glyph_FONT_INDEX", with "_OCCURRENCE" after it for a repeat.
std::string glyphArrayName(std::string_view font, std::uint32_t index, std::uint32_t occurrence);

// Reading the records back, from the bytes in memory. Each reader gives every glyph in the order
// of the input, or the first line that is none of the exporter's. A layout line (layoutLine) says
// the layout of the records after it; records before it, or in a file without one, are in the
// stored layout, and one file's records must all be in one.

// CHR.ASM records: an optional empty line, ";" and the comment, the preview's ";" lines, then
// "DB" lines. Lines end in CR LF as the exporter writes them, or all in LF.
ImportedRecords readAsmRecords(std::span<const std::uint8_t> text);

// C: "const unsigned char glyph_FONT_INDEX[N] = {...};" arrays, or a lookup's NAME_ascii_codes,
// NAME_ascii_glyphs, NAME_hanzi_codes and NAME_hanzi_glyphs tables (its NAME_glyph function and
// the preprocessor lines are passed over). Comments are passed over.
ImportedRecords readCArrays(std::span<const std::uint8_t> text);

// GNU as: a "/* CHARACTER FONT INDEX */" comment (the preview inside it), then ".byte" lines.
ImportedRecords readByteLines(std::span<const std::uint8_t> text);
