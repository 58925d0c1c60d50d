#pragma once
// The exporter's command line, read with CLI11 into an ExportRequest.

#include <optional>
#include <string>
#include <vector>

#include "cli/export_run.h"

struct CommandLine {
    std::optional<ExportRequest> request;  // set when there is something to export
    int status = kExitDone;                // otherwise: kExitDone after --help, kExitBadInput
    std::string standardOutput;            // the help text
    std::string messages;                  // what was wrong, for standard error
};

// Reads the program's UTF-8 arguments (argv[0] first). Typed text is turned into glyphs here,
// so a character without a GB2312 code stops the run before any file is touched.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
