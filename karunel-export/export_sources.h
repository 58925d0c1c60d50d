#pragma once
// The --chars-from step of a run: the characters of the sources read and turned into glyphs to
// export, and the report on what was read, found and left out.

#include <cstdint>
#include <string>
#include <vector>

#include "karunel-export/export_run.h"

// Reads the sources of every SourcePart of `request` and fills its picks. The report (files read,
// characters found, characters outside the fonts) goes into result.messages. Returns false when
// the run must stop, with result.status saying why: a source that cannot be read, one that is
// neither UTF-8 nor GB18030 (or not the --source-charset), a character outside the fonts with
// --strict, or nothing left to export.
bool gatherSourceCharacters(ExportRequest& request, ExportResult& result);

// The characters of every SourcePart together, once gathered: a set per font, in code order.
struct SourceCharacters {
    std::vector<std::uint8_t> ascii;    // single-byte codes
    std::vector<std::uint16_t> gb2312;  // GB2312 codes, 0xB0A1 form
};
SourceCharacters sourceCharacters(const ExportRequest& request);

// One font's share of the glyphs the sources selected.
struct SourceGlyphs {
    std::string font;  // as the run names it: "asc16", "hanzi", ...
    std::uint64_t glyphs = 0;
    std::uint64_t bytesPerGlyph = 0;  // in the output's layout
};

// The report's line on the bytes those glyphs take, font by font and in all; empty when the
// request has no --chars-from.
std::string sourceGlyphBytesLine(const ExportRequest& request, const std::vector<SourceGlyphs>& fonts);
