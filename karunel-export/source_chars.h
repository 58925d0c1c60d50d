#pragma once
// The characters a program's sources use. Each file is decoded as UTF-8, or as GB18030 when it
// is not UTF-8, and its characters sorted into those the ascii and GB2312 fonts hold and those
// they do not. The scan works on bytes in memory, a chunk at a time; a walker and a chunked reader
// at the end bring it files and folders.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_access.h"
#include "core/gb2312_grid.h"
#include "core/source_lexer.h"

// The charset of source files: found file by file (UTF-8, else GB18030), or one for all of them.
enum class SourceCharset : std::uint8_t { Detect, Utf8, Gb18030 };

// "UTF-8", "GB18030", "GBK", "GB2312" or "CP936", in any case, with or without the dash; GBK and
// GB2312 are read as GB18030, which holds both. Nothing for any other name.
std::optional<SourceCharset> sourceCharsetFromName(std::string_view name);

// The endings of source files' names, after the dot: the dialect each is read in, and whether a
// folder gives its files without --include. A folder's files match an ending as it is written
// here, so "s" and "S" are both listed; the dialect goes by the ending in any case.
// docs/karunel-export.md quotes this list.
struct SourceEnding {
    const char* ending;
    SourceDialect dialect;
    bool byDefault;
};
inline constexpr std::array<SourceEnding, 20> kSourceEndings = {{
    {"c", SourceDialect::C, true},       {"h", SourceDialect::C, true},      {"cpp", SourceDialect::C, true},
    {"hpp", SourceDialect::C, true},     {"cc", SourceDialect::C, true},     {"hh", SourceDialect::C, true},
    {"cxx", SourceDialect::C, true},     {"hxx", SourceDialect::C, true},    {"ino", SourceDialect::C, true},
    {"c++", SourceDialect::C, false},    {"h++", SourceDialect::C, false},   {"asm", SourceDialect::Asm, true},
    {"s", SourceDialect::Asm, true},     {"S", SourceDialect::Asm, true},    {"inc", SourceDialect::Asm, true},
    {"a51", SourceDialect::Asm, true},   {"a", SourceDialect::Asm, false},   {"src", SourceDialect::Asm, false},
    {"txt", SourceDialect::Plain, true}, {"md", SourceDialect::Plain, true},
}};

// The dialect of a file, by its name's ending (kSourceEndings, in any case); Plain for any other.
SourceDialect dialectOfFileName(std::string_view fileName);

// Whether a folder gives the file named `fileName` without --include: its name ends in one of
// kSourceEndings' byDefault endings, as written there.
bool isDefaultSourceName(std::string_view fileName);

// Unicode to GB2312, built once a run rather than a conversion a character.
struct Gb2312Map {
    std::vector<std::uint16_t> fromBmp;  // 65,536 entries: the GB2312 code (0xB0A1 form), 0 for none
    std::vector<std::uint8_t> assigned;  // by chs16 index: 1 where the code names a character
};

// The map, from GB2312's table (charset_tables.h); both Unicode forms of a kGb2312Forms code lead
// to it, as typed text does.
Gb2312Map makeGb2312Map();

// The characters the fonts hold that scans have found, over any number of files.
struct SourceFinds {
    // ASCII found two bytes at a time, indexed by the pair read as one 16-bit number (a byte alone
    // pairs with 0): half the stores of a byte at a time, where most of the time goes.
    std::vector<std::uint8_t> asciiPairs = std::vector<std::uint8_t>(0x8000);
    std::vector<std::uint8_t> gb2312 = std::vector<std::uint8_t>(kChs16CodeCount);  // by chs16 index
    // The same by GB2312 code (0xB0A1 form), where a GBK file's two bytes look it up at once.
    std::vector<std::uint8_t> byCode = std::vector<std::uint8_t>(0x10000);
};

// Whether a character a source holds is no text: a control up to the C1 ones (U+009F), or the
// byte order mark. The fonts lacking such a character is nothing to report.
constexpr bool isNotText(char32_t codePoint) { return codePoint < 0xA0 || codePoint == 0xFEFF; }

// A key of SourceScan::outside with this bit holds a GB18030 character's bytes, big-endian (two
// or four of them), for the caller to decode; without it, the key is a code point.
inline constexpr std::uint64_t kGb18030Bytes = std::uint64_t{1} << 32;

// One file's scan in progress; feed it the file's bytes in order with scanSourceBytes. What it
// finds goes into `finds`, shared with the other files, and `outside`, the file's own.
struct SourceScan {
    const Gb2312Map* map = nullptr;
    SourceFinds* finds = nullptr;
    SourceDialect dialect = SourceDialect::Plain;
    bool literalsOnly = false;
    SourceCharset decoding = SourceCharset::Utf8;  // Utf8 or Gb18030
    bool mayFallBack = false;                      // UTF-8 is a guess that GB18030 may replace

    std::uint64_t offset = 0;               // bytes taken before the next chunk
    std::array<std::uint8_t, 4> pending{};  // a character the chunk's end cut
    std::uint8_t pendingCount = 0;
    SourceLexer reader;

    std::map<std::uint64_t, std::uint64_t> outside;  // characters GB2312 lacks: key, first offset
    std::optional<std::uint64_t> badOffset;          // where the bytes stopped being the charset

    // The scan as it stood at the first byte above ASCII, where a UTF-8 guess and GB18030 part;
    // and the GB2312 finds made since, which a fall back takes away again.
    struct Mark {
        std::uint64_t offset;
        SourceLexer reader;
        std::vector<std::uint8_t> asciiPairs;
    };
    std::optional<Mark> firstNonAscii;
    std::vector<std::uint16_t> foundSinceMark;
};

// The ASCII bytes among `finds`, by byte; control characters too.
std::array<bool, 128> asciiFound(const SourceFinds& finds);

// A scan of one file in `charset` (Detect: UTF-8 until the bytes say otherwise), of its literals
// only when `literalsOnly` and the dialect has them. `map` and `finds` must outlive it.
SourceScan startSourceScan(const Gb2312Map& map, SourceFinds& finds, SourceCharset charset, SourceDialect dialect,
                           bool literalsOnly);

// Scans the next bytes of the file. Stops at the first byte that is not the charset, setting
// scan.badOffset.
void scanSourceBytes(SourceScan& scan, std::span<const std::uint8_t> bytes);

// Ends the scan at the end of the file: a character cut short there sets scan.badOffset.
void finishSourceScan(SourceScan& scan);

// When a UTF-8 guess failed, turns the scan into GB18030 from the first byte above ASCII, where
// the two part, and takes back what UTF-8 found after it; returns the offset to read on from.
// Nothing when there is no guess to drop.
std::optional<std::uint64_t> fallBackToGb18030(SourceScan& scan);

// How the files of the sources are chosen and read.
struct SourceScanOptions {
    std::vector<std::string> includes;  // file name patterns; empty: isDefaultSourceName
    bool literalsOnly = false;
    SourceCharset charset = SourceCharset::Detect;
    bool strict = false;  // a character outside the fonts stops the run
};

// True when the file name matches the shell pattern (* any run, ? one byte, [...] a set,
// [!...] its complement), byte by byte and case-sensitively.
bool nameMatches(std::string_view pattern, std::string_view name);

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

// What walking a path met.
struct SourceWalk {
    std::uint64_t skipped = 0;  // files the patterns left out
    std::string problem;        // why the walk stopped early: the path could not be read
};

// Calls `visit` with each file at `path`: the path itself when it is not a folder (whatever its
// name), else every file below it whose name matches `includes` (isDefaultSourceName when
// empty), folder by folder in byte order of the names. A link to a folder is followed unless it
// leads back into a folder being walked. `visit` returns false to stop the walk.
SourceWalk walkSources(const std::string& path, const std::vector<std::string>& includes,
                       const std::function<bool(const std::string& file)>& visit);
