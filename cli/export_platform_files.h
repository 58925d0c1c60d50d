#pragma once
// The exporter's own file work beyond the viewer's file seam: whether two paths name one file,
// and an output that shows a run's records either all or not at all. POSIX in
// export_platform_files_posix.cpp, Windows in export_platform_files_win32.cpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/file_access.h"

// What tells one file from another: equal identities are the same file under whatever name.
struct FileIdentity {
    std::uint64_t volume;
    std::uint64_t file;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; nothing when the platform cannot tell.
std::optional<FileIdentity> identityOf(FileHandle file);

// The identity of the file `path` names, through symbolic links; nothing when there is none.
std::optional<FileIdentity> identityOfPath(const char* path);

// Why an output cannot take the records.
enum class OutputProblem : std::uint8_t {
    None,
    Directory,
    UnsupportedKind,  // a device or socket other than a terminal or the null device
    PipeWithoutReader,
    NoPermission,
    Held,
    MissingFolder,
    WriteFailed,
    Other,
};

// An output being written. A regular file's new content goes to a temporary file in the same
// folder, which takes the file's place only when it is complete and on disk; a terminal, a pipe
// and the null device are written straight through.
struct PendingOutput {
    FileHandle destination;             // where the records go now
    FileHandle original;                // the file being replaced, locked meanwhile; not open for a new file
    std::intptr_t guard = 0;            // Windows: a mutex that keeps other exporters out until the end
    std::uint64_t originalVersion = 0;  // Windows: the file's size and write time when it was copied
    std::string path;                   // the file that gets the records, symbolic links followed
    std::string temporaryPath;          // the temporary file's name; empty while it has none (or none is used)
    bool straightThrough = false;
    bool closeDestination = true;  // false for standard output, which belongs to the process
    bool startsEmpty = false;      // nothing before the records: the first goes without separator
    OutputProblem problem = OutputProblem::None;
    std::string detail;  // the platform's own words for the last failure
};

// Gets `path` ready to take records: follows symbolic links, waits up to `waitMilliseconds` while
// another program holds the file, and for a regular file makes the temporary file with the file's
// present content, mode and owner. `problem` (and `detail`) say why when it cannot; nothing has
// changed on disk then.
PendingOutput beginOutput(const char* path, std::uint32_t waitMilliseconds);

// The process's standard output, written straight through and counted as empty.
PendingOutput standardOutputStream();

// Writes all `count` bytes to the output. Returns false, with `problem` and `detail` set, when
// some did not land.
bool writeOutput(PendingOutput& output, const std::uint8_t* bytes, std::size_t count);

enum class OutputEnd : std::uint8_t {
    Done,
    Failed,    // `problem` and `detail` say why; the file is as it was
    TryAgain,  // another program created or changed the file meanwhile; it is as that program left it
};

// Makes the records permanent: flushes the temporary file to disk and puts it in the file's
// place (a new file appears whole). Closes everything the output held.
OutputEnd finishOutput(PendingOutput& output);

// Drops what was written: removes the temporary file and closes everything the output held.
void abandonOutput(PendingOutput& output);
