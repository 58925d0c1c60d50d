#pragma once
// The cell row a font's baseline goes on when the user names none: the row its ascent and descent
// put it on, unless another row cuts fewer glyphs of a fixed sample of the character set. Hinted
// outlines at 12 to 16 px often stand a row or two off the line box the font reports.

#include <cstddef>
#include <span>
#include <string>

#include "core/font_format.h"
#include "glyphs/cell_placement.h"
#include "glyphs/glyph_source.h"

// Every how many GB2312 characters one is drawn for the sample: 1 in 8 of the 7,445 chooses the
// row the whole set would for every Debian font tried (SungtiL GB at 12 to 48 px, UMing's
// strikes, WenQuanYi's, the X11 GB2312 fonts, Zen Hei's outlines), at an eighth of the cost, and
// keeps an export of a few glyphs cheap.
inline constexpr std::size_t kBaselineSampleStride = 8;

struct BaselineChoice {
    int row = 0;              // the row chosen
    int metricsRow = 0;       // the row the ascent and descent give (baselineRow)
    std::size_t sampled = 0;  // glyphs with ink in the sample
    std::size_t cut = 0;      // of those, how many lose ink above or below the cell on `row`
};

// Of the rows 0 to `cellHeight`, the one on which the fewest of `sample` lose ink above or below
// a cell `cellHeight` rows high; among equals the one nearest `preferred`, then the lower.
BaselineChoice leastCuttingBaseline(std::span<const SourceGlyph> sample, int cellHeight, int preferred);

// The baseline row for `source` in cells of `format`: leastCuttingBaseline over a sample that
// depends only on the source, the format's height and its character set, never on which
// positions a build or an export fills, so both place a glyph alike. A GB2312 format samples
// every kBaselineSampleStride-th character of all of GB2312 (a hanzi file and its symbols file
// share their row); a single-byte one, all its codes in `asciiCharset` (an iconv name).
BaselineChoice chooseBaseline(const GlyphSource& source, const FontFormat& format, const std::string& asciiCharset);
