#include "editor/selection_export.h"

#include <algorithm>

#include "core/output_file.h"

namespace {

// Another program that creates the file between the check and the rename makes the write start
// over; past this many times the file counts as held.
constexpr int kMostAttempts = 100;

// The glyph and the character its record's comment names, as karunel-export names a position of a
// range: GB2312's two bytes, a single byte (none for byte 0).
FilePick pickOf(const FontFormat& format, std::uint32_t index) {
    if (format.characters == CharacterSet::SingleByte) {
        const std::uint64_t code = std::uint64_t{format.firstCode} + index;
        return {FontRole::Ascii, index, code == 0 || code > 0xFF ? "" : std::string(1, static_cast<char>(code))};
    }
    std::string character;
    if (const std::optional<Gb2312Code> code = gb2312CodeOf(format, index))
        character = {static_cast<char>(code->row), static_cast<char>(code->cell)};
    return {FontRole::Hanzi, index, character};
}

}  // namespace

std::vector<std::uint8_t> selectionRecords(const FontDocument& document, const std::vector<std::uint32_t>& indexes,
                                           const RecordStyle& style) {
    std::vector<std::uint8_t> records;
    const std::size_t size = glyphBytes(document.format);
    std::vector<std::uint8_t> glyph(size);
    for (const std::uint32_t index : indexes) {
        // A position past the font's end is blank, as the grid shows it.
        std::fill(glyph.begin(), glyph.end(), 0);
        const std::size_t start = std::size_t{index} * size;
        if (start < document.bytes.size())
            std::copy_n(document.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                        std::min(size, document.bytes.size() - start), glyph.begin());
        appendFileRecord(pickOf(document.format, index), document.format, glyph, style, records);
    }
    return records;
}

SaveResult exportSelection(const FontDocument& document, const std::vector<std::uint32_t>& indexes,
                           const ExportChoice& choice) {
    const std::vector<std::uint8_t> records = selectionRecords(document, indexes, choice.style);
    for (int attempt = 1;; ++attempt) {
        PendingOutput output = beginOutput(choice.path.c_str(), OutputMode::Append, kLockWaitMilliseconds);
        const std::size_t skip =
            output.startsEmpty ? std::min(separatorLength(choice.style.format), records.size()) : 0;
        if (output.problem == OutputProblem::None && !writeOutput(output, records.data() + skip, records.size() - skip))
            abandonOutput(output);
        OutputEnd end = OutputEnd::Failed;
        if (output.problem == OutputProblem::None) end = finishOutput(output);
        abandonOutput(output);
        if (end == OutputEnd::TryAgain && attempt < kMostAttempts) continue;
        if (end == OutputEnd::TryAgain) output.problem = OutputProblem::Held;
        if (end != OutputEnd::Done) {
            std::string message = "cannot append to " + choice.path + ": " + outputProblemText(output.problem);
            if (!output.detail.empty()) message += " (" + output.detail + ")";
            return {false, message + "; the file is as it was"};
        }
        if (!output.folderNotFlushed.empty())
            return {true, choice.path + " is written, but its folder could not be flushed to disk (" +
                              output.folderNotFlushed + "): it may not survive a power loss"};
        return {true, {}};
    }
}
