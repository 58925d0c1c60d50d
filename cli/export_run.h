#pragma once
// One run of the exporter: open the fonts, check the selection, then build the records a piece at
// a time into the output, which shows all of them or none.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/export_format.h"
#include "cli/export_selection.h"
#include "core/chr_asm_record.h"
#include "core/output_file.h"

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;    // a font or the output could not be used
inline constexpr int kExitBadInput = 2;  // options, ranges or text the exporter cannot take

// One item of the selection, in command-line order: glyphs of typed text, a range, a whole font.
using SelectionPart = std::variant<std::vector<GlyphPick>, IndexRange, FontKind>;

inline constexpr const char* kStandardOutput = kStandardOutputPath;

struct ExportRequest {
    // A font given with --asc16 / --chs16; empty: "Asc16" or "chs16" in the first of `fontFolders`
    // that has it.
    std::string asc16Path;
    std::string chs16Path;
    std::vector<std::string> fontFolders{"."};
    bool verbose = false;  // say which font files were used
    std::vector<SelectionPart> selection;
    std::string output = kChrAsmPath;  // kStandardOutput for standard output
    RecordStyle style;
};

struct ExportResult {
    int status = kExitDone;
    std::string messages;  // for standard error, in the terminal's encoding
};

// Does the export, writing the records to the output (standard output included). When the status
// is not kExitDone an output file is as it was before, and a file the run would have made is not
// there.
ExportResult runExport(const ExportRequest& request);

// `gb2312` as messages hold it: in the command line's charset, escaped where that lacks a
// character.
std::string forTerminal(const std::string& gb2312);
