// karunel-fonts: makes fonts of every classic size from the fonts people have, draws any font file
// as a picture, and puts glyphs exported by karunel-export back into a font. All the work is in
// runFontsCommand; this only connects it to the process.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "karunel-fonts/fonts_command.h"

int main(int argc, char** argv) {
    try {
        const FontsRun run = runFontsCommand(std::vector<std::string>(argv, argv + argc));
        std::fputs(run.standardOutput.c_str(), stdout);
        std::fputs(run.messages.c_str(), stderr);
        return run.status;
    } catch (const std::exception& error) {
        // Out of memory, most likely: every output is written only at the end, so none was touched.
        std::fprintf(stderr, "karunel-fonts: %s; nothing written\n", error.what());
        return kExitFailed;
    }
}
