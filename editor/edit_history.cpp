#include "editor/edit_history.h"

#include <algorithm>

#include "core/glyph_edit.h"

namespace {

// Puts each glyph's bytes of the side `bytes` names into the document, at the size `size`. The
// font is grown to the larger size first, so a glyph past the end of either side has its place.
std::vector<std::uint32_t> putStep(const EditStep& step, std::size_t size,
                                   std::vector<std::uint8_t> GlyphChangeBytes::*bytes, FontDocument& document) {
    const std::size_t glyphSize = glyphBytes(document.format);
    document.bytes.resize(std::max({document.bytes.size(), step.sizeBefore, step.sizeAfter}), 0);
    std::vector<std::uint32_t> indexes;
    for (const GlyphChangeBytes& glyph : step.glyphs) {
        std::copy((glyph.*bytes).begin(), (glyph.*bytes).end(), document.bytes.begin() + glyph.index * glyphSize);
        indexes.push_back(glyph.index);
    }
    document.bytes.resize(size);
    return indexes;
}

}  // namespace

void recordStep(EditHistory& history, EditStep step) {
    history.steps.resize(history.done);
    if (history.clean && *history.clean > history.done) history.clean.reset();
    history.steps.push_back(std::move(step));
    ++history.done;
}

std::optional<std::vector<std::uint32_t>> undoStep(EditHistory& history, FontDocument& document) {
    if (history.done == 0) return std::nullopt;
    const EditStep& step = history.steps[--history.done];
    return putStep(step, step.sizeBefore, &GlyphChangeBytes::before, document);
}

std::optional<std::vector<std::uint32_t>> redoStep(EditHistory& history, FontDocument& document) {
    if (history.done == history.steps.size()) return std::nullopt;
    const EditStep& step = history.steps[history.done++];
    return putStep(step, step.sizeAfter, &GlyphChangeBytes::after, document);
}

std::string undoName(const EditHistory& history) {
    return history.done == 0 ? std::string() : history.steps[history.done - 1].name;
}

std::string redoName(const EditHistory& history) {
    return history.done == history.steps.size() ? std::string() : history.steps[history.done].name;
}
