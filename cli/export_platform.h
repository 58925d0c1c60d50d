#pragma once
// What the exporter needs from the platform beyond files: text conversions (glibc iconv on POSIX,
// code page 936 on Windows), the terminal's encoding and the raw command line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The GB2312 bytes of UTF-8 `text`, or nothing when the text is not valid UTF-8 or holds a
// character GB2312 has no code for.
std::optional<std::string> gb2312FromUtf8(std::string_view text);

// The UTF-8 text of GB2312 bytes, or nothing when a byte pair is not an assigned GB2312 code.
std::optional<std::string> utf8FromGb2312(std::string_view gb2312);

// True when messages on the terminal should be UTF-8 (the user's locale or console says so);
// otherwise GB2312 bytes go out as they are, as the dialog hands them to the platform.
bool terminalExpectsUtf8();

// The program's arguments as UTF-8 strings, argv[0] included.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Makes standard output pass bytes through untouched (Windows would turn LF into CR LF).
void useBinaryStandardOutput();
