#pragma once
// A font file from a source font (Asc16, chs16, or any font format): every position looked up in
// the font by its character, the glyph placed in its cell, and what happened counted for the report.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/font_files.h"
#include "core/font_format.h"
#include "glyphs/baseline_choice.h"
#include "glyphs/glyph_source.h"
#include "glyphs/source_codes.h"

struct BuildOptions {
    FontKind kind = FontKind::Chs16;
    std::string asciiCharset = kDefaultAsciiCharset;  // iconv name of Asc16's byte values, for Unicode fonts
    std::optional<int> baseline;                      // a row the user chose over the one from the font's metrics
};

// The same for a font of any format, drawn from a source opened at the format's height.
struct FormatBuildOptions {
    FontFormat format = kChs16Format;
    std::string asciiCharset = kDefaultAsciiCharset;
    std::optional<int> baseline;
    std::string name;            // the font's name in the report
    std::string baselineOption;  // the option that sets its baseline, for the report's advice
};

// What `options` (Asc16 or chs16) comes to as a format build.
FormatBuildOptions formatBuildOf(const BuildOptions& options);

struct BuildResult {
    std::vector<std::uint8_t> bytes;       // the whole font file: 4,096 or 282,752 bytes, or the format's
    int baseline = 0;                      // the cell row the baseline was put on
    std::optional<BaselineChoice> chosen;  // how it was chosen, when the user named no row
    std::size_t characters = 0;            // positions that stand for a character
    std::size_t found = 0;                 // of those, how many got a glyph
    std::size_t extra = 0;                 // glyphs a GB2312-encoded font has where GB2312 has no character
    std::size_t cut = 0;                   // glyphs that lost ink outside the cell
    std::size_t doubleWidth = 0;           // glyphs two cells wide, left out
    std::vector<std::uint32_t> missing;    // positions of characters left blank, ascending
    // The baseline row that cuts the fewest glyphs, when that is fewer than `cut`.
    std::optional<int> betterBaseline;
    std::size_t cutAtBetterBaseline = 0;
};

// Builds the font `options.kind` from `source`. For GB2312, a Unicode font is looked up by each
// GB2312 character's code point (both forms where code page 936 and glibc differ) and a
// GB2312-encoded one by its row/cell codes; for single bytes, by the byte values in `asciiCharset`, or as
// ASCII in a GB2312-encoded font.
BuildResult buildFont(const GlyphSource& source, const BuildOptions& options);

// Builds a font of `options.format` from `source` the same way.
BuildResult buildFormatFont(const GlyphSource& source, const FormatBuildOptions& options);

// A few lines for standard error: where the glyphs came from, the baseline, how many characters
// got a glyph, which are missing (by row, for chs16), and how many were cut.
std::string buildReport(const GlyphSource& source, const BuildOptions& options, const BuildResult& result);
std::string formatBuildReport(const GlyphSource& source, const FormatBuildOptions& options, const BuildResult& result);
