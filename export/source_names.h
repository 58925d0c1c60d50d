#pragma once
// Source files by name: the charset names --charset takes, the endings that give a file's dialect
// and the folder's files read by default, and the shell patterns of --include.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/source_lexer.h"

// The charset of source files: found file by file (UTF-8, else GB18030), or one for all of them.
enum class SourceCharset : std::uint8_t { Detect, Utf8, Gb18030 };

// "UTF-8", "GB18030", "GBK", "GB2312" or "CP936", in any case, with or without the dash; GBK and
// GB2312 are read as GB18030, which holds both. Nothing for any other name.
std::optional<SourceCharset> sourceCharsetFromName(std::string_view name);

// The endings of source files' names, after the dot, matched in any case: the dialect each is read
// in, and whether a folder gives its files without --include. docs/karunel-export.md quotes this
// list.
struct SourceEnding {
    const char* ending;
    SourceDialect dialect;
    bool byDefault;
};
inline constexpr std::array<SourceEnding, 19> kSourceEndings = {{
    {"c", SourceDialect::C, true},      {"h", SourceDialect::C, true},      {"cpp", SourceDialect::C, true},
    {"hpp", SourceDialect::C, true},    {"cc", SourceDialect::C, true},     {"hh", SourceDialect::C, true},
    {"cxx", SourceDialect::C, true},    {"hxx", SourceDialect::C, true},    {"ino", SourceDialect::C, true},
    {"c++", SourceDialect::C, false},   {"h++", SourceDialect::C, false},   {"asm", SourceDialect::Asm, true},
    {"s", SourceDialect::GnuAs, true},  {"inc", SourceDialect::Asm, true},  {"a51", SourceDialect::Asm, true},
    {"a", SourceDialect::Asm, false},   {"src", SourceDialect::Asm, false}, {"txt", SourceDialect::Plain, true},
    {"md", SourceDialect::Plain, true},
}};

// The dialect of a file, by its name's ending (kSourceEndings, in any case); Plain for any other.
SourceDialect dialectOfFileName(std::string_view fileName);

// Whether a folder gives the file named `fileName` without --include: its name ends in one of
// kSourceEndings' byDefault endings, in any case (MAIN.C as main.c).
bool isDefaultSourceName(std::string_view fileName);

// True when the file name matches the shell pattern (* any run, ? one byte, [...] a set,
// [!...] its complement), byte by byte and case-sensitively.
bool nameMatches(std::string_view pattern, std::string_view name);
