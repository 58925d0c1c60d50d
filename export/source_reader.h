#pragma once
// Source files read from disk into a scan, a chunk at a time, and the lines of what they hold
// outside the fonts.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/file_access.h"
#include "export/source_chars.h"
#include "export/source_gb2312_map.h"
#include "export/source_names.h"

// How the files of the sources are chosen and read.
struct SourceScanOptions {
    std::vector<std::string> includes;  // file name patterns; empty: isDefaultSourceName
    bool literalsOnly = false;
    SourceCharset charset = SourceCharset::Detect;
    bool strict = false;       // a character outside the fonts stops the run
    bool followLinks = false;  // a folder's links to folders are walked into (--follow)
};

// Where a file first has a character.
struct FirstPlace {
    std::uint64_t offset;  // in bytes
    std::uint64_t line;    // from 1
};

// One file, scanned; or why it could not be.
struct SourceFile {
    SourceCharset decodedAs = SourceCharset::Utf8;
    std::map<std::uint64_t, FirstPlace> outside;  // as SourceScan::outside, with lines
    std::string unreadable;                       // why the file could not be read; empty when it was
    std::optional<std::uint64_t> badOffset;       // where it stopped being `decodedAs`
    std::optional<std::uint64_t> badUtf8Offset;   // and, when that is GB18030 after a guess, UTF-8
};

// Reads files a chunk at a time into one buffer, so memory does not grow with the files.
class SourceReader {
public:
    SourceReader(const Gb2312Map& map, const SourceScanOptions& options);
    // Scans the file at `path` into `finds`.
    SourceFile scan(const std::string& path, SourceFinds& finds);

private:
    std::map<std::uint64_t, FirstPlace> linesOf(FileHandle file, const std::map<std::uint64_t, std::uint64_t>& offsets);
    const Gb2312Map& map_;
    const SourceScanOptions& options_;
    std::vector<std::uint8_t> chunk_;
};
