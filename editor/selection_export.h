#pragma once
// "Export selection…": the selected glyphs as the exporter's records (export/export_format.h), in
// any of its formats and layouts, appended to a file all or nothing through the one write routine,
// as karunel-export appends them.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/font_document.h"
#include "export/export_format.h"

// Where the records go and how they look.
struct ExportChoice {
    std::string path;
    RecordStyle style;  // karunel-export's --format, --layout, --lsb-first, --invert, --preview
};

// The records of `indexes`' glyphs of `document`, in order, after the line that names their layout
// (none for the stored one), each opened by its format's separator (the first one's left off by
// the caller when the file is empty).
std::vector<std::uint8_t> selectionRecords(const FontDocument& document, const std::vector<std::uint32_t>& indexes,
                                           const RecordStyle& style);

// Appends the records of `indexes` to `choice.path`, the whole run or nothing. Returns whether it
// was written and the message: why not, or a warning (the folder not flushed), or empty.
SaveResult exportSelection(const FontDocument& document, const std::vector<std::uint32_t>& indexes,
                           const ExportChoice& choice);
