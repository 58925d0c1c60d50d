#pragma once
// The exporter's command line, read with CLI11 into an ExportRequest.

#include <optional>
#include <string>
#include <vector>

#include "karunel-export/export_run.h"

struct CommandLine {
    std::optional<ExportRequest> request;  // set when there is something to export
    int status = kExitDone;                // otherwise: kExitDone after --help, kExitBadUsage
    std::string standardOutput;            // the help text
    std::string messages;                  // what was wrong, for standard error
};

// Reads the program's arguments (argv[0] first) in the command line's charset. Typed text is
// turned into glyphs here, so a character without a GB2312 code stops the run before any file is
// touched. The help and the messages are in the command line's charset too.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
