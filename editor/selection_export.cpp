/*
 * Turns the selected glyphs of an open font into the exporter's records and appends them to a file
 * in one write. selectionRecords builds the bytes: the layout line, then one record per index in
 * the given order, each named by role, index and comment character. exportSelection opens the file
 * for appending with a lock wait and drops the leading separator when the file starts empty. It
 * then reports failure, success, or success with a warning that the folder was not flushed.
 */
#include "editor/selection_export.h"

#include <algorithm>

#include "core/glyph_edit.h"
#include "core/output_file.h"
#include "core/shown_name.h"

namespace {

// The glyph, named as karunel-export names a position of a range.
FilePick pickOf(const FontFormat& format, std::uint32_t index) {
    // Single-byte fonts are named as ASCII; every other character set is named as hanzi.
    const FontRole role = format.characters == CharacterSet::SingleByte ? FontRole::Ascii : FontRole::Hanzi;
    return {role, index, commentCharacterOf(format, index)};
}

}  // namespace

std::vector<std::uint8_t> selectionRecords(const FontDocument& document, const std::vector<std::uint32_t>& indexes,
                                           const RecordStyle& style) {
    // The layout line first, as karunel-export writes it, so karunel-fonts import reads the
    // records in their layout.
    const std::string line = layoutLine(style.format, style.layout);
    std::vector<std::uint8_t> records(line.begin(), line.end());
    for (const std::uint32_t index : indexes) {
        // A position past the font's end is blank, as the grid shows it.
        const std::vector<std::uint8_t> glyph = glyphCopyInFont(document.format, document.bytes, index);
        appendFileRecord(pickOf(document.format, index), document.format, glyph, style, records);
    }
    return records;
}

SaveResult exportSelection(const FontDocument& document, const std::vector<std::uint32_t>& indexes,
                           const ExportChoice& choice) {
    const std::vector<std::uint8_t> records = selectionRecords(document, indexes, choice.style);
    const PendingOutput output = writeOutputWhole(
        [&] { return beginOutput(choice.path.c_str(), OutputMode::Append, kLockWaitMilliseconds); },
        [&](PendingOutput& opened) {
            // Only a file that starts empty loses the first separator's bytes. The count is capped
            // at the records' size, so a short run is never skipped past its end.
            const std::size_t skip =
                opened.startsEmpty ? std::min(separatorLength(choice.style.format), records.size()) : 0;
            return writeOutput(opened, records.data() + skip, records.size() - skip);
        });
    if (output.problem != OutputProblem::None) {
        return {false,
                "cannot append to " + shownName(choice.path) + ": " + outputFailureText(output.problem, output.detail) +
                    "; the file is as it was",
                false,
                {}};
    }
    // The records are written and only the folder's flush failed, so the result is success with a
    // warning.
    if (!output.folderNotFlushed.empty())
        return {true, unflushedFolderWarning(choice.path, output.folderNotFlushed), false, {}};
    return {true, {}, false, {}};
}
