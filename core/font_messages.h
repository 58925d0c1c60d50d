#pragma once
// Why a font cannot be used, in words for a message after the font's name ("... is missing").
// Apart from font_files.h: these are std::string, which karunel.exe keeps out of its link.

#include <string>

#include "core/font_files.h"

// "is missing", "is a directory", ..., "is held by another program (waited 3 seconds)".
std::string fontProblemText(FontProblem problem);

// "(waited 3 seconds)": how long a program waits for another that holds a file, from the wait itself.
std::string waitedText();
