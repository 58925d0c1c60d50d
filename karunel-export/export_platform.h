#pragma once
// What the exporter needs from the platform beyond files and GB2312 (core/text_conversion.h): the
// command line and its charset, and the terminal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 text of GB18030 bytes (GBK's among them), or nothing when they are not GB18030.
std::optional<std::string> utf8FromGb18030(std::string_view gb18030);

// The program's arguments, argv[0] included, in the command line's charset: on POSIX as the shell
// passed them (the user's locale), on Windows UTF-8 from the wide command line. Paths among them
// go to the file functions as they are.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The name of the command line's charset, for messages: "UTF-8", "GB18030", ...
std::string commandLineCharset();

// UTF-8 of `text` in the command line's charset. Bytes that do not decode are kept as they are,
// so they stay invalid UTF-8 where they stood and can be reported there.
std::string utf8FromCommandLine(std::string_view text);

// UTF-8 `text` in the command line's charset, or nothing when it holds a character that charset
// has no code for. Messages are put together in this charset, next to paths quoted as given.
std::optional<std::string> commandLineFromUtf8(std::string_view text);

// Messages in the command line's charset as the terminal should get them. POSIX: unchanged, but
// in a locale whose charset is ASCII (C, POSIX) escaped as asciiEscaped does. Windows: in the
// console's code page, escaped where it lacks a character.
std::string forTerminalOutput(std::string_view messages);

// Makes standard output pass bytes through untouched (Windows would turn LF into CR LF).
void useBinaryStandardOutput();
