#pragma once
// One run of the exporter: open the fonts, check the selection, then build the records a piece at
// a time into the output, which shows all of them or none.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/chr_asm_record.h"
#include "core/exit_status.h"
#include "core/output_file.h"
#include "export/array_output.h"
#include "export/code_tables.h"
#include "export/export_format.h"
#include "export/lookup_tables.h"
#include "export/source_reader.h"
#include "karunel-export/export_selection.h"

// The characters of the sources at `path` (a file, or a folder read recursively). The run reads
// them before anything else and puts their glyphs into `picks`: ascii, then GB2312, each in code
// order, every character once.
struct SourcePart {
    std::string path;
    std::vector<GlyphPick> picks;
};

// One item of the selection, in command-line order: glyphs of typed text, a range, a whole font,
// a range (or the whole) of the hanzi, ascii or symbols file, or the characters of sources.
using SelectionPart = std::variant<std::vector<GlyphPick>, IndexRange, FontKind, FileRange, SourcePart>;

// The glyphs a part picks by character (typed text, or sources once read); null for the others.
const std::vector<GlyphPick>* picksOf(const SelectionPart& part);

inline constexpr const char* kStandardOutput = kStandardOutputPath;

// --lookup: the selection as tables a program looks its glyphs up in (export/lookup_tables.h),
// written whole in place of the output (C: the source at the output, its header beside it).
struct LookupRequest {
    bool enabled = false;
    LookupKey key = LookupKey::Gb2312;
    std::string name = "font";            // what the C identifiers start with
    std::optional<std::uint64_t> budget;  // the most bytes of data the output may hold
};

struct ExportRequest {
    // A font given with --asc16 / --chs16; empty: "Asc16" or "chs16" in the first of `fontFolders`
    // that has it.
    std::string asc16Path;
    std::string chs16Path;
    std::vector<std::string> fontFolders{"."};
    // Fonts of any format (--hanzi, --ascii, --symbols) and their formats, a preset's name or a
    // descriptor; an empty format is found from the file's size. A hanzi or ascii file not given
    // is the chs16 or asc16 font.
    std::string hanziPath, asciiPath, symbolsPath;
    std::string hanziFormat, asciiFormat, symbolsFormat;
    // Fonts drawn straight from a font file at `drawnSize` dots (--hanzi-from, --ascii-from), in
    // the place of --hanzi and --ascii.
    std::string hanziFrom, asciiFrom;
    int drawnSize = 16;
    bool verbose = false;       // say which font files (and source files) were used
    SourceScanOptions sources;  // how --chars-from reads its files
    std::vector<SelectionPart> selection;
    std::string output = kChrAsmPath;  // kStandardOutput for standard output
    // -o FILE replaces the file whole; CHR.ASM, and a file given with --append, is appended to.
    OutputMode outputMode = OutputMode::Append;
    RecordStyle style;
    DataStyle data;                                             // how the text formats write the bytes
    ArrayArrangement arrangement = ArrayArrangement::PerGlyph;  // --arrange
    std::string arrayName = ArrayOptions{}.name;                // --name of --arrange text
    LookupRequest lookup;
    // --code-table: that table is the whole output, in place of any glyphs.
    std::optional<CodeTable> codeTable;
};

// The output's options the request gives.
ArrayOptions arrayOptionsOf(const ExportRequest& request);

// The header --lookup -f c writes beside its source: the output with ".h" for its ".c".
std::string lookupHeaderPath(const ExportRequest& request);

// Whether the selection takes the characters of sources (--chars-from).
bool hasSources(const ExportRequest& request);

struct ExportResult {
    int status = kExitDone;
    std::string messages;  // for standard error, in the terminal's encoding
};

// True when the request names a font of any format, selects from one, asks for lookup tables or
// for an output the records of old do not write (DataStyle, --arrange text, -f hex):
// such a run reads every font through its format (runFileExport, which takes asc16 and chs16 as
// fonts of their formats); any other is the asc16 and chs16 run of old.
bool usesFontFormats(const ExportRequest& request);

// Does the export, writing the records to the output (standard output included). When the status
// is not kExitDone an output file is as it was before, and a file the run would have made is not
// there.
ExportResult runExport(const ExportRequest& request);

// Records gathered into pieces of about a megabyte, each handed to the output as it fills, so no
// selection is too big to export.
class RecordPieces {
public:
    // The output opens with arrayOpening (for glyphs of `cell`, null when there are none) and
    // finish closes it with arrayClosing.
    RecordPieces(const ArrayOptions& options, const FontFormat* cell, PendingOutput& output);
    // How many times glyph `index` of font `font` has been recorded, this time included. Only C
    // names its records, so for any other format every glyph counts as its first time.
    std::uint32_t occurrence(int font, std::uint32_t index);
    // Where the next record goes.
    std::vector<std::uint8_t>& buffer() { return piece_; }
    // To be called after each record: drops the separator before an empty output's first record
    // (like the dialog's new CHR.ASM) and writes a full piece. False when the output refused it.
    bool recorded();
    // Writes what is left. False when the output refused it.
    bool finish();

private:
    PendingOutput& output_;
    std::vector<std::uint8_t> piece_;
    std::size_t skip_;
    bool countRepeats_;
    std::string closing_;
    std::map<std::pair<int, std::uint32_t>, std::uint32_t> seen_;
};

// Hands the output to `write`, which builds the records into it a piece at a time and returns
// false when the output refused one; the output then shows all of them or none. Another program
// that changes the output meanwhile makes the run start over. Failures go into `result`.
void writeWholeOutput(const ExportRequest& request, const std::function<bool(PendingOutput&)>& write,
                      ExportResult& result);

// The export of a request that usesFontFormats (runExport passes it on).
ExportResult runFileExport(const ExportRequest& request);

// The file name the source of --lookup -f c at `source` ("out/font.c") includes its header by: "font.h".
std::string lookupHeaderName(const std::string& source);

// `gb2312` as messages hold it: in the command line's charset, escaped where that lacks a
// character.
std::string forTerminal(const std::string& gb2312);
