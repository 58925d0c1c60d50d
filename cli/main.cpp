// karunel-export: appends glyphs of the Asc16 and chs16 fonts to CHR.ASM, or another file, from the
// command line. All the work is in the export_* functions; this only connects them to the process.

#include <cstdio>
#include <string>

#include "cli/export_command_line.h"
#include "cli/export_platform.h"

namespace {

// Writes all of `bytes` to `stream`; returns false when the stream refused some of it.
bool writeAll(std::FILE* stream, const void* bytes, std::size_t count) {
    // An empty vector's data() may be null, which fwrite must not be given even for no bytes.
    if (count != 0 && std::fwrite(bytes, 1, count, stream) != count) return false;
    return std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine command = parseCommandLine(commandLineArguments(argc, argv));
    if (!command.request) {
        const std::string help = forTerminalOutput(command.standardOutput);
        const std::string messages = forTerminalOutput(command.messages);
        writeAll(stdout, help.data(), help.size());
        writeAll(stderr, messages.data(), messages.size());
        return command.status;
    }
    if (command.request->output == kStandardOutput) useBinaryStandardOutput();
    ExportResult result = runExport(*command.request);
    if (!writeAll(stdout, result.standardOutput.data(), result.standardOutput.size())) {
        result.messages += "karunel-export: standard output refused the records\n";
        result.status = kExitFailed;
    }
    const std::string messages = forTerminalOutput(result.messages);
    writeAll(stderr, messages.data(), messages.size());
    return result.status;
}
