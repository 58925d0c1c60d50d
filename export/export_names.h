#pragma once
// The names of the output formats and of the layouts' choices, as the command lines take them and
// the editor's export dialog lists them, with the names firmware developers in China know the
// scan orders, bit orders and inks by. The readers, the help texts and the dialog's lists all take
// them from here.

#include <string>
#include <string_view>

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
};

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
