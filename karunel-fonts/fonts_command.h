#pragma once
// karunel-fonts' three commands, `build`, `sheet` and `import`, from the command line to the files
// they write.

#include <string>
#include <vector>

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;    // a font could not be used, or an output not written
inline constexpr int kExitBadUsage = 2;  // the command line is wrong; no file was touched

struct FontsRun {
    int status = kExitDone;
    std::string standardOutput;  // the help text
    std::string messages;        // the report and every error, for standard error
};

// Runs karunel-fonts with `arguments` (argv[0] first).
FontsRun runFontsCommand(const std::vector<std::string>& arguments);
