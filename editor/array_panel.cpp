/*
 * Backs the array export panel: it turns selected glyphs of open font editors into array output, a
 * readable text of that output, the karunel-export command line that makes the same output, and a
 * saved file. arrayPanelOutput copies each glyph's bytes out of its font before handing them to
 * arrayOutput. arrayPanelCommand instead must name each glyph by a typed character the exporter
 * would pick back, so it keeps only glyphs such a character reaches and only the first font of
 * each role, and collects notes on what it leaves out.
 */
#include "editor/array_panel.h"

#include <algorithm>
#include <optional>

#include "core/glyph_edit.h"
#include "core/output_file.h"
#include "core/shown_name.h"
#include "core/text_conversion.h"

namespace {

// Each entry pairs a shown name with an output format, a code-memory keyword and a flag that only
// the lookup-table entry sets.
constexpr PanelFormat kPanelFormats[] = {
    {"C arrays", OutputFormat::C, CodeMemory::None, false},
    {"C51, Keil (code)", OutputFormat::C, CodeMemory::Keil, false},
    {"C51, SDCC (__code)", OutputFormat::C, CodeMemory::Sdcc, false},
    {"A51 DB records (CHR.ASM)", OutputFormat::Asm, CodeMemory::None, false},
    {"GNU as (.byte)", OutputFormat::Gas, CodeMemory::None, false},
    {"Hex bytes", OutputFormat::Hex, CodeMemory::None, false},
    // C, which keeps itself in code memory on the 8051.
    {"C lookup tables (NAME.h, NAME.c)", OutputFormat::C, CodeMemory::None, true},
};

FontRole roleOf(const FontFormat& format) {
    // Any single-byte font counts as the ASCII font; every other character set is a hanzi font.
    return format.characters == CharacterSet::SingleByte ? FontRole::Ascii : FontRole::Hanzi;
}

// The glyph as karunel-export names it when a typed character picks it.
FilePick pickOf(const PanelGlyph& glyph) {
    const FontFormat& format = glyph.font->document.format;
    return {roleOf(format), glyph.index, commentCharacterOf(format, glyph.index)};
}

// The UTF-8 character that makes karunel-export pick the glyph from its font, given as the file
// of its kind; nothing when no character does (a position without one, a control byte, a byte
// past 0x7F whose character depends on the code page).
std::optional<std::string> typedCharacter(const PanelGlyph& glyph) {
    const FontFormat& format = glyph.font->document.format;
    const std::string character = commentCharacterOf(format, glyph.index);
    std::optional<std::string> utf8;
    if (character.size() == 1) {
        const auto byte = static_cast<unsigned char>(character[0]);
        // Only printable ASCII, 0x20 to 0x7E, can be typed as a single byte.
        if (byte >= 0x20 && byte < 0x7F) utf8 = character;
    } else if (!character.empty()) {
        // A longer character is taken as a GB2312 code and must convert to UTF-8 to be typable.
        utf8 = utf8FromGb2312(character);
    }
    if (!utf8) return std::nullopt;
    // Picked back by the exporter's own rule, so a character it would take from another file is left out.
    const std::optional<FilePick> picked = characterPick(character, format, format, format);
    // The pick must land on the same role and index; a character the exporter maps to another
    // glyph leaves this one untyped.
    if (!picked || picked->role != roleOf(format) || picked->index != glyph.index) return std::nullopt;
    return utf8;
}

std::string positionName(const PanelGlyph& glyph) {
    return std::string(roleName(roleOf(glyph.font->document.format))) + " " + std::to_string(glyph.index);
}

// "hanzi 8835, hanzi 8836 and 3 more"
std::string someNames(const std::vector<std::string>& names) {
    std::string text;
    // At most three names are listed: five names give the first three and " and 2 more".
    const std::size_t shown = std::min<std::size_t>(names.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

}  // namespace

std::span<const PanelFormat> panelFormats() { return kPanelFormats; }

std::vector<PanelGlyph> selectionPanelGlyphs(const FontEditor& editor) {
    std::vector<PanelGlyph> glyphs;
    // Each entry keeps a pointer to editor, so the editor must outlive the result.
    for (const std::uint32_t index : selectedGlyphs(editor)) glyphs.push_back({&editor, index});
    return glyphs;
}

ArrayOutput arrayPanelOutput(std::span<const PanelGlyph> glyphs, const ArrayOptions& options) {
    std::vector<std::vector<std::uint8_t>> copies;
    copies.reserve(glyphs.size());
    std::vector<ArrayGlyph> picked;
    picked.reserve(glyphs.size());
    for (const PanelGlyph& glyph : glyphs) {
        const FontDocument& document = glyph.font->document;
        // Each glyph's bytes are copied out of its font and kept in copies until arrayOutput has
        // read them.
        copies.push_back(glyphCopyInFont(document.format, document.bytes, glyph.index));
        picked.push_back({pickOf(glyph), document.format, copies.back()});
    }
    return arrayOutput(picked, options);
}

std::string arrayPanelText(std::span<const std::uint8_t> bytes, OutputFormat format) {
    const std::string all(bytes.begin(), bytes.end());
    // Only assembler output is converted from GB2312; every other format is shown as its bytes.
    if (format != OutputFormat::Asm) return all;
    std::string text;
    for (std::size_t start = 0; start < all.size();) {
        // One past the next newline, or the end when there is none: "DB 1\nDB 2" splits into "DB
        // 1\n" and "DB 2".
        const std::size_t end = std::min(all.find('\n', start), all.size() - 1) + 1;
        const std::string line = all.substr(start, end - start);
        // Each line converts on its own, so one line that is not GB2312 leaves the others
        // readable.
        if (const std::optional<std::string> utf8 = utf8FromGb2312(line)) {
            text += *utf8;
        } else {
            // Such a line shows each high byte as the Latin-1 character of the same value, in two
            // UTF-8 bytes: 0xB0 becomes C2 B0.
            for (const char byte : line) {
                const auto code = static_cast<unsigned char>(byte);
                if (code < 0x80)
                    text += byte;
                else
                    text += {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
            }
        }
        start = end;
    }
    return text;
}

ArrayPanelCommand arrayPanelCommand(std::span<const PanelGlyph> glyphs, const ArrayOptions& options,
                                    const std::string& output) {
    // The run reads one file of each kind: the first font of each the glyphs come from.
    const FontEditor* hanzi = nullptr;
    const FontEditor* ascii = nullptr;
    std::string text;
    std::vector<std::string> untyped, otherFont;
    for (const PanelGlyph& glyph : glyphs) {
        // A reference to whichever of hanzi or ascii matches the glyph's role, so the assignment
        // below sets that one.
        const FontEditor*& file = roleOf(glyph.font->document.format) == FontRole::Ascii ? ascii : hanzi;
        // Once a role has its font, glyphs from any other font of that role are left out.
        if (file && file != glyph.font) {
            otherFont.push_back(positionName(glyph));
            continue;
        }
        const std::optional<std::string> character = typedCharacter(glyph);
        if (!character) {
            untyped.push_back(positionName(glyph));
            continue;
        }
        // A role's font is fixed only by a typed glyph, so an untyped glyph of another font does
        // not claim the role.
        file = glyph.font;
        text += *character;
    }
    ArrayFontFiles files;
    // The comma operator puts both assignments under the one condition.
    if (hanzi) files.hanzi = hanzi->document.path, files.hanziFormat = hanzi->document.formatName;
    if (ascii) files.ascii = ascii->document.path, files.asciiFormat = ascii->document.formatName;

    ArrayPanelCommand command{
        exportArguments(options, text, files, output), exportCommandLine(options, text, files, output), {}};
    std::vector<std::string> notes;
    for (const FontEditor* font : {hanzi, ascii})
        if (font && isModified(*font))
            notes.push_back("The command line reads " + shownName(font->document.path) +
                            " as saved, without the changes made here since.");
    if (!untyped.empty())
        notes.push_back("The command line leaves out " + someNames(untyped) + ": no typed character picks them.");
    if (!otherFont.empty())
        notes.push_back("The command line reads one font of each kind: it leaves out " + someNames(otherFont) + ".");
    // Notes are joined with single spaces: unsaved fonts first, then untyped glyphs, then other
    // fonts.
    for (const std::string& note : notes) command.note += (command.note.empty() ? "" : " ") + note;
    return command;
}

SaveResult saveArrayPanelOutput(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    // The opening, which replaces the file and may wait for its lock, and the single write are
    // passed to writeOutputWhole as callables.
    const PendingOutput output =
        writeOutputWhole([&] { return beginOutput(path.c_str(), OutputMode::Replace, kLockWaitMilliseconds); },
                         [&](PendingOutput& opened) { return writeOutput(opened, bytes.data(), bytes.size()); });
    if (output.problem != OutputProblem::None)
        return {false,
                "cannot write " + shownName(path) + ": " + outputFailureText(output.problem, output.detail) +
                    "; the file is as it was",
                false,
                {}};
    // A write that succeeded while its folder could not be flushed still reports success, with a
    // warning.
    if (!output.folderNotFlushed.empty())
        return {true, unflushedFolderWarning(path, output.folderNotFlushed), false, {}};
    return {true, {}, false, {}};
}
