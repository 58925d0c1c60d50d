// The export from fonts of any format: the hanzi, ascii and symbols files, each read through its
// format (given, or known from the file's size), every glyph exported from its own bytes.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "core/ascii_case.h"
#include "core/file_access.h"
#include "core/font_files.h"
#include "core/font_format.h"
#include "core/font_messages.h"
#include "core/font_search.h"
#include "core/fontx2.h"
#include "core/output_file.h"
#include "core/shown_name.h"
#include "export/export_layout.h"
#include "export/lookup_output.h"
#include "karunel-export/drawn_font.h"
#include "karunel-export/export_run.h"
#include "karunel-export/export_sources.h"
#include "karunel-export/export_text.h"

namespace {

// What parts a path's folder from its file name: the header of --lookup -f c goes beside its source.
#ifdef _WIN32
constexpr char kPathSeparators[] = "/\\";
#else
constexpr char kPathSeparators[] = "/";
#endif

// As the asc16 and chs16 run reads them: a window of glyphs a read, never a whole large font.
constexpr std::uint32_t kGlyphsPerWindow = 4096;

// One open font file of the run and where in it the last read was.
struct FormatFont {
    std::string path;
    FontFormat format{};
    FileHandle handle{-1};
    std::uint32_t glyphCount = 0;
    std::uint64_t glyphsAt = 0;  // where glyph 0 starts: past a FONTX2 file's header
    std::uint64_t windowFirst = 0;
    std::vector<std::uint8_t> window{};
    bool windowRead = false;
    // For a font drawn from a font file: draws glyph `index` into a zeroed cell, in place of reading.
    std::function<void(std::uint32_t index, std::span<std::uint8_t> cell)> draw{};
};

// The three files of a run, by role; a file the run does not use stays closed.
struct FormatFonts {
    std::array<FormatFont, 3> files;
    FormatFont& operator[](FontRole role) { return files[static_cast<std::size_t>(role)]; }
    ~FormatFonts() {
        for (FormatFont& font : files)
            if (isOpen(font.handle)) closeFile(font.handle);
    }
};

// The glyph's bytes as the file stores them; zero where the file ends.
std::span<const std::uint8_t> glyphAt(FormatFont& font, std::uint32_t index) {
    const std::uint32_t size = glyphBytes(font.format);
    if (font.draw) {
        font.window.assign(size, 0);
        font.draw(index, font.window);
        return font.window;
    }
    const std::uint64_t first = index - index % kGlyphsPerWindow;
    if (!font.windowRead || font.windowFirst != first) {
        font.window.assign(std::size_t{kGlyphsPerWindow} * size, 0);
        seekTo(font.handle, font.glyphsAt + first * size);
        const std::size_t got = readBytes(font.handle, font.window.data(), font.window.size());
        std::fill(font.window.begin() + static_cast<std::ptrdiff_t>(got), font.window.end(), std::uint8_t{0});
        font.windowFirst = first;
        font.windowRead = true;
    }
    return std::span(font.window).subspan(std::size_t{index - first} * size, size);
}

// What a run says ends it, with its exit status.
struct Refusal {
    int status;
    std::string message;
};

std::string fontLabel(FontRole role, const std::string& path) {
    return "the " + std::string(roleName(role)) + " font \"" + shownName(path) + "\"";
}

const char* formatOption(FontRole role) {
    switch (role) {
        case FontRole::Hanzi:
            return "--hanzi-format";
        case FontRole::Ascii:
            return "--ascii-format";
        case FontRole::Symbols:
            break;
    }
    return "--symbols-format";
}

// Whether a font of `format` can be the file in `role`: single-byte for ascii, double-byte or
// Unicode for hanzi, and GB2312 for the symbols, the rows before a GB2312 family's first hanzi row.
bool formatFitsRole(FontRole role, const FontFormat& format) {
    switch (role) {
        case FontRole::Ascii:
            return format.characters == CharacterSet::SingleByte;
        case FontRole::Hanzi:
            return isDoubleByte(format) || format.characters == CharacterSet::Unicode;
        case FontRole::Symbols:
            break;
    }
    return format.characters == CharacterSet::Gb2312;
}

// The name of the character set of `format` as messages give it: "GB2312", "GBK", "single-byte".
std::string characterSetName(const FontFormat& format) {
    const DoubleByteSet* set = doubleByteSet(format.characters);
    if (format.characters == CharacterSet::Unicode) return "Unicode";
    return set ? set->name : "single-byte";
}

// What a file's size says of its format, among the formats `role` takes.
FormatDetection detectRoleFormat(FontRole role, std::uint64_t size) {
    if (role == FontRole::Hanzi) return detectHanziFontFormat(size);
    return detectFontFormat(size, role == FontRole::Ascii ? CharacterSet::SingleByte : CharacterSet::Gb2312);
}

// The path and format text the request gives a role. A hanzi or ascii file not named is the chs16
// or asc16 font, found as the run of old finds it, in that font's format unless one is given.
struct RoleSource {
    std::string path;
    std::string formatText;
    std::optional<FontFormat> fallbackFormat;
    std::string found{};  // how the run came to the file, said even without -v; empty for the usual
};

RoleSource sourceOf(FontRole role, const ExportRequest& request) {
    switch (role) {
        case FontRole::Hanzi:
            if (!request.hanziPath.empty()) return {request.hanziPath, request.hanziFormat, std::nullopt};
            return {request.chs16Path.empty() ? findFont(kDefaultFontPaths.chs16, request.fontFolders).path
                                              : request.chs16Path,
                    request.hanziFormat, kChs16Format};
        case FontRole::Ascii:
            if (!request.asciiPath.empty()) return {request.asciiPath, request.asciiFormat, std::nullopt};
            return {request.asc16Path.empty() ? findFont(kDefaultFontPaths.asc16, request.fontFolders).path
                                              : request.asc16Path,
                    request.asciiFormat, kAsc16Format};
        case FontRole::Symbols:
            break;
    }
    return {request.symbolsPath, request.symbolsFormat, std::nullopt};
}

// The largest FONTX2 file read whole for its header: 256 of the largest glyphs, or a Shift-JIS
// file of every code at that size, and room for a table of 255 blocks.
constexpr std::uint64_t kLargestFontx2Bytes = std::uint64_t{0x10000} * kLargestGlyphBytes;

// A FONTX2 file's format from its header: its single-byte glyphs as a font of 256 codes after the
// header. Nothing when the file is no FONTX2 file; a refusal when it is one this role cannot take
// or a damaged one.
std::optional<Refusal> settleFontx2(FontRole role, std::uint64_t size, FormatFont& font, bool& isFontx2) {
    std::uint8_t signature[6] = {};
    seekTo(font.handle, 0);
    isFontx2 = readBytes(font.handle, signature, sizeof signature) == sizeof signature && looksLikeFontx2(signature);
    if (!isFontx2) return std::nullopt;
    const std::string label = fontLabel(role, font.path);
    if (size > kLargestFontx2Bytes) return Refusal{kExitFailed, label + " is a FONTX2 file larger than any such font"};
    std::vector<std::uint8_t> bytes(size);
    seekTo(font.handle, 0);
    bytes.resize(readBytes(font.handle, bytes.data(), bytes.size()));
    const Fontx2Reading reading = readFontx2(bytes);
    if (!reading.font) return Refusal{kExitFailed, label + ": " + reading.error};
    if (reading.font->doubleByte || role != FontRole::Ascii)
        return Refusal{kExitBadUsage, label + " is a " + (reading.font->doubleByte ? "Shift-JIS" : "single-byte") +
                                          " FONTX2 font: give a single-byte one with --ascii"};
    font.format = fontx2CellFormat(*reading.font);
    font.glyphsAt = size - reading.strayBytes - reading.font->glyphs.size();
    font.glyphCount = fontx2GlyphCount(*reading.font);
    return std::nullopt;
}

// The format of `font` (`size` bytes): the one given, or the one its size is known for, or for a
// FONTX2 file the one its header gives. Warns of bytes past the last whole glyph, and of a file
// longer than the format given for it.
std::optional<Refusal> settleFormat(FontRole role, const RoleSource& source, std::uint64_t size, FormatFont& font,
                                    const ExportRequest& request, std::string& messages) {
    const std::string label = fontLabel(role, font.path);
    bool isFontx2 = false;
    if (auto refused = settleFontx2(role, size, font, isFontx2)) return refused;
    if (isFontx2) {
        if (!source.formatText.empty())
            return Refusal{kExitBadUsage,
                           label + " is a FONTX2 file, whose header gives its format: leave out " + formatOption(role)};
        if (request.verbose)
            messages += "karunel-export: " + std::string(roleName(role)) + " font \"" + shownName(font.path) +
                        "\" (FONTX2: " + describeFontFormat(font.format) + ")\n";
        return std::nullopt;
    }
    std::string presetName;
    if (!source.formatText.empty()) {
        const FormatReading reading = readFontFormat(source.formatText);
        if (!reading.format) return Refusal{kExitBadUsage, std::string(formatOption(role)) + ": " + reading.error};
        if (!formatFitsRole(role, *reading.format)) {
            return Refusal{kExitBadUsage, std::string(formatOption(role)) + " \"" + source.formatText + "\" is a " +
                                              characterSetName(*reading.format) + " format; the " + roleName(role) +
                                              " font is " + (role == FontRole::Ascii ? "single-byte" : "GB2312")};
        }
        font.format = *reading.format;
    } else if (source.fallbackFormat) {
        font.format = *source.fallbackFormat;
    } else {
        const FormatDetection detection = detectRoleFormat(role, size);
        if (!detection.format) {
            const std::string candidates = candidateNames(detection);
            return Refusal{
                kExitFailed,
                label + " holds " + std::to_string(size) + " bytes, a size no preset is known by" +
                    (candidates.empty() ? "; it holds whole glyphs of no preset" : "; it could be " + candidates) +
                    ". Say which with " + formatOption(role) + " PRESET, or describe it (" +
                    (role == FontRole::Ascii ? "8x16,rows,ascii@00+256" : "24x24,columns,gb2312@B0-F7") + ")"};
        }
        font.format = *detection.format;
        presetName = detection.presetName;
    }
    const std::uint32_t glyph = glyphBytes(font.format);
    if (size < glyph) return Refusal{kExitFailed, label + " " + fontProblemText(FontProblem::ShorterThanOneGlyph)};
    font.glyphCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(size / glyph, UINT32_MAX));
    // A format named for a longer file reads only its start: chs16 as gb2312@B0 gives symbols for hanzi.
    if (const std::string longer = longerThanFormatText(size, font.format);
        !longer.empty() && !source.formatText.empty())
        messages += "karunel-export: warning: " + label + " " + longer + "\n";
    if (size % glyph != 0) {
        messages += "karunel-export: warning: " + label + " holds " + std::to_string(size) +
                    " bytes, not a whole number of " + std::to_string(glyph) + "-byte glyphs; its last " +
                    std::to_string(size % glyph) + " bytes belong to no glyph\n";
    }
    if (!source.found.empty()) {
        messages += "karunel-export: " + std::string(roleName(role)) + " font \"" + shownName(font.path) + "\" (" +
                    source.found + ": " + describeFontFormat(font.format) + ")\n";
    } else if (request.verbose) {
        messages += "karunel-export: " + std::string(roleName(role)) + " font \"" + shownName(font.path) + "\" (" +
                    (presetName.empty() ? "" : presetName + ", from its size: ") + describeFontFormat(font.format) +
                    ")\n";
    }
    return std::nullopt;
}

// The ASCII file of a 12-dot hanzi font named with --hanzi, when no ascii font is named: the
// matching preset's file (ASC12) beside the hanzi file, before the 8x16 default.
std::optional<RoleSource> asciiBesideHanzi(const ExportRequest& request, FormatFonts& fonts) {
    if (!request.asciiPath.empty() || !request.asc16Path.empty() || !isOpen(fonts[FontRole::Hanzi].handle))
        return std::nullopt;
    const FontPreset* ascii = matchingAsciiPreset(fonts[FontRole::Hanzi].format);
    if (!ascii) return std::nullopt;
    // Named as karunel-fonts names the preset's file.
    const std::string& hanzi = fonts[FontRole::Hanzi].path;
    const std::size_t slash = hanzi.find_last_of(kPathSeparators);
    const std::string path = (slash == std::string::npos ? "" : hanzi.substr(0, slash + 1)) + asciiUpper(ascii->name);
    if (!pathExists(path.c_str())) return std::nullopt;
    return RoleSource{
        path, request.asciiFormat, ascii->format,
        std::string(ascii->name) + ", beside the " + describeFontFormat(fonts[FontRole::Hanzi].format) + " hanzi font"};
}

// The font file a role's glyphs are drawn from: --hanzi-from or --ascii-from, and for the ASCII
// of 12-dot hanzi drawn from a font with no ascii font named, the hanzi's font, as karunel-fonts
// builds ASC12 with HZK12. Empty when the role is read from a font of its format.
std::string drawnFrom(FontRole role, const ExportRequest& request) {
    if (role == FontRole::Hanzi) return request.hanziFrom;
    if (role != FontRole::Ascii) return {};
    if (!request.asciiFrom.empty()) return request.asciiFrom;
    const bool asciiNamed = !request.asciiPath.empty() || !request.asc16Path.empty() || !request.asciiFormat.empty();
    const FontFormat hanzi{static_cast<std::uint32_t>(request.drawnSize), static_cast<std::uint32_t>(request.drawnSize),
                           GlyphStorage::Rows, CharacterSet::Gb2312};
    return asciiNamed || !matchingAsciiPreset(hanzi) ? std::string() : request.hanziFrom;
}

// The format glyphs drawn at `size` dots are exported in: for hanzi, every GB2312 row from A1 to
// F7 by row, as hzk12, hzk14, hzk16 and hzk32 are stored; for ASCII, the preset of that height
// (asc12, asc16, asc24, asc48), else the 95 printable codes in a cell half as wide as high.
FontFormat drawnFormat(FontRole role, int size) {
    const auto side = static_cast<std::uint32_t>(size);
    if (role != FontRole::Ascii) return {side, side, GlyphStorage::Rows, CharacterSet::Gb2312, kGb2312FirstByte, 0xF7};
    for (const FontPreset& preset : fontPresets())
        if (preset.format.characters == CharacterSet::SingleByte && preset.format.height == side) return preset.format;
    constexpr std::uint32_t kPrintableFirst = 0x20, kPrintableCount = 95;
    return {(side + 1) / 2, side, GlyphStorage::Rows, CharacterSet::SingleByte, 0, 0, kPrintableFirst, kPrintableCount};
}

// Opens the font file of a drawn role: for the output check, which compares files, and to draw
// its glyphs from.
std::optional<Refusal> openDrawnRole(FontRole role, const std::string& path, const ExportRequest& request,
                                     FormatFont& font, std::string& messages) {
    font.format = drawnFormat(role, request.drawnSize);
    DrawnFontOpening drawn = openDrawnFont(path, font.format);
    if (!drawn.font) return Refusal{kExitFailed, drawn.error};
    font.path = drawn.font->path;  // the installed font's file when `path` was its name
    const OpenedFile opened = openExistingForReading(font.path.c_str(), ReadSharing::Readers, kLockWaitMilliseconds);
    if (opened.problem != OpenProblem::None || !isOpen(opened.handle))
        return Refusal{kExitFailed, fontLabel(role, font.path) + " " + fontProblemText(fontProblemOf(opened.problem))};
    font.handle = opened.handle;
    font.glyphCount = positionCount(font.format);
    font.draw = std::move(drawn.font->draw);
    if (request.verbose) {
        messages += "karunel-export: " + std::string(roleName(role)) + " font drawn from \"" + font.path + "\" (" +
                    drawn.font->report + "; " + describeFontFormat(font.format) + ")\n";
    }
    return std::nullopt;
}

// Opens the file of `role` and settles its format.
std::optional<Refusal> openRole(FontRole role, const ExportRequest& request, FormatFonts& fonts,
                                std::string& messages) {
    FormatFont& font = fonts[role];
    if (isOpen(font.handle)) return std::nullopt;
    if (const std::string from = drawnFrom(role, request); !from.empty())
        return openDrawnRole(role, from, request, font, messages);
    const auto beside = role == FontRole::Ascii ? asciiBesideHanzi(request, fonts) : std::nullopt;
    const RoleSource source = beside ? *beside : sourceOf(role, request);
    if (source.path.empty() && role == FontRole::Symbols) {
        return Refusal{kExitBadUsage, "the selection needs the symbols: give their file with --symbols FILE"};
    }
    font.path = source.path.empty() ? (role == FontRole::Hanzi ? kDefaultFontPaths.chs16 : kDefaultFontPaths.asc16)
                                    : source.path;
    const OpenedFile opened = openExistingForReading(font.path.c_str(), ReadSharing::Readers, kLockWaitMilliseconds);
    if (opened.problem != OpenProblem::None || !isOpen(opened.handle)) {
        return Refusal{kExitFailed, fontLabel(role, font.path) + " " + fontProblemText(fontProblemOf(opened.problem))};
    }
    font.handle = opened.handle;
    return settleFormat(role, source, fileSize(font.handle), font, request, messages);
}

FontRole roleOfKind(FontKind kind) { return kind == FontKind::Chs16 ? FontRole::Hanzi : FontRole::Ascii; }

// One item of the selection once checked: typed glyphs, or a range within its file.
using CheckedPart = std::variant<std::vector<FilePick>, FileRange>;

std::string rangeText(const FileRange& range) {
    std::string text = std::string(roleName(range.role)) + ":" + std::to_string(range.first);
    if (range.last != range.first) text += "-" + std::to_string(range.last);
    return text;
}

// The glyph of a typed character (characterPick), once its font is open.
std::optional<Refusal> pickTyped(const GlyphPick& typed, const ExportRequest& request, FormatFonts& fonts,
                                 std::vector<FilePick>& picks, std::string& messages) {
    const auto* field = reinterpret_cast<const char*>(typed.character.data());
    std::string_view character(field, typed.kind == FontKind::Asc16 ? 1 : 2);
    if (typed.kind == FontKind::Chs16) {
        if (auto refused = openRole(FontRole::Hanzi, request, fonts, messages)) return refused;
        // A Unicode font's pick carries the character's UTF-8, up to three bytes.
        if (fonts[FontRole::Hanzi].format.characters == CharacterSet::Unicode)
            character = std::string_view(
                field, utf8CharacterAt(std::string_view(field, typed.character.size()), 0).bytes.size());
    }
    const FontRole role = characterRole(character, fonts[FontRole::Hanzi].format);
    if (auto refused = openRole(role, request, fonts, messages)) return refused;
    const std::optional<FilePick> pick = characterPick(character, fonts[FontRole::Hanzi].format,
                                                       fonts[FontRole::Ascii].format, fonts[FontRole::Symbols].format);
    if (pick) {
        picks.push_back(*pick);
        return std::nullopt;
    }
    const std::string described = describeFontFormat(fonts[role].format);
    if (role == FontRole::Ascii) {
        return Refusal{kExitBadUsage, "\"" + messageTextFromGb2312(std::string(character)) +
                                          "\" has no glyph in the ascii font (" + described + ")"};
    }
    if (fonts[role].format.characters == CharacterSet::Unicode) {
        return Refusal{kExitBadUsage, "\"" + messageText(character) + "\" has no place in the " + roleName(role) +
                                          " font (" + described + ")"};
    }
    return Refusal{kExitBadUsage, "\"" + messageTextFromGb2312(std::string(character)) + "\" has no place in the " +
                                      roleName(role) + " font (" + described + ")"};
}

// Sets `held` when the fonts have a glyph for a character of the sources: a place in its file's
// format, within the file. Opens the files it needs; one that cannot be used refuses the run.
std::optional<Refusal> placeSourceCharacter(const GlyphPick& pick, const ExportRequest& request, FormatFonts& fonts,
                                            std::string& messages, bool& held) {
    held = false;
    if (pick.kind == FontKind::Asc16) {
        if (auto refused = openRole(FontRole::Ascii, request, fonts, messages)) return refused;
        const auto index = indexOfByte(fonts[FontRole::Ascii].format, pick.character[0]);
        held = index && *index < fonts[FontRole::Ascii].glyphCount;
        return std::nullopt;
    }
    if (auto refused = openRole(FontRole::Hanzi, request, fonts, messages)) return refused;
    FontRole role = FontRole::Hanzi;
    if (pick.character[0] < fonts[FontRole::Hanzi].format.firstRow) {
        if (request.symbolsPath.empty()) return std::nullopt;  // no symbols file: the font has none
        role = FontRole::Symbols;
        if (auto refused = openRole(role, request, fonts, messages)) return refused;
    }
    const auto index = indexOfDoubleByte(fonts[role].format, pick.character[0], pick.character[1]);
    held = index && *index < fonts[role].glyphCount;
    return std::nullopt;
}

// The characters of the sources the fonts have no glyph for: a warning that shows the first of
// them, or with --strict the refusal.
std::optional<Refusal> sourceCharactersLeftOut(const std::vector<const GlyphPick*>& left, const ExportRequest& request,
                                               std::string& messages) {
    if (left.empty()) return std::nullopt;
    constexpr std::size_t kShown = 32;
    std::string shown;
    for (std::size_t i = 0; i < left.size() && i < kShown; ++i)
        shown.append(reinterpret_cast<const char*>(left[i]->character.data()),
                     left[i]->kind == FontKind::Asc16 ? 1 : 2);
    const std::string what = std::to_string(left.size()) + (left.size() == 1 ? " character" : " characters") +
                             " of the sources " + (left.size() == 1 ? "has" : "have") +
                             " no glyph in these fonts: " + messageTextFromGb2312(shown) +
                             (left.size() > kShown ? "..." : "");
    if (request.sources.strict) return Refusal{kExitBadUsage, what + " (--strict)"};
    messages += "karunel-export: warning: " + what + "; left out\n";
    return std::nullopt;
}

// The selection checked against the files, opening each file it needs; warns of typed glyphs that
// lie past their file's end (blank, as in the run of old).
std::optional<Refusal> checkSelection(const ExportRequest& request, FormatFonts& fonts, std::vector<CheckedPart>& parts,
                                      std::string& messages) {
    for (const SelectionPart& part : request.selection) {
        if (const auto* typed = picksOf(part)) {
            // A text names its characters one by one; the sources' characters are only those the
            // fonts hold.
            const bool sources = std::holds_alternative<SourcePart>(part);
            std::vector<FilePick> picks;
            std::vector<const GlyphPick*> left;
            for (const GlyphPick& pick : *typed) {
                bool held = true;
                if (sources) {
                    if (auto refused = placeSourceCharacter(pick, request, fonts, messages, held)) return refused;
                }
                if (!held) {
                    left.push_back(&pick);
                } else if (auto refused = pickTyped(pick, request, fonts, picks, messages)) {
                    return refused;
                }
            }
            if (auto refused = sourceCharactersLeftOut(left, request, messages)) return refused;
            for (const FilePick& pick : picks) {
                if (pick.index >= fonts[pick.role].glyphCount) {
                    messages += "karunel-export: warning: " + std::string(roleName(pick.role)) + " " +
                                std::to_string(pick.index) + " lies past the end of the font; its glyph is blank\n";
                }
            }
            parts.emplace_back(std::move(picks));
            continue;
        }
        FileRange range{};
        if (const auto* fileRange = std::get_if<FileRange>(&part))
            range = *fileRange;
        else if (const auto* whole = std::get_if<FontKind>(&part))
            range = FileRange{roleOfKind(*whole), 0, 0, true};
        else
            range = FileRange{roleOfKind(std::get<IndexRange>(part).kind), std::get<IndexRange>(part).first,
                              std::get<IndexRange>(part).last};
        if (auto refused = openRole(range.role, request, fonts, messages)) return refused;
        const std::uint32_t lastIndex = fonts[range.role].glyphCount - 1;
        if (range.whole) range = FileRange{range.role, 0, lastIndex};
        if (range.last > lastIndex) {
            return Refusal{kExitBadUsage, "bad range " + rangeText(range) + ": the " + roleName(range.role) +
                                              " font ends at index " + std::to_string(lastIndex)};
        }
        parts.emplace_back(range);
    }
    return std::nullopt;
}

// The role whose file the output would overwrite, if any (by identity, so another spelling of the
// path is caught too).
std::optional<FontRole> fontAtOutput(FormatFonts& fonts, const std::string& output) {
    if (output == kStandardOutput) return std::nullopt;
    const auto target = identityOfPath(output.c_str());
    if (!target) return std::nullopt;
    for (FontRole role : {FontRole::Hanzi, FontRole::Ascii, FontRole::Symbols}) {
        if (isOpen(fonts[role].handle) && identityOf(fonts[role].handle) == target) return role;
    }
    return std::nullopt;
}

// The formats of the files the checked parts take glyphs from, in the order first used.
std::vector<FontFormat> cellsOf(const std::vector<CheckedPart>& parts, FormatFonts& fonts) {
    std::vector<FontRole> roles;
    const auto use = [&](FontRole role) {
        if (std::find(roles.begin(), roles.end(), role) == roles.end()) roles.push_back(role);
    };
    for (const CheckedPart& part : parts) {
        if (const auto* typed = std::get_if<std::vector<FilePick>>(&part)) {
            for (const FilePick& pick : *typed) use(pick.role);
        } else {
            use(std::get<FileRange>(part).role);
        }
    }
    std::vector<FontFormat> cells;
    for (const FontRole role : roles) cells.push_back(fonts[role].format);
    return cells;
}

// Builds the output of every checked part in order and hands it to the output a piece at a
// time. Returns false when the output refused a piece.
bool writeRecords(const std::vector<CheckedPart>& parts, FormatFonts& fonts, const ArrayOptions& options,
                  PendingOutput& output) {
    const std::vector<FontFormat> cells = cellsOf(parts, fonts);
    RecordPieces pieces(options, cells.empty() ? nullptr : &cells.front(), output);
    const auto add = [&](const FilePick& pick) {
        FormatFont& font = fonts[pick.role];
        appendArrayGlyph(ArrayGlyph{pick, font.format, glyphAt(font, pick.index)}, options,
                         pieces.occurrence(static_cast<int>(pick.role), pick.index), pieces.buffer());
        return pieces.recorded();
    };
    for (const CheckedPart& part : parts) {
        if (const auto* typed = std::get_if<std::vector<FilePick>>(&part)) {
            for (const FilePick& pick : *typed)
                if (!add(pick)) return false;
            continue;
        }
        const FileRange range = std::get<FileRange>(part);
        const FontFormat& format = fonts[range.role].format;
        // Counted so that a range ending at 2^32 - 1 still stops.
        for (std::uint32_t index = range.first;; ++index) {
            if (!add(FilePick{range.role, index, commentCharacterOf(format, index)})) return false;
            if (index == range.last) break;
        }
    }
    return pieces.finish();
}

// The glyphs of the checked parts, in their order.
std::vector<LookupPick> lookupPicks(const std::vector<CheckedPart>& parts) {
    std::vector<LookupPick> picks;
    for (const CheckedPart& part : parts) {
        if (const auto* typed = std::get_if<std::vector<FilePick>>(&part)) {
            for (const FilePick& pick : *typed) picks.push_back(LookupPick{pick.role, pick.index});
            continue;
        }
        const FileRange range = std::get<FileRange>(part);
        for (std::uint32_t index = range.first;; ++index) {
            picks.push_back(LookupPick{range.role, index});
            if (index == range.last) break;
        }
    }
    return picks;
}

// The tables of the selection (buildLookupTables), with the warning on the glyphs left out.
std::optional<Refusal> selectionLookupTables(const std::vector<CheckedPart>& parts, FormatFonts& fonts,
                                             const ExportRequest& request, LookupTables& tables,
                                             std::string& messages) {
    std::array<FontFormat, 3> formats;
    for (FontRole role : {FontRole::Hanzi, FontRole::Ascii, FontRole::Symbols})
        formats[static_cast<std::size_t>(role)] = fonts[role].format;
    const std::vector<LookupPick> picks = lookupPicks(parts);
    BuiltLookupTables built =
        buildLookupTables(picks, formats, request.lookup.key, request.style.layout,
                          [&](FontRole role, std::uint32_t index) { return glyphAt(fonts[role], index); });
    const std::uint64_t left = built.leftOut;
    const LookupKey key = request.lookup.key;
    if (left != 0) {
        messages += "karunel-export: warning: " + std::to_string(left) + " selected glyphs stand for no character " +
                    (key == LookupKey::Unicode  ? "with a Unicode code (a position GB2312 leaves empty, or a "
                                                  "byte above 0x7F)"
                     : key == LookupKey::Gbk    ? "(a position GBK leaves empty)"
                     : key == LookupKey::Gb2312 ? "(a position GB2312 leaves empty)"
                                                : std::string("(a position the font's set leaves empty, or a font "
                                                              "of a set whose codes --key ") +
                                                      lookupKeyName(key) + " does not have)") +
                    " and are left out of the tables\n";
    }
    if (!built.error.empty()) return Refusal{kExitBadUsage, built.error};
    tables = std::move(built.tables);
    return std::nullopt;
}

// What the tables hold, for the report; `imageBytes` is the flash image's size, 0 for C.
std::string lookupReport(const LookupTables& tables, std::uint64_t imageBytes) {
    std::string report = "karunel-export: ";
    for (const LookupFontId id : {LookupFontId::Ascii, LookupFontId::Hanzi}) {
        const LookupFont& font = id == LookupFontId::Ascii ? tables.ascii : tables.hanzi;
        report += std::to_string(font.codes.size()) + (id == LookupFontId::Ascii ? " ascii" : " hanzi") +
                  (font.codes.size() == 1 ? " glyph" : " glyphs");
        if (!font.codes.empty()) {
            report += " (" + std::to_string(font.width) + "x" + std::to_string(font.height) + ", " +
                      std::to_string(font.glyphBytes) + " bytes each)";
        }
        report += id == LookupFontId::Ascii ? ", " : ": ";
    }
    const std::uint64_t glyphs = tables.ascii.glyphs.size() + tables.hanzi.glyphs.size();
    const std::uint64_t data = lookupDataBytes(tables);
    report += std::to_string(data) + " bytes of data (glyphs " + std::to_string(glyphs) + ", code tables " +
              std::to_string(data - glyphs) + ")";
    if (imageBytes != 0) report += "; the flash image with its header and padding: " + std::to_string(imageBytes);
    return report + "\n";
}

// The files of the tables: the flash image, or the source at the output and its header beside it.
struct LookupFiles {
    std::vector<std::string> paths;
    std::vector<std::vector<std::uint8_t>> contents;
};

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

LookupFiles lookupFiles(const LookupTables& tables, const ExportRequest& request) {
    if (request.style.format == OutputFormat::Bin) return {{request.output}, {flashImage(tables)}};
    const LookupCText text = lookupCText(tables, request.lookup.name, lookupHeaderName(request.output));
    return {{request.output, lookupHeaderPath(request)}, {bytesOf(text.source), bytesOf(text.header)}};
}

// Writes the tables of the checked parts whole, each file replaced or none, after the report and
// the budget check.
void writeLookup(const std::vector<CheckedPart>& parts, FormatFonts& fonts, const ExportRequest& request,
                 ExportResult& result) {
    LookupTables tables;
    std::optional<Refusal> refused = selectionLookupTables(parts, fonts, request, tables, result.messages);
    LookupFiles files;
    if (!refused) {
        files = lookupFiles(tables, request);
        const bool image = request.style.format == OutputFormat::Bin;
        const std::uint64_t size = image ? files.contents[0].size() : lookupDataBytes(tables);
        result.messages += lookupReport(tables, image ? size : 0);
        for (std::size_t i = 0; !refused && i < files.paths.size(); ++i)
            if (const auto role = fontAtOutput(fonts, files.paths[i]))
                refused = Refusal{kExitBadUsage, "the output \"" + shownName(files.paths[i]) + "\" is " +
                                                     fontLabel(*role, fonts[*role].path)};
        if (!refused && request.lookup.budget && size > *request.lookup.budget) {
            refused = Refusal{kExitFailed, std::string(image ? "the flash image takes " : "the data takes ") +
                                               std::to_string(size) + " bytes, " +
                                               std::to_string(size - *request.lookup.budget) + " more than --budget " +
                                               std::to_string(*request.lookup.budget)};
        }
    }
    if (refused) {
        result.status = refused->status;
        result.messages += "karunel-export: " + refused->message + "; nothing was written\n";
        return;
    }
    std::vector<WholeFile> whole;
    for (std::size_t i = 0; i < files.paths.size(); ++i) whole.push_back(WholeFile{files.paths[i], files.contents[i]});
    const WholeFilesWritten written = writeWholeFiles(whole);
    if (!written.done) result.status = kExitFailed;
    result.messages += wholeFilesMessages(written, "karunel-export");
}

// How many glyphs the sources put into each file, and their bytes in the output's byte order.
// Each part of the selection has its checked part at the same place.
std::vector<SourceGlyphs> sourceGlyphs(const ExportRequest& request, const std::vector<CheckedPart>& parts,
                                       FormatFonts& fonts, ByteOrder order) {
    std::vector<SourceGlyphs> tally;
    for (FontRole role : {FontRole::Ascii, FontRole::Hanzi, FontRole::Symbols}) {
        const FormatFont& font = fonts[role];
        const std::uint64_t bytes = isOpen(font.handle) ? layoutBytes(font.format, order) : 0;
        tally.push_back(SourceGlyphs{roleName(role), 0, bytes});
    }
    for (std::size_t i = 0; i < request.selection.size() && i < parts.size(); ++i) {
        if (!std::holds_alternative<SourcePart>(request.selection[i])) continue;
        for (const FilePick& pick : std::get<std::vector<FilePick>>(parts[i]))
            ++tally[pick.role == FontRole::Ascii ? 0 : pick.role == FontRole::Hanzi ? 1 : 2].glyphs;
    }
    return tally;
}

// The header beside a C source: "out/font.c" gives "out/font.h".
std::string headerBesideSource(const std::string& source) { return source.substr(0, source.size() - 2) + ".h"; }

}  // namespace

std::string lookupHeaderPath(const ExportRequest& request) { return headerBesideSource(request.output); }

std::string lookupHeaderName(const std::string& source) {
    const std::string header = headerBesideSource(source);
    const std::size_t slash = header.find_last_of(kPathSeparators);
    return slash == std::string::npos ? header : header.substr(slash + 1);
}

ExportResult runFileExport(const ExportRequest& request) {
    ExportResult result;
    FormatFonts fonts;
    std::vector<CheckedPart> parts;
    std::optional<Refusal> refused;
    // A file named on the command line is opened (and its format settled) even when the selection
    // takes nothing from it, so a wrong one is never passed over in silence.
    if (!request.hanziPath.empty() || !request.hanziFrom.empty())
        refused = openRole(FontRole::Hanzi, request, fonts, result.messages);
    if (!refused && !request.symbolsPath.empty())
        refused = openRole(FontRole::Symbols, request, fonts, result.messages);
    if (!refused && (!request.asciiPath.empty() || !request.asciiFrom.empty()))
        refused = openRole(FontRole::Ascii, request, fonts, result.messages);
    if (!refused) refused = checkSelection(request, fonts, parts, result.messages);
    const ArrayOptions options = arrayOptionsOf(request);
    if (!refused) {
        if (const std::string problem = arrayCellsProblem(options, cellsOf(parts, fonts)); !problem.empty())
            refused = Refusal{kExitBadUsage, problem};
    }
    if (!refused) {
        if (const auto role = fontAtOutput(fonts, request.output)) {
            refused = Refusal{kExitBadUsage, "the output \"" + shownName(request.output) + "\" is " +
                                                 fontLabel(*role, fonts[*role].path)};
        }
    }
    if (refused) {
        result.status = refused->status;
        result.messages += "karunel-export: " + refused->message + "; nothing was written\n";
        return result;
    }
    result.messages += sourceGlyphBytesLine(request, sourceGlyphs(request, parts, fonts, request.style.layout.order));
    if (request.lookup.enabled) {
        writeLookup(parts, fonts, request, result);
        return result;
    }
    writeWholeOutput(
        request, [&](PendingOutput& output) { return writeRecords(parts, fonts, options, output); }, result);
    return result;
}
