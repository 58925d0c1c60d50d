#include "karunel-export/export_sources.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/char_codes.h"
#include "core/charset_tables.h"
#include "core/gb2312_grid.h"
#include "core/hex_digits.h"
#include "core/shown_name.h"
#include "core/text_conversion.h"
#include "export/source_characters.h"
#include "karunel-export/export_platform.h"
#include "karunel-export/export_selection.h"
#include "karunel-export/export_text.h"

namespace {

constexpr char kProgram[] = "karunel-export: ";

// A character outside the fonts and where the sources first have it.
struct OutsideCharacter {
    std::optional<char32_t> codePoint;  // nothing for GB18030 bytes that name no character
    std::uint64_t key;
    std::string file;
    std::uint64_t line;    // 0 where the scan kept no place (a GB2312 character the hanzi's set lacks)
    std::size_t part = 0;  // the --chars-from that found it
};

// The state of the step across all its files.
struct Gathering {
    const SourceScanOptions& options;
    SourceReader reader;
    bool verbose;
    std::uint64_t files = 0;
    std::uint64_t skipped = 0;
    std::vector<OutsideCharacter> outside{};                     // in the order the walk met them
    std::set<std::uint64_t> outsideSeen{};                       // by code point, or by GB18030 bytes without one
    std::map<std::uint32_t, std::optional<char32_t>> decoded{};  // GB18030 bytes, each decoded once
    std::string messages{};
    std::string stop{};  // why the run stops; empty while it goes on
    int stopStatus = kExitDone;
    std::size_t part = 0;  // the --chars-from being read
    CharacterSet hanzi = CharacterSet::Gb2312;
};

// The code point GB18030 bytes (packed big-endian) stand for, through the platform's decoder.
std::optional<char32_t> codePointOfGb18030(std::uint32_t bytes) {
    std::string text;
    for (int shift = bytes > 0xFFFF ? 24 : 8; shift >= 0; shift -= 8) text += static_cast<char>(bytes >> shift);
    const auto utf8 = utf8FromGb18030(text);
    if (!utf8 || utf8->empty()) return std::nullopt;
    const Utf8Character character = utf8CharacterAt(*utf8, 0);
    if (character.bytes.size() != utf8->size()) return std::nullopt;
    return character.codePoint;
}

std::string hexBytes(std::uint32_t bytes) {
    std::string text;
    for (int shift = bytes > 0xFFFF ? 24 : 8; shift >= 0; shift -= 8) {
        if (!text.empty()) text += ' ';
        text += hexDigits(bytes >> shift, 2);
    }
    return text;
}

// Adds the characters of `file` (at `path`) that no font holds, each the first time the sources
// have it, in the order the file has them.
void noteOutside(Gathering& gathering, const std::string& path, const SourceFile& file) {
    std::vector<std::pair<FirstPlace, std::uint64_t>> found;
    for (const auto& [key, place] : file.outside) found.emplace_back(place, key);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.offset < b.first.offset; });
    for (const auto& [place, key] : found) {
        std::optional<char32_t> codePoint = static_cast<char32_t>(key);
        if ((key & kGb18030Bytes) != 0) {
            const auto bytes = static_cast<std::uint32_t>(key);
            const auto [entry, fresh] = gathering.decoded.try_emplace(bytes);
            if (fresh) entry->second = codePointOfGb18030(bytes);
            codePoint = entry->second;
        }
        // Decoded, GB18030's C1 controls and byte order mark are no text either.
        if (codePoint && isNotText(*codePoint)) continue;
        const std::uint64_t identity = codePoint ? *codePoint : key;
        if (!gathering.outsideSeen.insert(identity).second) continue;
        gathering.outside.push_back(OutsideCharacter{codePoint, key, path, place.line, gathering.part});
    }
}

const char* charsetName(SourceCharset charset) { return charset == SourceCharset::Gb18030 ? "GB18030" : "UTF-8"; }

// The message for a file whose bytes are not its charset.
std::string notCharsetMessage(const std::string& path, const SourceFile& file, SourceCharset asked) {
    const std::string quoted = "the source \"" + shownName(path) + "\"";
    if (asked == SourceCharset::Detect && file.badUtf8Offset) {
        return quoted + " is neither UTF-8 (the byte at offset " + std::to_string(*file.badUtf8Offset) +
               " does not fit) nor GB18030 (the byte at offset " + std::to_string(*file.badOffset) +
               "); name its charset with --source-charset";
    }
    return quoted + " is not " + charsetName(file.decodedAs) + ": the byte at offset " +
           std::to_string(*file.badOffset) + " does not fit";
}

// Takes in one file, scanned. Returns false when the run stops there.
bool readFile(Gathering& gathering, const std::string& path, const SourceFile& file) {
    if (!file.unreadable.empty()) {
        gathering.stop = "the source \"" + shownName(path) + "\" " + file.unreadable;
        gathering.stopStatus = kExitFailed;
        return false;
    }
    if (file.badOffset) {
        gathering.stop = notCharsetMessage(path, file, gathering.options.charset);
        gathering.stopStatus = kExitBadUsage;
        return false;
    }
    ++gathering.files;
    if (gathering.verbose) {
        gathering.messages +=
            std::string(kProgram) + "source \"" + shownName(path) + "\" (" + charsetName(file.decodedAs) + ")\n";
    }
    noteOutside(gathering, path, file);
    return true;
}

// The glyphs of what `finds` holds: ascii, then GB2312, each in code order.
std::vector<GlyphPick> picksOfFinds(const SourceFinds& finds) {
    std::vector<GlyphPick> picks;
    const FoundCharacters found = foundCharacters(finds);
    for (const std::uint8_t byte : found.ascii) {
        if (auto pick = pickOfGb2312(std::string(1, static_cast<char>(byte)))) picks.push_back(*pick);
    }
    for (const std::uint32_t index : found.gb2312Indices) {
        GlyphPick pick{FontKind::Chs16, index, {}};
        textFromIndex(FontKind::Chs16, index, pick.character);
        picks.push_back(pick);
    }
    return picks;
}

// The picks of part `part` when the hanzi are of Big5, JIS X 0208 or KS X 1001: the scan's GB2312
// characters and the characters it found outside GB2312, each by its code in that set, in code
// order; a GB2312 character the set lacks goes outside.
std::vector<GlyphPick> picksInHanziSet(Gathering& gathering, const std::vector<GlyphPick>& gb2312) {
    std::vector<GlyphPick> picks;
    const auto pickOf = [&](char32_t codePoint) -> std::optional<GlyphPick> {
        const std::optional<DoubleByteCode> code = doubleByteCodeOfCodePoint(gathering.hanzi, codePoint);
        if (!code) return std::nullopt;
        return pickOfDoubleByte(std::string{static_cast<char>(code->lead), static_cast<char>(code->trail)},
                                gathering.hanzi);
    };
    for (const GlyphPick& pick : gb2312) {
        if (pick.kind == FontKind::Asc16) {
            picks.push_back(pick);
            continue;
        }
        const Gb2312Code code{pick.character[0], pick.character[1]};
        const char32_t typed = gb2312CodePoint936(code).value_or(0);
        auto found = pickOf(typed);
        if (!found) found = pickOf(gb2312CodePoint(code).value_or(0));
        if (found) {
            picks.push_back(*found);
        } else if (gathering.outsideSeen.insert(typed).second) {
            gathering.outside.push_back(OutsideCharacter{typed, typed, "", 0, gathering.part});
        }
    }
    std::erase_if(gathering.outside, [&](const OutsideCharacter& character) {
        if (character.part != gathering.part || !character.codePoint) return false;
        const auto found = pickOf(*character.codePoint);
        if (found) picks.push_back(*found);
        return found.has_value();
    });
    // In code order, each once: a code of two forms (JIS's 〜 and ～) may be found as both.
    const auto key = [](const GlyphPick& pick) { return std::pair{pick.kind != FontKind::Asc16, pick.character}; };
    std::sort(picks.begin(), picks.end(), [&](const GlyphPick& a, const GlyphPick& b) { return key(a) < key(b); });
    picks.erase(std::unique(picks.begin(), picks.end(),
                            [&](const GlyphPick& a, const GlyphPick& b) { return key(a) == key(b); }),
                picks.end());
    return picks;
}

// How a message shows a character outside the fonts: itself and its code point, or its bytes.
std::string outsideText(const OutsideCharacter& character) {
    if (!character.codePoint) return "the GB18030 bytes " + hexBytes(static_cast<std::uint32_t>(character.key));
    return "\"" + messageText(utf8FromCodePoint(*character.codePoint)) + "\" (" + codePointName(*character.codePoint) +
           ")";
}

std::string countOf(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The report's lines on the files read and the characters found and left out.
void report(Gathering& gathering, const ExportRequest& request) {
    const SourceCharacters characters = sourceCharacters(request);
    std::string& messages = gathering.messages;
    messages += std::string(kProgram) + "--chars-from read " + countOf(gathering.files, "file", "files");
    if (gathering.skipped != 0)
        messages += " (" + countOf(gathering.skipped, "other file", "other files") + " left out by the name patterns)";
    // GBK's characters are counted as GB2312's, as the scan finds them.
    const std::string set = gathering.hanzi == CharacterSet::Gbk ? "GB2312" : doubleByteSet(gathering.hanzi)->name;
    messages += ": " + countOf(characters.ascii.size(), "ASCII character", "ASCII characters") + ", " +
                countOf(characters.gb2312.size(), (set + " character").c_str(), (set + " characters").c_str()) + "\n";
    const bool strict = request.sources.strict;
    for (const OutsideCharacter& character : gathering.outside) {
        const std::string place =
            character.line == 0 ? "" : ", first in \"" + character.file + "\" line " + std::to_string(character.line);
        messages += std::string(kProgram) + (strict ? "" : "warning: ") + outsideText(character) + place + ", has no " +
                    set + " code: no font has its glyph" + (strict ? "" : "; left out") + "\n";
    }
    if (!gathering.outside.empty() && !strict) {
        messages += std::string(kProgram) + "warning: " + countOf(gathering.outside.size(), "character", "characters") +
                    " of the sources left out; --strict makes this an error\n";
    }
}

}  // namespace

const std::vector<GlyphPick>* picksOf(const SelectionPart& part) {
    if (const auto* typed = std::get_if<std::vector<GlyphPick>>(&part)) return typed;
    if (const auto* sources = std::get_if<SourcePart>(&part)) return &sources->picks;
    return nullptr;
}

bool hasSources(const ExportRequest& request) {
    return std::any_of(request.selection.begin(), request.selection.end(),
                       [](const SelectionPart& part) { return std::holds_alternative<SourcePart>(part); });
}

bool gatherSourceCharacters(ExportRequest& request, ExportResult& result) {
    if (!hasSources(request)) return true;
    // Built once, so no character of the sources costs a conversion.
    const Gb2312Map map = makeGb2312Map();
    Gathering gathering{request.sources, SourceReader(map, request.sources), request.verbose, 0, 0};
    SourceWalkRules rules{request.sources.includes, request.sources.followLinks, {}};
    // What this run writes is no source, even where a folder it reads holds it.
    if (request.output != kStandardOutput) rules.outputs.push_back(request.output);
    if (request.lookup.enabled && request.style.format == OutputFormat::C)
        rules.outputs.push_back(lookupHeaderPath(request));
    gathering.hanzi = hanziCharactersOf(request.hanziFormat);
    const bool otherSet = gathering.hanzi != CharacterSet::Gb2312 && gathering.hanzi != CharacterSet::Gbk;
    for (SelectionPart& part : request.selection) {
        auto* sources = std::get_if<SourcePart>(&part);
        ++gathering.part;
        if (sources == nullptr) continue;
        SourceFinds finds;
        const SourceWalk walk = scanSourcePath(
            sources->path, rules, gathering.reader, finds,
            [&](const std::string& file, const SourceFile& scanned) { return readFile(gathering, file, scanned); });
        gathering.skipped += walk.skipped;
        if (!walk.problem.empty() && gathering.stop.empty()) {
            gathering.stop = walk.problem;
            gathering.stopStatus = kExitFailed;
        }
        if (!gathering.stop.empty()) break;
        sources->picks = picksOfFinds(finds);
        if (otherSet) sources->picks = picksInHanziSet(gathering, sources->picks);
    }
    if (gathering.stop.empty()) report(gathering, request);
    result.messages += gathering.messages;
    if (gathering.stop.empty() && request.sources.strict && !gathering.outside.empty()) {
        gathering.stop = countOf(gathering.outside.size(), "character", "characters") +
                         " of the sources outside the fonts (--strict)";
        gathering.stopStatus = kExitBadUsage;
    }
    const bool nothing = std::all_of(request.selection.begin(), request.selection.end(), [](const SelectionPart& part) {
        const auto* picks = picksOf(part);
        return picks != nullptr && picks->empty();
    });
    if (gathering.stop.empty() && nothing) {
        gathering.stop = "the sources hold no character the fonts have a glyph for";
        gathering.stopStatus = kExitBadUsage;
    }
    if (gathering.stop.empty()) return true;
    result.status = gathering.stopStatus;
    result.messages += std::string(kProgram) + gathering.stop + "; nothing was written\n";
    return false;
}

SourceCharacters sourceCharacters(const ExportRequest& request) {
    std::set<std::uint8_t> ascii;
    std::set<std::uint16_t> gb2312;
    for (const SelectionPart& part : request.selection) {
        const auto* sources = std::get_if<SourcePart>(&part);
        if (sources == nullptr) continue;
        for (const GlyphPick& pick : sources->picks) {
            if (pick.kind == FontKind::Asc16)
                ascii.insert(pick.character[0]);
            else
                gb2312.insert(static_cast<std::uint16_t>(pick.character[0] << 8 | pick.character[1]));
        }
    }
    return SourceCharacters{{ascii.begin(), ascii.end()}, {gb2312.begin(), gb2312.end()}};
}

std::string sourceGlyphBytesLine(const ExportRequest& request, const std::vector<SourceGlyphs>& fonts) {
    if (!hasSources(request)) return "";
    std::string line;
    std::uint64_t total = 0;
    for (const SourceGlyphs& font : fonts) {
        if (font.glyphs == 0) continue;
        const std::uint64_t bytes = font.glyphs * font.bytesPerGlyph;
        total += bytes;
        line += (line.empty() ? "" : ", ") + countOf(font.glyphs, "glyph", "glyphs") + " of " + font.font + " (" +
                countOf(bytes, "byte", "bytes") + ")";
    }
    if (line.empty()) line = "no glyphs";
    return std::string(kProgram) + "the sources' glyphs: " + line + "; " + countOf(total, "byte", "bytes") +
           " in all\n";
}
