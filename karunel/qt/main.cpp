// karunel: the glyph viewer as a native Qt program.

#include <QApplication>
#include <cstdio>
#include <span>
#include <string>

#include "core/exit_status.h"
#include "karunel/qt/command_line.h"
#include "platform/qt/qt_program.h"

namespace {

// Printed with help, and again after the message for each usage error.
constexpr char kUsage[] =
    "Usage: karunel [Qt options] [--hanzi FILE [--hanzi-format F]] [--ascii FILE [--ascii-format F]]\n"
    "Shows the glyphs of the bitmap fonts Asc16 (8x16) and chs16 (16x16, GB2312) enlarged; type a\n"
    "character or use the scroll bar, and \"Add chr.asm\" (or Enter) appends the glyph on show to\n"
    "CHR.ASM in the working directory.\n"
    "\n"
    "The fonts are taken from the working directory, else from the installed ones\n"
    "(<prefix>/share/karunel), $XDG_DATA_HOME/karunel or each of $XDG_DATA_DIRS/karunel.\n"
    "--hanzi and --ascii show a GB2312 font and a single-byte font of any size instead, each in\n"
    "the format F: a preset (hzk12, hzk24s, hzk48s, asc12, ...) or a descriptor such as\n"
    "24x24,columns,gb2312@B0 or 8x16,rows,ascii@00+256. Without F the format is told from the\n"
    "file's size; a size no preset has is refused with the presets it could be.\n"
    "Exit status: 0 when closed, 1 when a font cannot be opened or its size says no format,\n"
    "2 for a wrong option or format.\n";

}  // namespace

int main(int argc, char** argv) {
    // Help is answered before QApplication exists.
    if (printedHelp(argc, argv, kUsage)) return kExitDone;
    QApplication app(argc, argv);
    nameApplication("karunel");
    // QApplication has taken its own options out of argv.
    const auto request = readCommandLine(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    // An option karunel does not know, or a missing value, exits with the bad-usage status after
    // the message and the usage text.
    if (const std::string* error = std::get_if<std::string>(&request)) {
        std::fprintf(stderr, "karunel: %s\n%s", error->c_str(), kUsage);
        return kExitBadUsage;
    }
    return runKarunelFor(std::get<CommandLine>(request));
}
