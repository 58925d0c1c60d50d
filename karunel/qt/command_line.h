#pragma once
// karunel's own options: which files to show, in which formats. Qt's options are gone from the
// command line by the time it is read.

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "core/font_files.h"

// A font the command line names, and its format (a preset or a descriptor) when it names one.
struct FontChoice {
    std::string path;
    std::optional<std::string> format;
};

// What the command line asks for; a font it does not name is today's, found where it always is.
struct CommandLine {
    std::optional<FontChoice> hanzi;
    std::optional<FontChoice> ascii;
};

// Reads `--hanzi FILE [--hanzi-format F] --ascii FILE [--ascii-format F]`. Returns the request, or
// the message for a usage error (an unknown option, a missing value, a format without its file).
std::variant<CommandLine, std::string> readCommandLine(std::span<char* const> arguments);

// The format a font is read in: the one named (which must be of `characters`), else the one the
// file's size says. A file that cannot be sized is given `fallback`: the open then says what is
// wrong with it.
struct FormatChoice {
    std::optional<FontFormat> format;
    bool isUsageError = false;  // the format named is no format, or one of the other character set
    std::string message;        // without a format: why; with one: a warning (stray bytes, a file longer
                                // than the format named), or empty
    std::string presetName;     // the preset named or detected; empty for a descriptor
};
FormatChoice chooseFormat(const FontChoice& font, CharacterSet characters, const FontFormat& fallback);

// The name the font label shows for a font the command line names: its preset's, named or
// detected, in capitals (HZK24S), else the file's base name, as the command line gave it.
std::string fontLabelName(const FontChoice& font, const FormatChoice& chosen);

// Runs karunel as `request` asks (needs a QApplication). Returns the exit status: 0 after a close,
// 1 when a font cannot be opened or its size says no format (after a message box that says so),
// 2 for a format named wrongly (after a message on stderr).
int runKarunelFor(const CommandLine& request);
