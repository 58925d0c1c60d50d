/*
 * Turns a glyph source into a font file image and a report. buildFormatFont fetches a glyph for
 * every position of the format's table first. It then counts, for each possible baseline row, how
 * many glyphs would lose ink, and settles the baseline (the user's row or chooseBaseline's). Only
 * then does it place each glyph in its zero-filled cell. formatBuildReport reads the BuildResult
 * back as lines, giving missing characters by row for double-byte sets and by code range
 * otherwise.
 */
#include "karunel-fonts/font_build.h"

#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "core/charset_tables.h"
#include "core/gb2312_grid.h"
#include "core/hex_digits.h"
#include "core/shown_name.h"
#include "glyphs/font_builder.h"
#include "glyphs/source_codes.h"

namespace {

// Puts commas between groups of three digits counted from the right. For 1234567 the size is 7, so
// commas go before index 1 and index 4, giving 1,234,567, while 123 gets none.
std::string withCommas(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// Rounds to one decimal and strips the trailing zeros that to_string leaves. So 12.34 becomes
// "12.300000" and then 12.3, and 12.0 becomes "12." and then 12.
std::string pixels(double value) {
    const double rounded = std::round(value * 10) / 10;
    std::string text = std::to_string(rounded);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// Joins at most `shown` parts, then says how many more there are.
std::string joinSome(const std::vector<std::string>& parts, std::size_t shown, const std::string& what) {
    std::string text;
    for (std::size_t i = 0; i < parts.size() && i < shown; ++i) text += (i ? ", " : "") + parts[i];
    // With 12 parts and shown 10, the first ten are joined by commas, then " and 2 more rows"
    // follows.
    if (parts.size() > shown) text += " and " + std::to_string(parts.size() - shown) + " more " + what;
    return text;
}

constexpr std::size_t kSummaryParts = 10;

// Missing characters of a double-byte font by row: runs of rows that lack every character, and
// the number missing from each row that lacks only some.
std::string doubleByteMissing(const BuildResult& result, const FontFormat& format) {
    // Positions are taken as running row by row, `cells` to a row from firstRow, so position i
    // lies in row offset i / cells.
    const std::uint32_t cells = cellsPerRow(*doubleByteSet(format.characters));
    const std::size_t rows = static_cast<std::size_t>(format.lastRow) - format.firstRow + 1;
    std::vector<std::size_t> inRow(rows), missingInRow(rows);
    for (std::uint32_t i = 0; i < positionCount(format); ++i) {
        const std::optional<DoubleByteCode> code = doubleByteCodeOf(format, i);
        // inRow counts only positions that are real characters of the set, so gaps in a row never
        // count as characters it lacks.
        if (code && doubleByteCodePoint(format.characters, *code)) ++inRow[i / cells];
    }
    for (std::uint32_t i : result.missing) ++missingInRow[i / cells];

    std::vector<std::string> parts;
    for (std::size_t r = 0; r < rows; ++r) {
        if (missingInRow[r] == 0) continue;
        const unsigned row = static_cast<unsigned>(r) + format.firstRow;
        // A row missing fewer than it has is partial and shown with its count. Otherwise every
        // character of it is missing, and it may open a run.
        if (missingInRow[r] < inRow[r]) {
            parts.push_back(hexDigits(row, 2) + " (" + std::to_string(missingInRow[r]) + ")");
            continue;
        }
        // The run grows over rows that are wholly missing or hold no character, then shrinks back
        // off empty rows. Say rows 30 and 31 are wholly missing, 32 is empty and 33 misses 5: the
        // text is "rows 30-31 (all), 33 (5)".
        std::size_t last = r;
        while (last + 1 < rows && (inRow[last + 1] == 0 || missingInRow[last + 1] == inRow[last + 1])) ++last;
        while (inRow[last] == 0) --last;  // a run ends on a row that has characters
        const std::string span =
            last == r ? hexDigits(row, 2)
                      : hexDigits(row, 2) + "-" + hexDigits(static_cast<unsigned>(last) + format.firstRow, 2);
        parts.push_back(span + " (all)");
        r = last;
    }
    return "rows " + joinSome(parts, kSummaryParts, "rows");
}

// Missing single-byte codes as ranges of byte values, or a Unicode font's as ranges of code points.
std::string asc16Missing(const BuildResult& result, const FontFormat& format) {
    std::vector<std::string> parts;
    const std::uint32_t first = format.firstCode;
    const int digits = format.characters == CharacterSet::Unicode ? 4 : 2;
    // Joins consecutive missing positions, which are ascending, into ranges offset by firstCode.
    // With firstCode 0x20 and missing 0, 1, 2 and 5, a single-byte font gives 20-22, 25.
    for (std::size_t i = 0; i < result.missing.size();) {
        std::size_t j = i;
        while (j + 1 < result.missing.size() && result.missing[j + 1] == result.missing[j] + 1) ++j;
        parts.push_back(i == j ? hexDigits(first + result.missing[i], digits)
                               : hexDigits(first + result.missing[i], digits) + "-" +
                                     hexDigits(first + result.missing[j], digits));
        i = j + 1;
    }
    return joinSome(parts, kSummaryParts, "ranges");
}

}  // namespace

FormatBuildOptions formatBuildOf(const BuildOptions& options) {
    // Any kind other than Chs16 builds Asc16.
    const bool chs16 = options.kind == FontKind::Chs16;
    return {chs16 ? kChs16Format : kAsc16Format, options.asciiCharset, options.baseline, chs16 ? "chs16" : "Asc16",
            chs16 ? "--chs16-baseline" : "--asc16-baseline"};
}

BuildResult buildFont(const GlyphSource& source, const BuildOptions& options) {
    return buildFormatFont(source, formatBuildOf(options));
}

BuildResult buildFormatFont(const GlyphSource& source, const FormatBuildOptions& options) {
    const FontFormat format = options.format;
    const int cellWidth = static_cast<int>(format.width);
    const int cellHeight = static_cast<int>(format.height);
    const std::size_t bytesPerGlyph = glyphBytes(format);
    const std::vector<SourceCodes> table = sourceCodesOf(format, source.codes, options.asciiCharset);

    BuildResult result;
    // Zero-filled, so a position with no glyph stays a blank cell.
    result.bytes.assign(table.size() * bytesPerGlyph, 0);

    // Every glyph is fetched before any is placed: the baseline that would cut the fewest can
    // only be told from all of them.
    std::vector<std::optional<SourceGlyph>> glyphs(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SourceCodes& c = table[i];
        if (c.isCharacter) ++result.characters;
        bool doubleWidth = false;
        glyphs[i] = glyphForCell(source, c, cellWidth, doubleWidth);
        if (doubleWidth) ++result.doubleWidth;
        // A non-character position without a glyph is not reported. missing stays ascending
        // because i only grows.
        if (c.isCharacter && !glyphs[i]) result.missing.push_back(static_cast<std::uint32_t>(i));
    }

    // One count per candidate baseline row, from 0 to cellHeight inclusive, hence cellHeight + 1
    // entries.
    std::vector<std::size_t> cutAt(static_cast<std::size_t>(cellHeight) + 1, 0);
    for (const auto& glyph : glyphs) {
        if (!glyph) continue;
        const InkBox ink = inkBox(*glyph);
        for (int b = 0; b <= cellHeight; ++b)
            if (!inkFits(*glyph, ink, cellWidth, b, cellHeight)) ++cutAt[static_cast<std::size_t>(b)];
    }
    if (options.baseline) {
        result.baseline = *options.baseline;
    } else {
        // chooseBaseline works from the source and format, not from cutAt; cutAt serves only the
        // advice below.
        result.chosen = chooseBaseline(source, format, options.asciiCharset);
        result.baseline = result.chosen->row;
    }
    // Keeps the first row with strictly fewer cuts than the baseline's. With cutAt 9, 4, 2, 2 and
    // baseline 1, row 2 is kept with 2 cuts; row 3 only ties, so it is passed over.
    for (int b = 0; b <= cellHeight; ++b) {
        const std::size_t cuts = cutAt[static_cast<std::size_t>(b)];
        if (cuts < cutAt[static_cast<std::size_t>(result.baseline)] &&
            (!result.betterBaseline || cuts < result.cutAtBetterBaseline)) {
            result.betterBaseline = b;
            result.cutAtBetterBaseline = cuts;
        }
    }

    // Each glyph counts as found or extra by whether its position is a character. It counts as cut
    // when placeGlyphInCell reports lost ink at the settled baseline.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (!glyphs[i]) continue;
        const auto cell = std::span(result.bytes).subspan(i * bytesPerGlyph, bytesPerGlyph);
        if (placeGlyphInCell(*glyphs[i], format, result.baseline, cell)) ++result.cut;
        ++(table[i].isCharacter ? result.found : result.extra);
    }
    return result;
}

std::string buildReport(const GlyphSource& source, const BuildOptions& options, const BuildResult& result) {
    return formatBuildReport(source, formatBuildOf(options), result);
}

std::string formatBuildReport(const GlyphSource& source, const FormatBuildOptions& options, const BuildResult& result) {
    const FontFormat& format = options.format;
    const DoubleByteSet* hanzi = doubleByteSet(format.characters);
    const bool chs16 = hanzi != nullptr;
    const std::string& name = options.name;
    const std::string& baselineOption = options.baselineOption;
    std::string report = name + " from " + shownName(source.path) + ": " + source.drawnAs + "\n";
    for (const std::string& warning : source.warnings) report += "  warning: " + warning + "\n";

    report += "  baseline on row " + std::to_string(result.baseline);
    const std::string metrics = "ascent " + pixels(source.ascent) + ", descent " + pixels(source.descent);
    // There are three forms. A row the user named says so. A chosen row equal to the metrics row
    // shows the metrics. A chosen row that differs explains itself by the sampled cuts and names
    // the metrics row.
    if (!result.chosen)
        report += " (as asked)\n";
    else if (result.chosen->row == result.chosen->metricsRow)
        report += " (" + metrics + ")\n";
    else
        report += ", where the fewest of " + withCommas(result.chosen->sampled) + " sampled glyphs are cut (" +
                  withCommas(result.chosen->cut) + "); " + metrics + " would put it on row " +
                  std::to_string(result.chosen->metricsRow) + "\n";

    const bool unicode = format.characters == CharacterSet::Unicode;
    // A double-byte set names its characters. A single-byte font counts ASCII codes from a
    // non-Unicode source, and the codes of asciiCharset from a Unicode one.
    const std::string what = chs16                                ? std::string(hanzi->name) + " characters"
                             : unicode                            ? "code points"
                             : source.codes != CodeSpace::Unicode ? "ASCII codes"
                                                                  : "codes (" + options.asciiCharset + ")";
    report += "  " + withCommas(result.found) + " of " + withCommas(result.characters) + " " + what + " have a glyph";
    if (result.extra > 0)
        report += "; " + withCommas(result.extra) + " more glyphs where " +
                  (hanzi     ? hanzi->name
                   : unicode ? "Unicode"
                             : "GB2312") +
                  " has no character";
    if (result.doubleWidth > 0) report += "; " + withCommas(result.doubleWidth) + " double-width glyphs left out";
    report += "\n";

    if (!result.missing.empty())
        report += "  missing: " + (chs16 ? doubleByteMissing(result, format) : asc16Missing(result, format)) + "\n";

    report += "  cut to fit: " + withCommas(result.cut);
    if (result.betterBaseline)
        report += " (baseline row " + std::to_string(*result.betterBaseline) + " would cut " +
                  withCommas(result.cutAtBetterBaseline) + ": " + baselineOption + " " +
                  std::to_string(*result.betterBaseline) + ")";
    report += "\n";
    return report;
}
