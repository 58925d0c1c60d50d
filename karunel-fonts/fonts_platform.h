#pragma once
// What karunel-fonts takes from the process beyond files, bound per platform at link time
// (platform/posix, platform/win32): its arguments, and the text it prints.

#include <string>
#include <string_view>
#include <vector>

// The program's arguments, argv[0] first: on POSIX the bytes the shell passed, on Windows UTF-8
// from the wide command line, so a path in any language reaches the file functions whole.
std::vector<std::string> fontsArguments(int argc, char** argv);

// Text the program prints (UTF-8 on Windows, the arguments' bytes on POSIX), as the terminal
// takes it: on POSIX unchanged, on Windows in the console's code page, "?" for a character it
// cannot show.
std::string fontsTerminalText(std::string_view text);
