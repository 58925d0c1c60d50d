// Windows binding of karunel-fonts' process seam: the wide command line, the console's code page.

#include "karunel-fonts/fonts_platform.h"

#include "platform/win32/win32_console.h"

std::vector<std::string> fontsArguments(int argc, char** argv) { return utf8CommandLineArguments(argc, argv); }

std::string fontsTerminalText(std::string_view text) {
    return forTerminal(text, [](std::string_view) { return std::string("?"); });
}
