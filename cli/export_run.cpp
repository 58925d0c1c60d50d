#include "cli/export_run.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>

#include "cli/export_platform.h"
#include "cli/export_text.h"
#include "core/chr_asm_record.h"
#include "core/file_access.h"
#include "core/font_files.h"

namespace {

// A font read into memory once, so a range of thousands of glyphs costs one read, not two
// system calls a glyph.
struct LoadedFont {
    FontKind kind;
    std::vector<std::uint8_t> bytes;
    std::uint32_t lastIndex;
};

LoadedFont loadFont(const FontFile& font) {
    LoadedFont loaded{font.kind, std::vector<std::uint8_t>(fileSize(font.handle)), maxIndex(font)};
    seekTo(font.handle, 0);
    loaded.bytes.resize(readBytes(font.handle, loaded.bytes.data(), static_cast<std::uint32_t>(loaded.bytes.size())));
    return loaded;
}

// The glyph as readGlyph gives it: what the file holds at the index, 0 where it ends.
GlyphBuffer glyphAt(const LoadedFont& font, std::uint32_t index) {
    GlyphBuffer glyph{};
    readGlyphFromBytes(font.kind, font.bytes, index, glyph);
    return glyph;
}

std::string rangeText(const IndexRange& range) {
    std::string text = std::string(fontName(range.kind)) + ":" + std::to_string(range.first);
    if (range.last != range.first) text += "-" + std::to_string(range.last);
    return text;
}

// The dialog's message, then which file it was; the failure names its font only in its text.
std::string fontFailureMessage(const StartupFailure& failure, const ExportRequest& request) {
    const bool asc16 = failure.font == FontKind::Asc16;
    const std::string& path = asc16 ? request.asc16Path : request.chs16Path;
    return forTerminal(failure.text) + "\nkarunel-export: the " + (asc16 ? "asc16" : "chs16") + " font \"" + path +
           "\" is missing, held by another program, or shorter than one glyph; nothing was written\n";
}

}  // namespace

std::string forTerminal(const std::string& gb2312) { return messageTextFromGb2312(gb2312); }

bool appendRecordsToFile(const char* path, OutputFormat format, const std::vector<std::uint8_t>& records) {
    // The dialog's own append: every format lands in its file the way CHR.ASM records do.
    return appendSeparatedRecords(path, records, separatorLength(format));
}

ExportResult runExport(const ExportRequest& request) {
    ExportResult result;
    auto opened = openFontsFrom(FontPaths{request.asc16Path.c_str(), request.chs16Path.c_str()});
    if (const auto* failure = std::get_if<StartupFailure>(&opened)) {
        result.status = kExitFailed;
        result.messages = fontFailureMessage(*failure, request);
        return result;
    }
    const FontPair fonts = std::get<FontPair>(opened);
    const LoadedFont asc16 = loadFont(fonts.asc16);
    const LoadedFont chs16 = loadFont(fonts.chs16);
    closeFonts(fonts);
    const auto fontOf = [&](FontKind kind) -> const LoadedFont& { return kind == FontKind::Chs16 ? chs16 : asc16; };

    std::vector<GlyphPick> picks;
    std::vector<IndexRange> ranges;
    for (const SelectionPart& part : request.selection) {
        if (const auto* typed = std::get_if<std::vector<GlyphPick>>(&part)) {
            for (const GlyphPick& pick : *typed) {
                // The dialog shows such a glyph blank and exports it so; say why it is blank.
                if (pick.index > fontOf(pick.kind).lastIndex) {
                    result.messages += "karunel-export: warning: " + std::string(fontName(pick.kind)) + " " +
                                       std::to_string(pick.index) +
                                       " lies past the end of the font; its glyph is blank\n";
                }
                picks.push_back(pick);
            }
            continue;
        }
        IndexRange range{};
        if (const auto* whole = std::get_if<FontKind>(&part))
            range = IndexRange{*whole, 0, fontOf(*whole).lastIndex};
        else
            range = std::get<IndexRange>(part);
        const std::uint32_t lastIndex = fontOf(range.kind).lastIndex;
        if (range.last > lastIndex) {
            result.status = kExitBadInput;
            result.messages += "karunel-export: bad range " + rangeText(range) + ": the " + fontName(range.kind) +
                               " font ends at index " + std::to_string(lastIndex) + "; nothing was written\n";
            return result;
        }
        ranges.push_back(range);
        const std::vector<GlyphPick> rangePicks = picksFromRange(range);
        picks.insert(picks.end(), rangePicks.begin(), rangePicks.end());
    }

    if (const std::string empty = emptyPositionsSummary(ranges); !empty.empty())
        result.messages += "karunel-export: warning: " + empty + "\n";

    std::vector<std::uint8_t> records;
    records.reserve(picks.size() * 200);
    // Only C names its records, so only C needs to tell repeats apart.
    const bool countRepeats = request.style.format == OutputFormat::C;
    std::map<std::pair<FontKind, std::uint32_t>, std::uint32_t> exported;
    for (const GlyphPick& pick : picks) {
        const std::uint32_t occurrence = countRepeats ? ++exported[{pick.kind, pick.index}] : 1;
        appendRecord(pick, glyphAt(fontOf(pick.kind), pick.index), request.style, records, occurrence);
    }

    if (request.output == kStandardOutput) {
        // Standard output starts empty, like a new file: the first record has no separator.
        const std::size_t skipped = std::min(separatorLength(request.style.format), records.size());
        result.standardOutput.assign(records.begin() + static_cast<std::ptrdiff_t>(skipped), records.end());
        return result;
    }
    if (!appendRecordsToFile(request.output.c_str(), request.style.format, records)) {
        result.status = kExitFailed;
        result.messages += "karunel-export: cannot append to \"" + request.output +
                           "\" (it cannot be opened for writing, another program holds it, or the write "
                           "failed); it was left as it was\n";
    }
    return result;
}
