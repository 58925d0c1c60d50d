#pragma once
// The names of the output formats, of the arrays' choices (arrangement, number style, code
// memory) and of the layouts' choices, as the command lines take them and
// the editor's export dialog lists them, with the names firmware developers in China know the
// scan orders, bit orders and inks by. The readers, the help texts and the dialog's lists all take
// them from here.

#include <string>
#include <string_view>

#include "export/array_output.h"
#include "export/export_format.h"

struct OutputFormatName {
    OutputFormat format;
    const char* name;
    const char* what;  // what the format writes, for the help
};

// Every output format, asm (the default) first.
inline constexpr OutputFormatName kOutputFormatNames[] = {
    {OutputFormat::Asm, "asm", "CHR.ASM records"},
    {OutputFormat::C, "c", "arrays"},
    {OutputFormat::Gas, "gas", ".byte lines"},
    {OutputFormat::Bin, "bin", "raw"},
    {OutputFormat::Hex, "hex", "the bytes as text, 0x1F, 0x3E,"},
};

// A choice of an option that shapes the output, by its name, and what it writes for the help.
template <class Choice>
struct OutputChoiceName {
    Choice choice;
    const char* name;
    const char* what;
};

// --arrange: an array (or record) a glyph, the default, or one array in text order.
inline constexpr OutputChoiceName<ArrayArrangement> kArrangementNames[] = {
    {ArrayArrangement::PerGlyph, "glyph", "an array or record a glyph (default)"},
    {ArrayArrangement::TextOrder, "text", "one array of every glyph in text order, each under a comment"},
};

// --hex-style: how the text formats write a number.
inline constexpr OutputChoiceName<HexStyle> kHexStyleNames[] = {
    {HexStyle::Prefix0x, "0x", "0x1F (default but for asm)"},
    {HexStyle::SuffixH, "h", "1FH, 0A0H (asm's default)"},
    {HexStyle::Dollar, "$", "$1F"},
};

// --c51: the C arrays in the 8051's code memory, as each compiler says it.
inline constexpr OutputChoiceName<CodeMemory> kCodeMemoryNames[] = {
    {CodeMemory::Keil, "keil", "Keil C51's code"},
    {CodeMemory::Sdcc, "sdcc", "SDCC's __code"},
};

// The choice named `name` in `names`; null for any other name.
template <class Choice, std::size_t N>
const OutputChoiceName<Choice>* outputChoiceNamed(const OutputChoiceName<Choice> (&names)[N], std::string_view name) {
    for (const OutputChoiceName<Choice>& entry : names)
        if (name == entry.name) return &entry;
    return nullptr;
}

// The name of `choice` in `names`.
template <class Choice, std::size_t N>
const char* outputChoiceName(const OutputChoiceName<Choice> (&names)[N], Choice choice) {
    for (const OutputChoiceName<Choice>& entry : names)
        if (entry.choice == choice) return entry.name;
    return names[0].name;
}

struct ByteOrderName {
    ByteOrder order;
    const char* name;
    const char* chinese;  // empty for Stored, which has none
    const char* oldName;  // another name the command lines still take, or null
};

// Every byte order, Stored (the default) first, then the scan orders.
inline constexpr ByteOrderName kByteOrderNames[] = {
    {ByteOrder::Stored, "stored", "", nullptr},      {ByteOrder::Rows, "row", "逐行", nullptr},
    {ByteOrder::Columns, "column", "逐列", nullptr}, {ByteOrder::RowColumns, "row-column", "行列", nullptr},
    {ByteOrder::Pages, "page", "列行", "col"},
};

// A choice of --bit-order or --ink: its name and its Chinese name.
struct LayoutChoiceName {
    const char* name;
    const char* chinese;
};

// --bit-order: a byte's first dot in bit 7, or in bit 0.
inline constexpr LayoutChoiceName kMsbFirstName{"msb", "顺向"};
inline constexpr LayoutChoiceName kLsbFirstName{"lsb", "逆向"};

// --ink: ink dots are 1 (the default), or 0.
inline constexpr LayoutChoiceName kInkOneName{"1", "阴码"};
inline constexpr LayoutChoiceName kInkZeroName{"0", "阳码"};

// The words an output's layout line names the three choices by (layoutStatement), as the
// command lines' options are named.
inline constexpr const char* kLayoutStatementWord = "layout";
inline constexpr const char* kBitOrderStatementWord = "bit-order";
inline constexpr const char* kInkStatementWord = "ink";

// The choice `word` names by its name or its Chinese name; null for any other word.
const LayoutChoiceName* layoutChoiceNamed(std::string_view word, const LayoutChoiceName& one,
                                          const LayoutChoiceName& other);

// "msb (顺向)": a choice as the help and the dialog show it.
std::string withChineseName(const LayoutChoiceName& choice);
