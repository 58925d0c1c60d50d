#include "export/source_chars.h"

#include <algorithm>

#include "core/gb2312_grid.h"
#include "export/source_decoding.h"
#include "export/source_skipping.h"

namespace {

// One chunk of a scan: where it starts in memory.
struct Chunk {
    SourceScan& scan;
    const std::uint8_t* start;
};

// The GB2312 code (0xB0A1 form) at chs16 index `index`, an index of the code space.
std::uint32_t gb2312CodeOfIndex(std::uint32_t index) {
    const Gb2312Code code = *gb2312CodeAt(kChs16FirstRow, index);
    return std::uint32_t{code.row} << 8 | code.cell;
}

void takeIndex(SourceScan& scan, std::uint32_t index) {
    if (scan.finds->gb2312[index] != 0) return;
    scan.finds->gb2312[index] = 1;
    scan.finds->byCode[gb2312CodeOfIndex(index)] = 1;
    // Only what UTF-8 found after the mark can be wrong (an escape before it is the same in GB18030).
    if (scan.mayFallBack && scan.firstNonAscii) scan.foundSinceMark.push_back(static_cast<std::uint16_t>(index));
}

void takeOutside(Chunk& chunk, std::uint64_t key, std::uint64_t offset) { chunk.scan.outside.try_emplace(key, offset); }

// Takes a code point: from UTF-8, or from an escape in a literal.
void takeCodePoint(Chunk& chunk, std::uint32_t codePoint, std::uint64_t offset) {
    SourceScan& scan = chunk.scan;
    if (codePoint < 0x80) {
        scan.finds->asciiPairs[codePoint] = 1;
        return;
    }
    if (codePoint < 0x10000) {
        if (const std::uint16_t code = scan.map->fromBmp[codePoint]; code != 0) {
            takeIndex(scan, chs16IndexOf(code >> 8, code & 0xFFu));
            return;
        }
        if (isNotText(codePoint)) return;
    }
    takeOutside(chunk, codePoint, offset);
}

// Takes a GB18030 character: a GB2312 code as it stands, anything else for the caller to decode.
void takeGb18030(Chunk& chunk, std::uint32_t bytes, std::uint64_t offset) {
    SourceScan& scan = chunk.scan;
    if (bytes < 0x80) {
        scan.finds->asciiPairs[bytes] = 1;
        return;
    }
    if (bytes <= 0xFFFF && isGb2312Byte(static_cast<std::uint8_t>(bytes >> 8)) &&
        isGb2312Byte(static_cast<std::uint8_t>(bytes))) {
        const std::uint32_t index = chs16IndexOf(bytes >> 8, bytes & 0xFFu);
        if (scan.map->assigned[index] != 0) {
            takeIndex(scan, index);
            return;
        }
    }
    takeOutside(chunk, kGb18030Bytes | bytes, offset);
}

void markFirstNonAscii(Chunk& chunk, std::uint64_t offset) {
    SourceScan& scan = chunk.scan;
    scan.firstNonAscii = SourceScan::Mark{offset, scan.reader, scan.finds->asciiPairs};
}

// Decodes and takes the character at `bytes` (the first byte above ASCII), at `offset` in the
// file. Returns its length, or kDecodeNeedsMore, or kDecodeInvalid (with scan.badOffset set).
template <bool kLiterals>
int takeCharacter(Chunk& chunk, const std::uint8_t* bytes, std::size_t available, std::uint64_t offset) {
    SourceScan& scan = chunk.scan;
    if (scan.mayFallBack && !scan.firstNonAscii) markFirstNonAscii(chunk, offset);
    const bool utf8 = scan.decoding == SourceCharset::Utf8;
    const DecodedCharacter decoded = utf8 ? decodeUtf8(bytes, available) : decodeGb18030(bytes, available);
    if (decoded.length == kDecodeInvalid) scan.badOffset = offset;
    if (decoded.length <= 0) return decoded.length;
    if constexpr (kLiterals) {
        const auto emit = [&](std::uint32_t codePoint) { takeCodePoint(chunk, codePoint, offset); };
        if (!lexCharacter(scan.reader, scan.dialect, decoded.value, emit)) return decoded.length;
    }
    if (utf8)
        takeCodePoint(chunk, decoded.value, offset);
    else
        takeGb18030(chunk, decoded.value, offset);
    return decoded.length;
}

// Scans from `p` to `end`; returns where it stopped: `end`, a character cut by `end`, or a bad byte.
template <bool kLiterals>
const std::uint8_t* scanRun(Chunk& chunk, const std::uint8_t* p, const std::uint8_t* end) {
    SourceScan& scan = chunk.scan;
    std::uint8_t* pairs = scan.finds->asciiPairs.data();
    const std::uint16_t* fromBmp = scan.map->fromBmp.data();
    const std::uint8_t* found = scan.finds->byCode.data();
    const bool utf8 = scan.decoding == SourceCharset::Utf8;
    while (p < end) {
        if constexpr (kLiterals) {
            if (*p < 0x80) p = skipQuietAscii(scan.reader, scan.dialect, pairs, p, end);
            // Until the first character above ASCII is marked, a fall back could need that mark.
            if (p < end && *p >= 0x80 && (!scan.mayFallBack || scan.firstNonAscii))
                p = skipQuietWide(scan.reader, utf8, fromBmp, found, p, end);
            if (p == end) break;
            if (*p < 0x80) {
                const auto emit = [&](std::uint32_t codePoint) {
                    takeCodePoint(chunk, codePoint, scan.offset + static_cast<std::uint64_t>(p - chunk.start));
                };
                if (lexCharacter(scan.reader, scan.dialect, *p, emit)) pairs[*p] = 1;
                ++p;
                continue;
            }
        } else {
            // Until the first character above ASCII is marked, a fall back could need that mark.
            if (scan.mayFallBack && !scan.firstNonAscii)
                p = skipKnown<SourceSkip::AsciiOnly>(pairs, fromBmp, found, p, end);
            else if (utf8)
                p = skipKnown<SourceSkip::KnownUtf8>(pairs, fromBmp, found, p, end);
            else
                p = skipKnown<SourceSkip::KnownGb18030>(pairs, fromBmp, found, p, end);
            if (p == end) break;
        }
        const int length = takeCharacter<kLiterals>(chunk, p, static_cast<std::size_t>(end - p),
                                                    scan.offset + static_cast<std::uint64_t>(p - chunk.start));
        if (length <= 0) break;
        p += length;
    }
    return p;
}

// Completes the character the previous chunk's end cut, with the first bytes of this one.
// Returns where this chunk's own characters start.
template <bool kLiterals>
const std::uint8_t* completePending(Chunk& chunk, const std::uint8_t* p, const std::uint8_t* end) {
    SourceScan& scan = chunk.scan;
    std::array<std::uint8_t, 8> joined{};
    const std::size_t had = scan.pendingCount;
    std::copy_n(scan.pending.begin(), had, joined.begin());
    const std::size_t added = std::min<std::size_t>(4, static_cast<std::size_t>(end - p));
    std::copy_n(p, added, joined.begin() + static_cast<std::ptrdiff_t>(had));
    const int length = takeCharacter<kLiterals>(chunk, joined.data(), had + added, scan.offset - had);
    if (length == kDecodeInvalid) return p;
    if (length == kDecodeNeedsMore) {  // this chunk is a byte or two and still within the character
        std::copy_n(p, added, scan.pending.begin() + static_cast<std::ptrdiff_t>(had));
        scan.pendingCount = static_cast<std::uint8_t>(had + added);
        return end;
    }
    scan.pendingCount = 0;
    return p + (static_cast<std::size_t>(length) - had);
}

template <bool kLiterals>
void scanChunk(SourceScan& scan, std::span<const std::uint8_t> bytes) {
    Chunk chunk{scan, bytes.data()};
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* end = p + bytes.size();
    if (scan.pendingCount != 0) p = completePending<kLiterals>(chunk, p, end);
    if (!scan.badOffset && p < end) p = scanRun<kLiterals>(chunk, p, end);
    if (scan.badOffset) return;
    // What is left is the start of a character the next chunk completes.
    scan.pendingCount = static_cast<std::uint8_t>(scan.pendingCount + (end - p));
    std::copy(p, end, scan.pending.begin() + (scan.pendingCount - (end - p)));
    scan.offset += bytes.size();
}

}  // namespace

std::array<bool, 128> asciiFound(const SourceFinds& finds) {
    std::array<bool, 128> found{};
    for (std::size_t pair = 0; pair < finds.asciiPairs.size(); ++pair) {
        if (finds.asciiPairs[pair] == 0) continue;
        found[pair & 0x7F] = true;
        found[pair >> 8 & 0x7F] = true;
    }
    return found;
}

SourceScan startSourceScan(const Gb2312Map& map, SourceFinds& finds, SourceCharset charset, SourceDialect dialect,
                           bool literalsOnly) {
    SourceScan scan;
    scan.map = &map;
    scan.finds = &finds;
    scan.dialect = dialect;
    scan.literalsOnly = literalsOnly && dialect != SourceDialect::Plain;
    scan.decoding = charset == SourceCharset::Gb18030 ? SourceCharset::Gb18030 : SourceCharset::Utf8;
    scan.mayFallBack = charset == SourceCharset::Detect;
    return scan;
}

void scanSourceBytes(SourceScan& scan, std::span<const std::uint8_t> bytes) {
    if (scan.badOffset || bytes.empty()) return;
    if (scan.literalsOnly)
        scanChunk<true>(scan, bytes);
    else
        scanChunk<false>(scan, bytes);
}

void finishSourceScan(SourceScan& scan) {
    if (!scan.badOffset && scan.pendingCount != 0) scan.badOffset = scan.offset - scan.pendingCount;
}

std::optional<std::uint64_t> fallBackToGb18030(SourceScan& scan) {
    if (!scan.mayFallBack || !scan.badOffset || !scan.firstNonAscii) return std::nullopt;
    const SourceScan::Mark mark = *scan.firstNonAscii;
    for (std::uint16_t index : scan.foundSinceMark) {
        scan.finds->gb2312[index] = 0;
        scan.finds->byCode[gb2312CodeOfIndex(index)] = 0;
    }
    scan.finds->asciiPairs = mark.asciiPairs;
    scan.foundSinceMark.clear();
    std::erase_if(scan.outside, [&](const auto& entry) { return entry.second >= mark.offset; });
    scan.decoding = SourceCharset::Gb18030;
    scan.mayFallBack = false;
    scan.offset = mark.offset;
    scan.reader = mark.reader;
    scan.pendingCount = 0;
    scan.badOffset.reset();
    scan.firstNonAscii.reset();
    return mark.offset;
}
