#pragma once
// The characters a program's sources use. Each file is decoded as UTF-8, or as GB18030 when it
// is not UTF-8, and its characters sorted into those the ascii and GB2312 fonts hold and those
// they do not. The scan works on bytes in memory, a chunk at a time: source_reader.h brings it
// files, source_walk.h the files of folders.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "core/gb2312_grid.h"
#include "core/source_lexer.h"
#include "export/source_gb2312_map.h"
#include "export/source_names.h"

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
