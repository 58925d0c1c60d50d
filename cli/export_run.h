#pragma once
// One run of the exporter: open the fonts, gather the picked glyphs, build every record into one
// buffer and hand it to the output in a single append.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/export_format.h"
#include "cli/export_selection.h"
#include "core/chr_asm_record.h"

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;    // a font or the output could not be used
inline constexpr int kExitBadInput = 2;  // options, ranges or text the exporter cannot take

// One item of the selection, in command-line order: glyphs of typed text, a range, a whole font.
using SelectionPart = std::variant<std::vector<GlyphPick>, IndexRange, FontKind>;

inline constexpr char kStandardOutput[] = "-";

struct ExportRequest {
    std::string asc16Path = "Asc16";
    std::string chs16Path = "chs16";
    std::vector<SelectionPart> selection;
    std::string output = kChrAsmPath;  // kStandardOutput for standard output
    RecordStyle style;
};

struct ExportResult {
    int status = kExitDone;
    std::string messages;                      // for standard error, in the terminal's encoding
    std::vector<std::uint8_t> standardOutput;  // the records, when the output is standard output
};

// Does the export. When the status is not kExitDone the output file is as it was before.
ExportResult runExport(const ExportRequest& request);

// Appends `records` (each opening with the format's separator) to the file at `path`, without
// the first separator when the file is empty. Returns true when all of it landed; otherwise the
// file is left as it was.
bool appendRecordsToFile(const char* path, OutputFormat format, const std::vector<std::uint8_t>& records);

// `gb2312` as messages hold it: in the command line's charset, escaped where that lacks a
// character.
std::string forTerminal(const std::string& gb2312);
