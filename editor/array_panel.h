#pragma once
// The editor's arrays panel without a toolkit: the output of glyphs of the open fonts in any of
// karunel-export's text formats, written by export/'s one writer (arrayOutput) so it is byte for
// byte what karunel-export writes; the karunel-export command line that writes the same bytes;
// and Save, which replaces a file with them through the one write routine.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/font_editor.h"
#include "export/array_output.h"

// A text format the panel offers: every text format, C once for each place the 8051 keeps it.
struct PanelFormat {
    const char* label;
    OutputFormat format;
    CodeMemory memory;
    bool lookup;  // the lookup tables (ArrayArrangement::Lookup), not arrays
};
// The formats in the order the panel lists them, C arrays first, the lookup tables last.
std::span<const PanelFormat> panelFormats();

// One glyph the panel shows: position `index` of an open font, which outlives the panel's use of it.
struct PanelGlyph {
    const FontEditor* font;
    std::uint32_t index;
};

// What the panel is set to: how the output looks, and the file Save last wrote (offered again).
struct ArrayPanelOptions {
    ArrayOptions arrays;
    std::string savePath;
};

// The selected glyphs of `editor`, in index order.
std::vector<PanelGlyph> selectionPanelGlyphs(const FontEditor& editor);

// The output of `glyphs`, in their order, as karunel-export writes it with `options` into a new
// file; a position past a font's end is blank, as the grid shows it. On a problem of the options
// no bytes and the message.
ArrayOutput arrayPanelOutput(std::span<const PanelGlyph> glyphs, const ArrayOptions& options);

// The output as text to show and copy, in UTF-8: asm's comments carry GB2312, as CHR.ASM does,
// and are turned into UTF-8 line by line; a line GB2312 cannot read (a byte past 0x7F of a
// single-byte font) is taken a byte a character (Latin-1). The other formats are UTF-8 already.
std::string arrayPanelText(std::span<const std::uint8_t> bytes, OutputFormat format);

// The karunel-export run that writes the same output to `output` ("-": standard output): its
// arguments, the program's name first, the same as one shell line, and what the user is to know
// about it (empty when nothing): that it reads a font as saved while this one has changes, or
// which glyphs it leaves out because no text picks them (no character, or a second font of the
// same kind).
struct ArrayPanelCommand {
    std::vector<std::string> arguments;
    std::string line;
    std::string note;
};
ArrayPanelCommand arrayPanelCommand(std::span<const PanelGlyph> glyphs, const ArrayOptions& options,
                                    const std::string& output = "-");

// Replaces the file at `path` with `bytes`, whole or not at all. Returns whether it was written and
// the message: why not (the file is then as it was), or a warning (the folder not flushed), or empty.
SaveResult saveArrayPanelOutput(const std::vector<std::uint8_t>& bytes, const std::string& path);
