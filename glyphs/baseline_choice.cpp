/*
 * Picks the cell row for a font's baseline by counting, for each candidate row, how many sampled
 * glyphs would lose ink above or below the cell, then taking the row with the fewest such cuts.
 * chooseBaseline builds the sample from the format's source codes, with GB2312 widened to all its
 * rows. It then passes the sample, together with the row that the ascent and descent give, to
 * leastCuttingBaseline, which does the counting and tie-breaking.
 */
#include "glyphs/baseline_choice.h"

#include <cstdlib>
#include <vector>

#include "glyphs/source_codes.h"

namespace {

// The format's cells and characters, but every GB2312 row from A1: the symbols file of a family
// samples the same characters as its hanzi file.
FontFormat sampledFormat(const FontFormat& format) {
    // The copy keeps the width, height, storage and character set; only the row range is widened.
    FontFormat whole = format;
    if (format.characters == CharacterSet::Gb2312) {
        whole.firstRow = kGb2312FirstByte;
        whole.lastRow = kGb2312LastByte;
    }
    return whole;
}

}  // namespace

BaselineChoice leastCuttingBaseline(std::span<const SourceGlyph> sample, int cellHeight, int preferred) {
    // One counter per candidate row, 0 to cellHeight inclusive.
    std::vector<std::size_t> cutAt(static_cast<std::size_t>(cellHeight) + 1, 0);
    BaselineChoice choice;
    choice.metricsRow = preferred;
    for (const SourceGlyph& glyph : sample) {
        const InkBox ink = inkBox(glyph);
        if (ink.empty) continue;
        ++choice.sampled;
        // A glyph is cut on row b when its top ink row b+ink.top is above row 0 or its bottom row
        // b+ink.bottom reaches cellHeight. With cellHeight 16, top -13 and bottom 2, b=12 and b=14
        // cut it and only b=13 keeps it whole.
        for (int b = 0; b <= cellHeight; ++b)
            if (b + ink.top < 0 || b + ink.bottom >= cellHeight) ++cutAt[static_cast<std::size_t>(b)];
    }
    // preferred indexes cutAt, so it must lie in 0..cellHeight; baselineRow clamps to that range.
    choice.row = preferred;
    for (int b = 0; b <= cellHeight; ++b) {
        const std::size_t cuts = cutAt[static_cast<std::size_t>(b)];
        const std::size_t best = cutAt[static_cast<std::size_t>(choice.row)];
        const int distance = std::abs(b - preferred), bestDistance = std::abs(choice.row - preferred);
        // Fewer cuts win; on a tie the row nearer preferred wins; on a further tie the smaller row
        // number wins. For example, with preferred 13 and rows 12 and 14 equal, 12 is chosen.
        if (cuts < best || (cuts == best && (distance < bestDistance || (distance == bestDistance && b < choice.row))))
            choice.row = b;
    }
    choice.cut = cutAt[static_cast<std::size_t>(choice.row)];
    return choice;
}

BaselineChoice chooseBaseline(const GlyphSource& source, const FontFormat& format, const std::string& asciiCharset) {
    const int cellHeight = static_cast<int>(format.height);
    const bool hanzi = isDoubleByte(format) || format.characters == CharacterSet::Unicode;
    const std::vector<SourceCodes> codes = sourceCodesOf(sampledFormat(format), source.codes, asciiCharset);
    std::vector<SourceGlyph> sample;
    std::size_t characters = 0;
    for (const SourceCodes& position : codes) {
        if (!position.isCharacter) continue;
        // Counted over characters, not positions, so the sample does not hang on GB2312's gaps.
        if (hanzi && characters++ % kBaselineSampleStride != 0) continue;
        // A character the source has no glyph for is skipped, but the counter has already
        // advanced, so the stride stays tied to character positions.
        if (auto glyph = glyphForPosition(source, position)) sample.push_back(std::move(*glyph));
    }
    return leastCuttingBaseline(sample, cellHeight, baselineRow(source.ascent, source.descent, cellHeight));
}
