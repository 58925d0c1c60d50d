// POSIX binding of karunel-fonts' process seam: argv and the messages go through as bytes, as the
// user's locale has them.

#include "karunel-fonts/fonts_platform.h"

std::vector<std::string> fontsArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string fontsTerminalText(std::string_view text) { return std::string(text); }
