#pragma once
// Why a font cannot be used, in words for a message after the font's name ("... is missing").
// Apart from font_files.h: these are std::string, which karunel.exe keeps out of its link.

#include <string>

#include "core/font_files.h"
#include "core/font_format.h"

// "is missing", "is a directory", ..., "is held by another program (waited 3 seconds)".
std::string fontProblemText(FontProblem problem);

// "(waited 3 seconds)": how long a program waits for another that holds a file, from the wait itself.
std::string waitedText();

// For a warning after a font's name, when its file of `size` bytes is longer than `format`'s
// glyphs and a stray remainder (largestFontFileBytes): "holds 282752 bytes, more than the 7426
// glyphs of 16x16,rows,gb2312@B0-FE take (237632): the rest is not read; is that its format?".
// Empty when the file is not longer. A longer file is usually another format, read wrong.
std::string longerThanFormatText(std::uint64_t size, const FontFormat& format);
