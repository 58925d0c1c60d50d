#pragma once
// The characters a program's sources use, found by walking paths (source_walk.h) and scanning
// their files (source_reader.h): what karunel-export --chars-from exports, and what a window puts
// in its text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/source_chars.h"
#include "export/source_reader.h"
#include "export/source_walk.h"

// Scans every source file at `path` (a file, or a folder's files as walkSources gives them) into
// `finds` through `reader`, calling `read` with each file and its scan after it; `read` returns
// false to stop. Returns what the walk met.
SourceWalk scanSourcePath(const std::string& path, const SourceWalkRules& rules, SourceReader& reader,
                          SourceFinds& finds,
                          const std::function<bool(const std::string& file, const SourceFile& scanned)>& read);

// The characters of `finds` that fonts have glyphs for, in the order exports give them: the
// printable ASCII bytes, then the GB2312 characters by chs16 index (code order).
struct FoundCharacters {
    std::vector<std::uint8_t> ascii;           // 0x20-0x7E
    std::vector<std::uint32_t> gb2312Indices;  // chs16 indices
};
FoundCharacters foundCharacters(const SourceFinds& finds);

// What the sources at `paths` give a window's text: their characters as UTF-8, in the order of
// foundCharacters, or why they could not all be read (then `text` is empty).
struct SourceText {
    std::string text;
    std::uint64_t files = 0;    // files read
    std::uint64_t outside = 0;  // characters no font holds (not in GB2312), left out
    std::string problem;        // a source that cannot be read, or is not its charset
};
SourceText sourceTextOf(const std::vector<std::string>& paths, const SourceScanOptions& options);
