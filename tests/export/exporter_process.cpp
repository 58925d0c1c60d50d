/*
 * Helpers that run the karunel-export executable from tests and inspect the working directory.
 * runExporter goes through the shell, captures standard output and error in run.out and run.err,
 * and reads them back. spawnExporter forks and execs without a shell and leaves waiting to the
 * caller. folderSnapshot describes each entry so that snapshots taken before and after a run can
 * be compared, and asOrdinaryUser supplies a prefix for runExporter.
 */
#include "export/exporter_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

ExporterRun runExporter(const std::string& arguments, const std::string& prefix) {
    std::filesystem::remove("run.out");
    std::filesystem::remove("run.err");
    const std::string command = prefix + " '" + KARUNEL_EXPORT_EXE + "' " + arguments + " >run.out 2>run.err";
    // std::system returns a wait status; a run ended by a signal is not WIFEXITED and reports -1.
    const int raw = std::system(command.c_str());
    return ExporterRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, asString(readFile("run.out")),
                       asString(readFile("run.err"))};
}

pid_t spawnExporter(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{KARUNEL_EXPORT_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings in words, which stay alive until execv.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    // Runs in the child only. The locale and the /dev/null redirection affect it alone, and
    // _exit(127) ends it if execv fails, without running the parent's exit handlers.
    if (child == 0) {
        setenv("LC_ALL", "C.UTF-8", 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

Bytes variedFont(FontKind kind, std::uint32_t glyphs) {
    Bytes font;
    const std::uint32_t size = glyphSize(kind);
    for (std::uint32_t i = 0; i < glyphs; ++i)
        for (std::uint32_t b = 0; b < size; ++b) font.push_back(static_cast<std::uint8_t>(i * 3 + b * 17));
    return font;
}

std::map<std::string, std::string> folderSnapshot() {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name == "run.out" || name == "run.err") continue;
        struct stat info {};
        // lstat describes a link itself, not its target. Regular files under 16 MiB are kept
        // whole; larger ones are kept as their size plus their first and last 64 bytes.
        lstat(name.c_str(), &info);
        std::string description = std::to_string(info.st_mode) + " ";
        if (S_ISLNK(info.st_mode))
            description += std::filesystem::read_symlink(name).string();
        else if (S_ISREG(info.st_mode) && info.st_size < (1 << 24))
            description += asString(readFile(name));
        else if (S_ISREG(info.st_mode))
            description += std::to_string(info.st_size) + bytesAt(name, 0, 64) +
                           bytesAt(name, static_cast<std::uint64_t>(info.st_size) - 64, 64);
        entries[name] = description;
    }
    return entries;
}

std::string asOrdinaryUser() {
    if (geteuid() != 0) return "LC_ALL=C.UTF-8";
    // As root, the folder is opened to everyone so that uid and gid 65534 can use it; setpriv
    // drops to them and clears the supplementary groups.
    std::filesystem::permissions(".", std::filesystem::perms::all);
    return "LC_ALL=C.UTF-8 setpriv --reuid=65534 --regid=65534 --clear-groups";
}
