#include "karunel-export/export_run.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <span>

#include "core/chr_asm_record.h"
#include "core/file_access.h"
#include "core/font_files.h"
#include "core/font_messages.h"
#include "core/font_search.h"
#include "core/output_file.h"
#include "core/shown_name.h"
#include "karunel-export/export_platform.h"
#include "karunel-export/export_sources.h"
#include "karunel-export/export_text.h"

namespace {

// Glyphs read from a font at once: a range of thousands costs a read per window, not two system
// calls a glyph, and a font of gigabytes is never held in memory whole.
constexpr std::uint32_t kGlyphsPerWindow = 4096;
// Records are handed to the output in pieces of about this size, never the whole run at once.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

struct FontReader {
    FontFile font;
    std::uint32_t lastIndex;
    std::uint64_t windowFirst = 0;
    std::vector<std::uint8_t> window{};
    bool windowRead = false;
};

// The glyph as readGlyph gives it: what the file holds at the index, 0 where it ends.
GlyphBuffer glyphAt(FontReader& reader, std::uint32_t index) {
    const std::uint32_t size = glyphSize(reader.font.kind);
    const std::uint64_t first = index - index % kGlyphsPerWindow;
    if (!reader.windowRead || reader.windowFirst != first) {
        reader.window.resize(std::size_t{kGlyphsPerWindow} * size);
        seekTo(reader.font.handle, first * size);
        reader.window.resize(readBytes(reader.font.handle, reader.window.data(), reader.window.size()));
        reader.windowFirst = first;
        reader.windowRead = true;
    }
    GlyphBuffer glyph{};
    readGlyphFromBytes(reader.font.kind, reader.window, static_cast<std::uint32_t>(index - first), glyph);
    return glyph;
}

// One item of the selection once checked: typed glyphs, or a range within its font.
using CheckedPart = std::variant<const std::vector<GlyphPick>*, IndexRange>;

std::string rangeText(const IndexRange& range) {
    std::string text = std::string(fontName(range.kind)) + ":" + std::to_string(range.first);
    if (range.last != range.first) text += "-" + std::to_string(range.last);
    return text;
}

// The dialog's message, then which file it was and why; for a font found nowhere, the places that
// were looked at.
std::string fontFailureMessage(const StartupFailure& failure, const ExportRequest& request,
                               const std::vector<std::string>& looked) {
    const bool asc16 = failure.font == FontKind::Asc16;
    const std::string& path = asc16 ? request.asc16Path : request.chs16Path;
    std::string where;
    if (!looked.empty()) {
        where = " (looked for " + lookedPlacesText(looked) + ")";
    }
    return forTerminal(failure.text) + "\nkarunel-export: the " + (asc16 ? "asc16" : "chs16") + " font \"" +
           shownName(path) + "\" " + fontProblemText(failure.problem) + where + "; nothing was written\n";
}

// Puts the path of a font the command line did not name into `path`: the first of `folders` that
// has `name`. Returns the places looked at when none has it (`path` is then just `name`, which
// the open reports as missing).
std::vector<std::string> locateFont(std::string& path, const char* name, const std::vector<std::string>& folders) {
    if (!path.empty()) return {};
    const FoundFont found = findFont(name, folders);
    path = found.path.empty() ? name : found.path;
    return found.path.empty() ? found.looked : std::vector<std::string>{};
}

// Fonts that open but are not what they should be: the glyphs still come from where the dialog
// would take them.
std::string fontSizeWarnings(const FontPair& fonts, const ExportRequest& request) {
    std::string warnings;
    const auto warn = [&](const FontFile& font, const std::string& path) {
        const std::uint64_t size = fileSize(font.handle);
        const std::uint32_t glyph = glyphSize(font.kind);
        const std::string name = "karunel-export: warning: the " + std::string(fontName(font.kind)) + " font \"" +
                                 path + "\" holds " + std::to_string(size) + " bytes";
        if (font.kind == FontKind::Asc16 && size != 256 * glyph) {
            warnings += name + ", not 4096 (256 glyphs of 16 bytes)\n";
        } else if (size % glyph != 0) {
            warnings += name + ", not a whole number of " + std::to_string(glyph) + "-byte glyphs; its last " +
                        std::to_string(size % glyph) + " bytes belong to no glyph\n";
        }
    };
    warn(fonts.asc16, request.asc16Path);
    warn(fonts.chs16, request.chs16Path);
    return warnings;
}

std::string outputFailureMessage(const ExportRequest& request, const PendingOutput& output) {
    std::string why = outputProblemText(output.problem);
    if (output.problem == OutputProblem::Held) why += " " + waitedText();
    const bool detailTells = output.problem == OutputProblem::WriteFailed ||
                             output.problem == OutputProblem::PlaceFailed || output.problem == OutputProblem::Other;
    if (detailTells && !output.detail.empty()) why += " (" + output.detail + ")";
    if (request.output == kStandardOutput) return "karunel-export: standard output refused the records: " + why + "\n";
    const bool touched = output.problem == OutputProblem::WriteFailed || output.problem == OutputProblem::PlaceFailed;
    const char* outcome = !touched                                 ? "nothing was written"
                          : identityOfPath(request.output.c_str()) ? "it was left as it was"
                                                                   : "no file was made";
    const char* verb = request.outputMode == OutputMode::Append ? "cannot append to" : "cannot write";
    return "karunel-export: " + std::string(verb) + " \"" + shownName(request.output) + "\": " + why + "; " + outcome +
           "\n";
}

// The font the output would overwrite, if it is one of them (by identity, so a link or another
// spelling of the path is caught too).
std::optional<FontKind> fontAtOutput(const FontPair& fonts, const std::string& output) {
    if (output == kStandardOutput) return std::nullopt;
    const auto target = identityOfPath(output.c_str());
    if (!target) return std::nullopt;
    if (identityOf(fonts.asc16.handle) == target) return FontKind::Asc16;
    if (identityOf(fonts.chs16.handle) == target) return FontKind::Chs16;
    return std::nullopt;
}

// Builds the records of every checked part in order and hands them to the output a piece at a
// time. Returns false when the output refused a piece.
bool writeRecords(const std::vector<CheckedPart>& parts, FontReader& asc16, FontReader& chs16, const RecordStyle& style,
                  PendingOutput& output) {
    ArrayOptions records;
    records.style = style;
    RecordPieces pieces(records, nullptr, output);
    const auto add = [&](const GlyphPick& pick) {
        appendRecord(pick, glyphAt(pick.kind == FontKind::Chs16 ? chs16 : asc16, pick.index), style, pieces.buffer(),
                     pieces.occurrence(static_cast<int>(pick.kind), pick.index));
        return pieces.recorded();
    };
    for (const CheckedPart& part : parts) {
        if (const auto* typed = std::get_if<const std::vector<GlyphPick>*>(&part)) {
            for (const GlyphPick& pick : **typed)
                if (!add(pick)) return false;
            continue;
        }
        const IndexRange range = std::get<IndexRange>(part);
        for (std::uint64_t first = range.first; first <= range.last; first += kGlyphsPerWindow) {
            const auto last =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(range.last, first + kGlyphsPerWindow - 1));
            for (const GlyphPick& pick :
                 picksFromRange(IndexRange{range.kind, static_cast<std::uint32_t>(first), last}))
                if (!add(pick)) return false;
        }
    }
    return pieces.finish();
}

// Closes the fonts however the run ends.
struct OpenFonts {
    FontPair fonts;
    ~OpenFonts() { closeFonts(fonts); }
};

// Finds and opens the fonts; on failure says why in `result` and returns nothing.
std::optional<FontPair> openRequestedFonts(ExportRequest& request, ExportResult& result) {
    const std::vector<std::string> asc16Looked =
        locateFont(request.asc16Path, kDefaultFontPaths.asc16, request.fontFolders);
    const std::vector<std::string> chs16Looked =
        locateFont(request.chs16Path, kDefaultFontPaths.chs16, request.fontFolders);
    if (request.verbose) {
        result.messages += "karunel-export: asc16 font \"" + shownName(request.asc16Path) + "\"\n";
        result.messages += "karunel-export: chs16 font \"" + shownName(request.chs16Path) + "\"\n";
    }
    auto opened = openFontsFrom(FontPaths{request.asc16Path.c_str(), request.chs16Path.c_str()}, kReaderFontAccess);
    if (const auto* failure = std::get_if<StartupFailure>(&opened)) {
        result.status = kExitFailed;
        result.messages +=
            fontFailureMessage(*failure, request, failure->font == FontKind::Asc16 ? asc16Looked : chs16Looked);
        return std::nullopt;
    }
    return std::get<FontPair>(opened);
}

// The selection checked against the fonts, with a warning for each glyph that will be blank;
// nothing, with the reason in `result`, when a range lies past its font's end.
std::optional<std::vector<CheckedPart>> checkSelection(const ExportRequest& request, const FontReader& asc16,
                                                       const FontReader& chs16, ExportResult& result) {
    const auto fontOf = [&](FontKind kind) -> const FontReader& { return kind == FontKind::Chs16 ? chs16 : asc16; };
    std::vector<CheckedPart> parts;
    std::vector<IndexRange> ranges;
    for (const SelectionPart& part : request.selection) {
        if (const auto* typed = picksOf(part)) {
            for (const GlyphPick& pick : *typed) {
                // The dialog shows such a glyph blank and exports it so; say why it is blank.
                if (pick.index > fontOf(pick.kind).lastIndex) {
                    result.messages += "karunel-export: warning: " + std::string(fontName(pick.kind)) + " " +
                                       std::to_string(pick.index) +
                                       " lies past the end of the font; its glyph is blank\n";
                }
            }
            parts.emplace_back(typed);
            continue;
        }
        IndexRange range{};
        if (std::holds_alternative<FileRange>(part)) continue;  // never in a run without formats
        if (const auto* whole = std::get_if<FontKind>(&part))
            range = IndexRange{*whole, 0, fontOf(*whole).lastIndex};
        else
            range = std::get<IndexRange>(part);
        const std::uint32_t lastIndex = fontOf(range.kind).lastIndex;
        if (range.last > lastIndex) {
            result.status = kExitBadUsage;
            result.messages += "karunel-export: bad range " + rangeText(range) + ": the " + fontName(range.kind) +
                               " font ends at index " + std::to_string(lastIndex) + "; nothing was written\n";
            return std::nullopt;
        }
        ranges.push_back(range);
        parts.emplace_back(range);
    }
    if (const std::string empty = emptyPositionsSummary(ranges); !empty.empty())
        result.messages += "karunel-export: warning: " + empty + "\n";
    return parts;
}

}  // namespace

std::string forTerminal(const std::string& gb2312) { return messageTextFromGb2312(gb2312); }

ArrayOptions arrayOptionsOf(const ExportRequest& request) {
    return ArrayOptions{request.style, request.data, request.arrangement, request.arrayName};
}

RecordPieces::RecordPieces(const ArrayOptions& options, const FontFormat* cell, PendingOutput& output)
    : output_(output),
      skip_(output.startsEmpty ? separatorLength(options.style.format) : 0),
      countRepeats_(options.style.format == OutputFormat::C),
      closing_(arrayClosing(options)) {
    piece_.reserve(kPieceBytes + 4096);
    // A layout line (and one array's declaration) goes before the records, opened as a record
    // is; the first record's separator ends it.
    const std::string opening = arrayOpening(options, cell);
    piece_.insert(piece_.end(), opening.begin(), opening.end());
}

std::uint32_t RecordPieces::occurrence(int font, std::uint32_t index) {
    return countRepeats_ ? ++seen_[{font, index}] : 1;
}

bool RecordPieces::recorded() {
    if (skip_ != 0) {
        piece_.erase(piece_.begin(), piece_.begin() + static_cast<std::ptrdiff_t>(std::min(skip_, piece_.size())));
        skip_ = 0;
    }
    if (piece_.size() < kPieceBytes) return true;
    const bool landed = writeOutput(output_, piece_.data(), piece_.size());
    piece_.clear();
    return landed;
}

bool RecordPieces::finish() {
    piece_.insert(piece_.end(), closing_.begin(), closing_.end());
    return piece_.empty() || writeOutput(output_, piece_.data(), piece_.size());
}

void writeWholeOutput(const ExportRequest& request, const std::function<bool(PendingOutput&)>& write,
                      ExportResult& result) {
    const PendingOutput output = writeOutputWhole(
        [&] {
            return request.output == kStandardOutput
                       ? standardOutputStream()
                       : beginOutput(request.output.c_str(), request.outputMode, kLockWaitMilliseconds);
        },
        write);
    if (output.problem != OutputProblem::None) {
        result.status = kExitFailed;
        result.messages += outputFailureMessage(request, output);
    } else if (!output.folderNotFlushed.empty()) {
        result.messages += "karunel-export: warning: " +
                           unflushedFolderWarning("\"" + request.output + "\"", output.folderNotFlushed) + "\n";
    }
}

namespace {

// Writes the --code-table table whole to the output, after saying its size; its C array is named
// after the table ("unicode_gbk").
void writeCodeTable(const ExportRequest& request, ExportResult& result) {
    const std::vector<CodePair> pairs = codeTablePairs(*request.codeTable);
    std::string name = codeTableName(*request.codeTable);
    std::replace(name.begin(), name.end(), '-', '_');
    std::vector<std::uint8_t> bytes = codeTableBinary(pairs);
    if (request.style.format == OutputFormat::C) {
        const std::string source = codeTableSource(pairs, name);
        bytes.assign(source.begin(), source.end());
    }
    result.messages +=
        "karunel-export: " + std::string(codeTableName(*request.codeTable)) + ": " + std::to_string(pairs.size()) +
        " pairs, " + std::to_string(pairs.size() * 4) + " bytes of data" +
        (request.style.format == OutputFormat::Bin ? "" : "; the source " + std::to_string(bytes.size())) + "\n";
    writeWholeOutput(
        request, [&](PendingOutput& output) { return writeOutput(output, bytes.data(), bytes.size()); }, result);
}

}  // namespace

bool usesFontFormats(const ExportRequest& request) {
    const bool newOutput = request.data != DataStyle{} || request.arrangement != ArrayArrangement::PerGlyph ||
                           request.style.format == OutputFormat::Hex;
    const bool named = newOutput || request.lookup.enabled || !request.hanziPath.empty() ||
                       !request.asciiPath.empty() || !request.symbolsPath.empty() || !request.hanziFormat.empty() ||
                       !request.asciiFormat.empty() || !request.symbolsFormat.empty() || !request.hanziFrom.empty() ||
                       !request.asciiFrom.empty();
    return named || std::any_of(request.selection.begin(), request.selection.end(),
                                [](const SelectionPart& part) { return std::holds_alternative<FileRange>(part); });
}

// How many glyphs the sources put into each of asc16 and chs16, and their bytes.
std::vector<SourceGlyphs> sourceGlyphs(const ExportRequest& request) {
    std::vector<SourceGlyphs> fonts{{fontName(FontKind::Asc16), 0, glyphSize(FontKind::Asc16)},
                                    {fontName(FontKind::Chs16), 0, glyphSize(FontKind::Chs16)}};
    for (const SelectionPart& part : request.selection) {
        if (const auto* sources = std::get_if<SourcePart>(&part)) {
            for (const GlyphPick& pick : sources->picks) ++fonts[pick.kind == FontKind::Chs16 ? 1 : 0].glyphs;
        }
    }
    return fonts;
}

ExportResult runExport(const ExportRequest& given) {
    ExportResult result;
    ExportRequest request = given;
    if (request.codeTable) {
        writeCodeTable(request, result);
        return result;
    }
    if (!gatherSourceCharacters(request, result)) return result;
    if (usesFontFormats(request)) {
        ExportResult formats = runFileExport(request);
        formats.messages = result.messages + formats.messages;
        return formats;
    }
    const auto fonts = openRequestedFonts(request, result);
    if (!fonts) return result;
    const OpenFonts open{*fonts};
    if (const auto font = fontAtOutput(open.fonts, request.output)) {
        result.status = kExitBadUsage;
        result.messages = "karunel-export: the output \"" + shownName(request.output) + "\" is the " + fontName(*font) +
                          " font \"" + shownName(*font == FontKind::Asc16 ? request.asc16Path : request.chs16Path) +
                          "\"; nothing was written\n";
        return result;
    }
    result.messages += fontSizeWarnings(open.fonts, request);
    FontReader asc16{open.fonts.asc16, maxIndex(open.fonts.asc16)};
    FontReader chs16{open.fonts.chs16, maxIndex(open.fonts.chs16)};
    const auto parts = checkSelection(request, asc16, chs16, result);
    if (!parts) return result;
    result.messages += sourceGlyphBytesLine(request, sourceGlyphs(request));
    writeWholeOutput(
        request, [&](PendingOutput& output) { return writeRecords(*parts, asc16, chs16, request.style, output); },
        result);
    return result;
}
