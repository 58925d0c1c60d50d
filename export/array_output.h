#pragma once
// The whole output of picked glyphs in any format: a record or an array a glyph, or one array
// of them all in the order they were picked (the order of the text they show), with the number
// style, bytes a line, 8051 code memory and size macros asked for. karunel-export writes every
// output through these functions, so a window that calls them shows exactly what it writes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/font_format.h"
#include "export/export_format.h"

// How the glyphs are laid out in the output: each in its own record or array (the default), or
// every one in one array in the order picked, each under a comment naming its character; or, C
// only, the lookup tables (--lookup -f c): each glyph once in code order beside its code, the
// header NAME.h and then the source NAME.c as karunel-export writes the two files.
enum class ArrayArrangement : std::uint8_t { PerGlyph, TextOrder, Lookup };

// Every choice of an output, as karunel-export's options give them (exportArguments writes them).
struct ArrayOptions {
    // -f, --layout, --bit-order, --ink, --preview; by default the exporter's: asm, the font's own bytes
    RecordStyle style{OutputFormat::Asm, GlyphLayout{ByteOrder::Stored, false, false}, false};
    DataStyle data;                                             // --hex-style, --per-line, --c51, --size-defines
    ArrayArrangement arrangement = ArrayArrangement::PerGlyph;  // --arrange
    std::string name = "glyphs";  // --name: the one array's (TextOrder), the tables' identifiers' (Lookup)
};

// One picked glyph: its file, index and character (FilePick), its font's format, and its bytes as
// that font stores them (glyphBytes(format) of them), which the caller keeps alive.
struct ArrayGlyph {
    FilePick pick;
    FontFormat format;
    std::span<const std::uint8_t> stored;
};

// The glyph the character `gb2312` (one byte, or GB2312's two) picks, as karunel-export picks a
// typed character: a byte in the ascii font (of format `ascii`); a GB2312 character in the hanzi
// font, or in the symbols font when its row comes before the hanzi font's first row. The pick
// carries the character for its comment. For a Unicode hanzi font `gb2312` is the character's
// UTF-8 instead, and a character past ASCII picks its code point's glyph. Nothing when that font's
// format has no place for it.
std::optional<FilePick> characterPick(std::string_view gb2312, const FontFormat& hanzi, const FontFormat& ascii,
                                      const FontFormat& symbols);

// The font `gb2312` picks from (characterPick), whatever its place there.
FontRole characterRole(std::string_view gb2312, const FontFormat& hanzi);

// Why the options cannot make an output, in the words of karunel-export's options (a number
// style C or GNU as cannot read, --c51 or --size-defines without -f c, --name that is no C
// identifier, ...); empty when they can.
std::string arrayOptionsProblem(const ArrayOptions& options);

// Why glyphs of the formats `cells` cannot go into one output of `options`: one array's size
// macros need one cell. Empty when they can.
std::string arrayCellsProblem(const ArrayOptions& options, std::span<const FontFormat> cells);

// What the output starts with, before its first glyph, opened by the format's separator
// (separatorLength): the layout line (layoutLine), and for one array its declaration, with the
// size macros of glyphs of `cell` (null when there are no glyphs).
std::string arrayOpening(const ArrayOptions& options, const FontFormat* cell);

// Appends the glyph to the output. `occurrence` counts the glyph's picks so far, this one
// included: an array of its own of a repeat gets the number in its name (appendFileRecord).
void appendArrayGlyph(const ArrayGlyph& glyph, const ArrayOptions& options, std::uint32_t occurrence,
                      std::vector<std::uint8_t>& out);

// What ends the output after its last glyph: the one array's close, else nothing.
std::string arrayClosing(const ArrayOptions& options);

// The whole output of `glyphs`, byte for byte what karunel-export writes into a new file (or
// standard output) with the same options: without the first separator, repeats numbered. On a
// problem (arrayOptionsProblem, arrayCellsProblem) no bytes and the message.
struct ArrayOutput {
    std::vector<std::uint8_t> bytes;
    std::string error;
};
ArrayOutput arrayOutput(std::span<const ArrayGlyph> glyphs, const ArrayOptions& options);

// The font files a command line names: the hanzi (and symbols) file and the single-byte one, each
// with its format (a preset's name or a descriptor; empty: known from the file's size). An empty
// path is left to karunel-export's own choice.
struct ArrayFontFiles {
    std::string hanzi, hanziFormat;
    std::string ascii, asciiFormat;
    std::string symbols, symbolsFormat;
};

// The arguments (the program's name first) of the karunel-export run that writes the output of
// `options` for the glyphs of `text` (UTF-8) from `fonts` to `output` ("-": standard output; for
// the lookup tables, which are two files, NAME.c and its header NAME.h).
std::vector<std::string> exportArguments(const ArrayOptions& options, const std::string& text,
                                         const ArrayFontFiles& fonts, const std::string& output = "-");

// The same run as one line a POSIX shell takes: every argument that needs it in single quotes.
std::string exportCommandLine(const ArrayOptions& options, const std::string& text, const ArrayFontFiles& fonts,
                              const std::string& output = "-");
