// Windows side of the exporter's platform functions: the wide command line, and the console's
// code page for messages.

#include "karunel-export/export_platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "karunel-export/export_text.h"
#include "platform/win32/win32_code_pages.h"
#include "platform/win32/win32_console.h"

// Goes through UTF-16, and gives nothing when a byte sequence is invalid in GB18030 or the UTF-16
// cannot be put in UTF-8.
std::optional<std::string> utf8FromGb18030(std::string_view gb18030) {
    auto wide = wideFrom(kGb18030CodePage, gb18030);
    if (!wide) return std::nullopt;
    return bytesFrom(CP_UTF8, *wide);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) { return utf8CommandLineArguments(argc, argv); }

std::string commandLineCharset() { return "UTF-8"; }

// The arguments are already UTF-8, since utf8CommandLineArguments converts the wide command line,
// so nothing needs converting either way.
std::string utf8FromCommandLine(std::string_view text) { return std::string(text); }

std::optional<std::string> commandLineFromUtf8(std::string_view text) { return std::string(text); }

// A character the console's code page lacks is written as asciiEscaped of its bytes.
std::string forTerminalOutput(std::string_view messages) {
    return forTerminal(messages, [](std::string_view bytes) { return asciiEscaped(bytes); });
}

// Binary mode keeps the C runtime from turning each "\n" written to standard output into "\r\n".
void useBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }
