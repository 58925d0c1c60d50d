// karunel-export: appends glyphs of the Asc16 and chs16 fonts to CHR.ASM, or another file, from the
// command line. All the work is in the export_* functions; this only connects them to the process.

#include <cstdio>
#include <new>
#include <string>

#include "core/font_search.h"
#include "karunel-export/export_command_line.h"
#include "karunel-export/export_platform.h"

namespace {

// Writes all of `bytes` to `stream`; returns false when the stream refused some of it.
bool writeAll(std::FILE* stream, const void* bytes, std::size_t count) {
    // An empty vector's data() may be null, which fwrite must not be given even for no bytes.
    if (count != 0 && std::fwrite(bytes, 1, count, stream) != count) return false;
    return std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const CommandLine command = parseCommandLine(commandLineArguments(argc, argv));
        if (!command.request) {
            const std::string help = forTerminalOutput(command.standardOutput);
            const std::string messages = forTerminalOutput(command.messages);
            writeAll(stdout, help.data(), help.size());
            writeAll(stderr, messages.data(), messages.size());
            return command.status;
        }
        if (command.request->output == kStandardOutput) useBinaryStandardOutput();
        ExportRequest request = *command.request;
        // Fonts the command line does not name are looked for where an installed Karunel keeps them.
        request.fontFolders = fontSearchFolders(currentDataPlaces());
        const ExportResult result = runExport(request);
        const std::string messages = forTerminalOutput(result.messages);
        writeAll(stderr, messages.data(), messages.size());
        return result.status;
    } catch (const std::bad_alloc&) {
        // Whatever was being written was not finished, so no file changed.
        const char message[] = "karunel-export: not enough memory for this selection; nothing was written\n";
        writeAll(stderr, message, sizeof message - 1);
        return kExitBadUsage;
    }
}
