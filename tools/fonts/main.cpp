// karunel-fonts: makes Asc16 and chs16 from the fonts people have, and draws any of them as a
// picture. All the work is in runFontsCommand; this only connects it to the process.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/fonts/fonts_command.h"

int main(int argc, char** argv) {
    const karunel::fonts::FontsRun run = karunel::fonts::runFontsCommand(std::vector<std::string>(argv, argv + argc));
    std::fputs(run.standardOutput.c_str(), stdout);
    std::fputs(run.messages.c_str(), stderr);
    return run.status;
}
