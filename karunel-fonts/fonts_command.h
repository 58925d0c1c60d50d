#pragma once
// karunel-fonts' commands, `build`, `sheet` and `import`, from the command line to the files they
// write, and `list`, the installed fonts a build can be given by name.

#include <string>
#include <vector>

#include "core/exit_status.h"

struct FontsRun {
    int status = kExitDone;
    std::string standardOutput;  // the help text
    std::string messages;        // the report and every error, for standard error
};

// Runs karunel-fonts with `arguments` (argv[0] first).
FontsRun runFontsCommand(const std::vector<std::string>& arguments);
