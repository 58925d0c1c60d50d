#include "karunel-export/source_chars.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/ascii_case.h"
#include "core/charset_tables.h"
#include "core/file_access.h"
#include "core/font_files.h"
#include "core/font_messages.h"
#include "core/gb2312_grid.h"
#include "core/text_conversion.h"
#include "karunel-export/export_platform_paths.h"

namespace {

// Files are read this much at a time: big enough that a read costs little per byte, small enough
// to stay in the processor's cache while it is scanned.
constexpr std::size_t kChunkBytes = std::size_t{1} << 17;

// What decoding the bytes at a place gave: a character of `length` bytes, or the reason there is
// none yet.
constexpr int kNeedMore = 0;  // the bytes end inside a character that may still be well-formed
constexpr int kInvalid = -1;  // not the charset

struct Decoded {
    int length;
    std::uint32_t value;  // UTF-8: the code point; GB18030: the bytes, big-endian
};

Decoded decodeUtf8(const std::uint8_t* bytes, std::size_t available) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {1, lead};
    int length = 0;
    std::uint32_t value = 0;
    if (lead < 0xC2) return {kInvalid, 0};
    if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead < 0xF5) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return {kInvalid, 0};
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= available) return {kNeedMore, 0};
        const std::uint8_t byte = bytes[i];
        if ((byte & 0xC0) != 0x80) return {kInvalid, 0};
        // The second byte alone rules out overlong forms, surrogates and code points past U+10FFFF.
        if (i == 1 && ((lead == 0xE0 && byte < 0xA0) || (lead == 0xED && byte > 0x9F) ||
                       (lead == 0xF0 && byte < 0x90) || (lead == 0xF4 && byte > 0x8F)))
            return {kInvalid, 0};
        value = value << 6 | (byte & 0x3Fu);
    }
    return {length, value};
}

Decoded decodeGb18030(const std::uint8_t* bytes, std::size_t available) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {1, lead};
    if (lead == 0x80 || lead == 0xFF) return {kInvalid, 0};
    if (available < 2) return {kNeedMore, 0};
    const std::uint8_t second = bytes[1];
    if (isGbkTrailByte(second)) return {2, std::uint32_t{lead} << 8 | second};
    // Four bytes: lead, a digit, a lead-like byte, a digit.
    if (second < 0x30 || second > 0x39) return {kInvalid, 0};
    if (available < 3) return {kNeedMore, 0};
    if (bytes[2] < 0x81 || bytes[2] == 0xFF) return {kInvalid, 0};
    if (available < 4) return {kNeedMore, 0};
    if (bytes[3] < 0x30 || bytes[3] > 0x39) return {kInvalid, 0};
    return {4, std::uint32_t{lead} << 24 | std::uint32_t{second} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3]};
}

// The first byte from `p` on that is `a`, `b` or `c`, or above ASCII; `end` when there is none.
// Eight bytes a step while none is (a byte equal to `a` makes x ^ a's byte zero, which the
// subtraction then shows in that byte's top bit).
const std::uint8_t* findByteOrWide(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t a, std::uint8_t b,
                                   std::uint8_t c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    const auto has = [](std::uint64_t eight, std::uint8_t byte) {
        const std::uint64_t x = eight ^ (kOnes * byte);
        return (x - kOnes) & ~x & kTops;
    };
    while (end - p >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p, 8);
        if (((eight & kTops) | has(eight, a) | has(eight, b) | has(eight, c)) != 0) break;
        p += 8;
    }
    while (p < end && *p < 0x80 && *p != a && *p != b && *p != c) ++p;
    return p;
}

// Goes over the ASCII bytes from `p` on that leave the lexer's state as it is (the rest
// of a comment, of a literal, of code without a quote or a slash), taking those of a literal.
// Returns where a byte needs lexCharacter. Most bytes of a file go this way, with the
// reader's fields in registers.
const std::uint8_t* skipQuietAscii(SourceLexer& reader, SourceDialect dialect, std::uint8_t* pairs,
                                   const std::uint8_t* p, const std::uint8_t* end) {
    const std::uint8_t* start = p;
    const auto quote = static_cast<std::uint8_t>(reader.quote);
    switch (reader.state) {
        case LexState::LineComment:
        case LexState::AsmComment:
            p = findByteOrWide(p, end, '\n', '\n', '\n');
            break;
        case LexState::BlockComment:
            p = findByteOrWide(p, end, '*', '*', '*');
            break;
        case LexState::Literal:
            while (p < end && *p < 0x80 && *p != quote && *p != '\\' && *p != '\n') pairs[*p++] = 1;
            break;
        case LexState::AsmLiteral:
            while (p < end && *p < 0x80 && *p != quote && *p != '\n') pairs[*p++] = 1;
            break;
        case LexState::Code:
            if (dialect == SourceDialect::Asm) {
                p = findByteOrWide(p, end, ';', '"', '\'');
                break;
            }
            {
                p = findByteOrWide(p, end, '/', '"', '\'');
                // The name or number the bytes end with, for a quote that may follow: R"(...)" and 1'000.
                const std::uint8_t* name = p;
                while (name > start && isCNameCharacter(name[-1])) --name;
                const auto run = static_cast<std::size_t>(p - name);
                if (run != 0 && name == start && reader.token != LexToken::None) {
                    reader.tokenLength =
                        static_cast<std::uint8_t>(std::min<std::size_t>(255, reader.tokenLength + run));
                } else if (run != 0) {
                    reader.token = *name >= '0' && *name <= '9' ? LexToken::Number : LexToken::Name;
                    reader.tokenLength = static_cast<std::uint8_t>(std::min<std::size_t>(255, run));
                } else if (p != start) {
                    reader.token = LexToken::None;
                }
            }
            break;
        default:
            break;
    }
    if (p - start >= 2) {
        reader.beforePrevious = p[-2];
        reader.previous = p[-1];
    } else if (p != start) {
        reader.beforePrevious = reader.previous;
        reader.previous = p[-1];
    }
    return p;
}

// One chunk of a scan: where it starts in memory.
struct Chunk {
    SourceScan& scan;
    const std::uint8_t* start;
};

// The GB2312 code (0xB0A1 form) at chs16 index `index`, an index of the code space.
std::uint32_t codeOfIndex(std::uint32_t index) {
    const Gb2312Code code = *gb2312CodeAt(kChs16FirstRow, index);
    return std::uint32_t{code.row} << 8 | code.cell;
}

void takeIndex(SourceScan& scan, std::uint32_t index) {
    if (scan.finds->gb2312[index] != 0) return;
    scan.finds->gb2312[index] = 1;
    scan.finds->byCode[codeOfIndex(index)] = 1;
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
// file. Returns its length, or kNeedMore, or kInvalid (with scan.badOffset set).
template <bool kLiterals>
int takeCharacter(Chunk& chunk, const std::uint8_t* bytes, std::size_t available, std::uint64_t offset) {
    SourceScan& scan = chunk.scan;
    if (scan.mayFallBack && !scan.firstNonAscii) markFirstNonAscii(chunk, offset);
    const bool utf8 = scan.decoding == SourceCharset::Utf8;
    const Decoded decoded = utf8 ? decodeUtf8(bytes, available) : decodeGb18030(bytes, available);
    if (decoded.length == kInvalid) scan.badOffset = offset;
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

// The length of the UTF-8 character at `p` when it is a GB2312 character `found` holds, else 0. The
// three-byte form only, which every GB2312 character but a few Latin-1 symbols has.
inline std::size_t knownUtf8Length(const std::uint16_t* fromBmp, const std::uint8_t* found, const std::uint8_t* p,
                                   const std::uint8_t* end) {
    if (end - p < 3 || (p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
    const std::uint32_t codePoint = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    // Overlong forms and surrogates go the long way, to be refused there.
    if (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    const std::uint16_t code = fromBmp[codePoint];
    return code != 0 && found[code] != 0 ? 3 : 0;
}

// The same for a GB18030 file, where a GB2312 character is its code.
inline std::size_t knownGb18030Length(const std::uint8_t* found, const std::uint8_t* p, const std::uint8_t* end) {
    // Only GB2312 codes are ever found, so no other pair of bytes is.
    return end - p >= 2 && found[std::uint32_t{p[0]} << 8 | p[1]] != 0 ? 2 : 0;
}

// The length of the well-formed two- or three-byte character at `p` (UTF-8 or GB18030), else 0:
// in a comment nothing is taken, so only the charset needs checking.
inline std::size_t wellFormedLength(bool utf8, const std::uint8_t* p, const std::uint8_t* end) {
    if (utf8) {
        if (end - p >= 2 && p[0] >= 0xC2 && p[0] <= 0xDF && (p[1] & 0xC0) == 0x80) return 2;
        if (end - p < 3 || (p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
        const std::uint32_t codePoint = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        return codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ? 0 : 3;
    }
    return end - p >= 2 && isGbkLeadByte(p[0]) && isGbkTrailByte(p[1]) ? 2 : 0;
}

// Goes over the characters above ASCII from `p` on that leave the lexer's state as it is:
// any in a comment, those found before in a literal. Returns where one needs the long way.
const std::uint8_t* skipQuietWide(SourceLexer& reader, bool utf8, const std::uint16_t* fromBmp,
                                  const std::uint8_t* found, const std::uint8_t* p, const std::uint8_t* end) {
    const std::uint8_t* start = p;
    const bool comment = reader.state == LexState::LineComment || reader.state == LexState::BlockComment ||
                         reader.state == LexState::AsmComment;
    const bool literal = reader.state == LexState::Literal || reader.state == LexState::AsmLiteral;
    while (p < end && *p >= 0x80) {
        std::size_t length = 0;
        if (comment)
            length = wellFormedLength(utf8, p, end);
        else if (literal)
            length = utf8 ? knownUtf8Length(fromBmp, found, p, end) : knownGb18030Length(found, p, end);
        if (length == 0) break;
        p += length;
    }
    if (p != start) {
        reader.beforePrevious = 0x80;  // a character above ASCII, whichever
        reader.previous = 0x80;
    }
    return p;
}

// What the fast path skips besides ASCII: nothing, or characters found before in UTF-8 or GB18030.
enum class Skip : std::uint8_t { AsciiOnly, KnownUtf8, KnownGb18030 };

// Takes the ASCII from `p` on and skips the characters above it that `found` holds already, as
// most characters of a file are. Returns where a character needs the long way: one not found
// before, not in GB2312, malformed or cut by `end` (or, for AsciiOnly, any above ASCII); or `end`.
// Plain pointers only, so the compiler keeps them in registers: this loop is the scan's speed.
template <Skip kSkip>
const std::uint8_t* skipKnown(std::uint8_t* pairs, const std::uint16_t* fromBmp, const std::uint8_t* found,
                              const std::uint8_t* p, const std::uint8_t* end) {
    while (p < end) {
        if (*p < 0x80) {
            while (end - p >= 8) {
                std::uint64_t eight;
                std::memcpy(&eight, p, 8);
                if ((eight & 0x8080808080808080u) != 0) break;
                // No byte has its top bit: each pair is a number below 0x8000.
                pairs[eight & 0xFFFF] = 1;
                pairs[eight >> 16 & 0xFFFF] = 1;
                pairs[eight >> 32 & 0xFFFF] = 1;
                pairs[eight >> 48] = 1;
                p += 8;
            }
            while (p < end && *p < 0x80) pairs[*p++] = 1;
            continue;
        }
        std::size_t length = 0;
        if constexpr (kSkip == Skip::KnownUtf8) length = knownUtf8Length(fromBmp, found, p, end);
        if constexpr (kSkip == Skip::KnownGb18030) length = knownGb18030Length(found, p, end);
        if (length == 0) return p;
        p += length;
    }
    return p;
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
                p = skipKnown<Skip::AsciiOnly>(pairs, fromBmp, found, p, end);
            else if (utf8)
                p = skipKnown<Skip::KnownUtf8>(pairs, fromBmp, found, p, end);
            else
                p = skipKnown<Skip::KnownGb18030>(pairs, fromBmp, found, p, end);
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
    if (length == kInvalid) return p;
    if (length == kNeedMore) {  // this chunk is a byte or two and still within the character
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

std::string upperWithoutDashes(std::string_view name) {
    std::string result;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        result += asciiUpper(c);
    }
    return result;
}

bool matchesAny(const std::vector<std::string>& includes, std::string_view name) {
    if (includes.empty()) return isDefaultSourceName(name);
    return std::any_of(includes.begin(), includes.end(),
                       [&](const std::string& pattern) { return nameMatches(pattern, name); });
}

namespace fs = std::filesystem;

struct Walk {
    const std::vector<std::string>& includes;
    const std::function<bool(const std::string&)>& visit;
    SourceWalk result;
    std::vector<fs::path> open;  // the folders being walked, for links that lead back
};

std::string errorText(const std::error_code& error) { return error.message(); }

// True when the folder a link leads to is one being walked: following it would go round for ever.
bool leadsBack(const Walk& walk, const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::canonical(link, error);
    if (error) return true;  // a link that cannot be resolved is no folder to read
    return std::any_of(walk.open.begin(), walk.open.end(), [&](const fs::path& open) {
        std::error_code openError;
        return fs::canonical(open, openError) == target && !openError;
    });
}

// Walks `folder` and what is below it. Returns false when the walk stopped.
bool walkFolder(Walk& walk, const fs::path& folder) {
    struct Entry {
        std::string name;
        fs::path path;
        bool folder, file, link;
    };
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The folder's own listing says what most entries are; only links need a look at their target.
        std::error_code statusError;
        const bool link = it->is_symlink(statusError);
        const fs::file_status status = link ? it->status(statusError) : it->symlink_status(statusError);
        entries.push_back(Entry{argumentFromPath(it->path().filename()), it->path(), fs::is_directory(status),
                                fs::is_regular_file(status), link});
    }
    if (error) {
        walk.result.problem =
            "the folder \"" + argumentFromPath(folder) + "\" cannot be read (" + errorText(error) + ")";
        return false;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    walk.open.push_back(folder);
    for (const Entry& entry : entries) {
        if (entry.folder) {
            if (entry.link && leadsBack(walk, entry.path)) continue;
            if (!walkFolder(walk, entry.path)) return false;
        } else if (entry.file) {
            if (!matchesAny(walk.includes, entry.name)) {
                ++walk.result.skipped;
            } else if (!walk.visit(argumentFromPath(entry.path))) {
                return false;
            }
        }
    }
    walk.open.pop_back();
    return true;
}

}  // namespace

std::optional<SourceCharset> sourceCharsetFromName(std::string_view name) {
    const std::string plain = upperWithoutDashes(name);
    if (plain == "UTF8") return SourceCharset::Utf8;
    if (plain == "GB18030" || plain == "GBK" || plain == "GB2312" || plain == "CP936" || plain == "EUCCN")
        return SourceCharset::Gb18030;
    return std::nullopt;
}

SourceDialect dialectOfFileName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return SourceDialect::Plain;
    const std::string_view ending = fileName.substr(dot + 1);
    for (const SourceEnding& known : kSourceEndings)
        if (equalNoCase(ending, known.ending)) return known.dialect;
    return SourceDialect::Plain;
}

bool isDefaultSourceName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ending = fileName.substr(dot + 1);
    return std::any_of(kSourceEndings.begin(), kSourceEndings.end(),
                       [&](const SourceEnding& known) { return known.byDefault && ending == known.ending; });
}

Gb2312Map makeGb2312Map() {
    Gb2312Map map;
    map.fromBmp.assign(0x10000, 0);
    map.assigned.assign(kChs16CodeCount, 0);
    for (const CharsetCode& entry : gb2312Codes()) {
        const Gb2312Code code{static_cast<std::uint8_t>(entry.code >> 8), static_cast<std::uint8_t>(entry.code & 0xFF)};
        map.fromBmp[entry.codePoint] = entry.code;
        // The form people type leads to the code as well, where it is another character.
        map.fromBmp[*gb2312CodePoint936(code)] = entry.code;
        map.assigned[chs16IndexOf(code.row, code.cell)] = 1;
    }
    return map;
}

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
        scan.finds->byCode[codeOfIndex(index)] = 0;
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

bool nameMatches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;  // where to resume after the last '*'
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '[') {
            std::size_t close = pattern.find(']', p + 2);
            if (close != std::string_view::npos) {
                const bool negate = pattern[p + 1] == '!' || pattern[p + 1] == '^';
                bool found = false;
                for (std::size_t i = p + 1 + (negate ? 1 : 0); i < close; ++i) {
                    if (i + 2 < close && pattern[i + 1] == '-') {
                        found = found || (name[n] >= pattern[i] && name[n] <= pattern[i + 2]);
                        i += 2;
                    } else {
                        found = found || name[n] == pattern[i];
                    }
                }
                if (found != negate) {
                    p = close + 1;
                    ++n;
                    continue;
                }
            } else if (name[n] == '[') {
                ++p;
                ++n;
                continue;
            }
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starP == std::string_view::npos) return false;
        p = starP;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The places of `offsets` with their lines, counted in a second read of the file: only files that
// have characters outside GB2312 need it, so the scan itself never counts lines.
std::map<std::uint64_t, FirstPlace> SourceReader::linesOf(FileHandle file,
                                                          const std::map<std::uint64_t, std::uint64_t>& offsets) {
    std::vector<std::uint64_t> wanted;
    for (const auto& [key, offset] : offsets) wanted.push_back(offset);
    std::sort(wanted.begin(), wanted.end());
    std::map<std::uint64_t, std::uint64_t> lineAt;  // by offset
    std::uint64_t line = 1;
    std::uint64_t start = 0;  // the chunk's offset in the file
    std::size_t next = 0;     // the first of `wanted` not yet reached
    seekTo(file, 0);
    while (next < wanted.size()) {
        const std::size_t got = readBytes(file, chunk_.data(), chunk_.size());
        const auto* p = reinterpret_cast<const char*>(chunk_.data());
        const char* end = p + got;
        while (next < wanted.size()) {
            // Lines up to the wanted offset, or to the chunk's end.
            const bool within = wanted[next] < start + got;
            const char* stop = within ? reinterpret_cast<const char*>(chunk_.data()) + (wanted[next] - start) : end;
            while (const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(stop - p))) {
                ++line;
                p = static_cast<const char*>(newline) + 1;
            }
            p = stop;
            if (!within) break;
            lineAt[wanted[next++]] = line;
        }
        if (got == 0) break;
        start += got;
    }
    std::map<std::uint64_t, FirstPlace> places;
    for (const auto& [key, offset] : offsets)
        places[key] = FirstPlace{offset, lineAt.count(offset) != 0 ? lineAt[offset] : line};
    return places;
}

SourceReader::SourceReader(const Gb2312Map& map, const SourceScanOptions& options)
    : map_(map), options_(options), chunk_(kChunkBytes) {}

SourceFile SourceReader::scan(const std::string& path, SourceFinds& finds) {
    SourceFile file;
    const std::size_t slash = path.find_last_of("/\\");
    const SourceDialect dialect = dialectOfFileName(
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
    SourceScan scan = startSourceScan(map_, finds, options_.charset, dialect, options_.literalsOnly);
    const OpenedFile opened = openExistingForReading(path.c_str(), ReadSharing::Readers, 0);
    if (opened.problem != OpenProblem::None || !isOpen(opened.handle)) {
        file.unreadable = fontProblemText(fontProblemOf(opened.problem));
        return file;
    }
    // The chunk in the buffer: where it starts in the file, how long it is, how far it is scanned.
    std::uint64_t chunkStart = 0;
    std::size_t chunkSize = 0;
    std::size_t scanned = 0;
    bool ended = false;
    for (;;) {
        if (scanned == chunkSize && !ended) {
            const std::size_t got = readBytes(opened.handle, chunk_.data(), chunk_.size());
            ended = got == 0;
            if (!ended) {
                chunkStart += chunkSize;
                chunkSize = got;
                scanned = 0;
            }
        }
        if (scanned < chunkSize) {
            scanSourceBytes(scan, std::span(chunk_.data() + scanned, chunkSize - scanned));
            scanned = chunkSize;
        } else {
            finishSourceScan(scan);
        }
        if (scan.badOffset) {
            const std::uint64_t utf8Bad = *scan.badOffset;
            const auto from = fallBackToGb18030(scan);
            if (!from) break;
            file.badUtf8Offset = utf8Bad;
            // A GBK file shows itself within its first chunk, mostly: scanned again from the buffer.
            if (*from >= chunkStart && *from <= chunkStart + chunkSize) {
                scanned = static_cast<std::size_t>(*from - chunkStart);
            } else {
                seekTo(opened.handle, *from);
                chunkStart = *from;
                chunkSize = 0;
                scanned = 0;
                ended = false;
            }
            continue;
        }
        if (ended) break;
    }
    file.decodedAs = scan.decoding;
    file.badOffset = scan.badOffset;
    if (!scan.badOffset && !scan.outside.empty()) file.outside = linesOf(opened.handle, scan.outside);
    closeFile(opened.handle);
    return file;
}

SourceWalk walkSources(const std::string& path, const std::vector<std::string>& includes,
                       const std::function<bool(const std::string& file)>& visit) {
    Walk walk{includes, visit, {}, {}};
    std::error_code error;
    const fs::path root = pathFromArgument(path);
    const fs::file_status status = fs::status(root, error);
    if (fs::is_directory(status)) {
        walkFolder(walk, root);
    } else {
        visit(path);  // a file named on the command line is read whatever its name
    }
    return walk.result;
}
