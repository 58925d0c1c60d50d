// karunel-fonts: makes fonts of every classic size from the fonts people have, draws any font file
// as a picture, and puts glyphs exported by karunel-export back into a font. All the work is in
// runFontsCommand; this only connects it to the process.

#include <cstdio>
#include <exception>
#include <string>

#include "karunel-fonts/fonts_command.h"
#include "karunel-fonts/fonts_platform.h"

int main(int argc, char** argv) {
    try {
        const FontsRun run = runFontsCommand(fontsArguments(argc, argv));
        std::fputs(fontsTerminalText(run.standardOutput).c_str(), stdout);
        std::fputs(fontsTerminalText(run.messages).c_str(), stderr);
        return run.status;
    } catch (const std::exception& error) {
        // Out of memory, most likely: every output is written only at the end, so none was touched.
        std::fprintf(stderr, "karunel-fonts: %s; nothing written\n", error.what());
        return kExitFailed;
    }
}
