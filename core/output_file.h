#pragma once
// Writing an output file: the one way every program creates or replaces a file, bound to the
// platform at link time (POSIX in platform/posix/posix_output_file.cpp, Windows in
// platform/win32/win32_output_file.cpp). What it promises:
// - A regular file, or a symbolic link to one (followed), gets its new content in a temporary
//   file in the same folder, flushed to disk and then renamed over it, keeping its mode and owner;
//   then the folder is flushed. A run stopped at any point leaves the old file or the whole new
//   one. Readers of a font take no lock: one that has the old file open keeps reading it whole.
//   Other hard links of a replaced file keep the old content, as they do for git.
// - A new file has no name until it is whole (POSIX: O_TMPFILE, then linkat), so a killed run
//   leaves nothing. Replacing a name goes through a hidden name of our own (".NAME.karunel-..."),
//   which a kill can leave; its writer holds it locked, and every run removes the ones it can
//   lock from the folder it writes to.
// - A terminal, a pipe, a FIFO with a reader and the null device are written as a stream.
//   Any other device, a FIFO nobody reads, a folder and a socket are refused with the reason.
// - A write past the file size limit is an error with the system's words (SIGXFSZ is ignored).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/file_access.h"

// The output name that means standard output, for the programs that offer it.
inline constexpr char kStandardOutputPath[] = "-";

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

// Why an output cannot be written.
enum class OutputProblem : std::uint8_t {
    None,
    Directory,
    Device,  // a device other than a terminal or the null device
    Socket,
    PipeWithoutReader,
    NoPermission,
    Held,
    MissingFolder,
    NotAFolder,       // a part of the path before the name is a file
    NameEndsInSlash,  // only a folder's name may, and the name is no folder
    WriteFailed,
    PlaceFailed,  // the new file could not take the old one's place
    SameFile,     // another output of the same set names the same file (`detail` names it)
    Other,
};

// The reason as a message gives it, e.g. "it is a directory".
const char* outputProblemText(OutputProblem problem);

// The reason with the platform's own words after it when there are any: "REASON (DETAIL)".
std::string outputFailureText(OutputProblem problem, const std::string& detail);

enum class OutputMode : std::uint8_t {
    Replace,  // the new content replaces the file's
    Append,   // the new content goes after the file's present content; writers of the same file
              // (the dialogs' in-place append among them) take turns through a lock on it
};

// Where an output is in its life, and which fields hold in each stage (outputStageHolds checks
// them in the functions below):
//
//   beginOutput ──> Writing ──── finishOutput ────> Finished
//        │ refused     │ a failed finish                │
//        v             v                                │
//      Closed <────────┴──────── abandonOutput <────────┘
//
// - Writing: `destination` is open: the temporary file (nameless, or named `temporaryPath`), or
//   the stream when `straightThrough`. `original` is the file being replaced, open and locked
//   against other writers when `replacesFile` and this run may read it; otherwise not open.
// - Finished: the new file is at `path` and `temporaryPath` is empty. Other writers stay locked
//   out until the output is closed, so that a set of files is one unit to them. On POSIX
//   `destination` and `original` stay open (a stream's `destination` is closed), so that
//   undoFinishedOutput can put the old file back; Windows cannot replace a file it holds open,
//   and closes them.
// - Closed: nothing is open (but standard output, which the process keeps), no temporary name is
//   left and no lock held; `problem` says why when the output was refused or failed.
enum class OutputStage : std::uint8_t { Closed, Writing, Finished };

// What a binding keeps beside an output that the others have no use for (Windows: the writers'
// mutex and the backup of a replaced file); defined by the binding, none on POSIX.
struct OutputBindingState;

// An output being written.
struct PendingOutput {
    OutputStage stage = OutputStage::Closed;
    FileHandle destination;  // where the bytes go now
    FileHandle original;     // the file being replaced; not open for a new file
    std::shared_ptr<OutputBindingState> binding;
    std::string path;           // the file that gets the bytes, symbolic links followed
    std::string temporaryPath;  // the temporary file's name; empty while it has none
    OutputMode mode = OutputMode::Replace;
    std::uint32_t waitMilliseconds = 0;  // how long it waits for another writer's lock
    bool replacesFile = false;           // a file was there to be replaced when the output began
    bool straightThrough = false;        // a stream: the bytes go out as they are written
    bool closeDestination = true;        // false for standard output, which belongs to the process
    bool startsEmpty = false;            // nothing before the new bytes
    OutputProblem problem = OutputProblem::None;
    std::string detail;            // the platform's own words for the last failure
    std::string folderNotFlushed;  // after a finish: the platform's words when the folder flush failed
};

// Whether the fields of `output` are what its stage says (see above), for asserts.
bool outputStageHolds(const PendingOutput& output);

// For the bindings: `opened`, as a binding's open left it, in the stage that follows (Writing, or
// Closed when it was refused), with the wait it was opened with.
PendingOutput begunOutput(PendingOutput opened, std::uint32_t waitMilliseconds);

// For the bindings: a stream the process keeps (`stream`; `none` is the binding's handle of no
// file), written straight through, counted as empty and never closed.
PendingOutput streamOutput(FileHandle stream, FileHandle none);

// Gets `path` ready to be written: follows symbolic links, refuses what cannot take a file (see
// above), removes leftovers of killed runs from its folder, takes the file's lock, waiting up to
// `waitMilliseconds` for another writer's, and for a regular file opens the temporary file
// (Append: with the file's present content). `problem` and `detail` say why when it cannot; nothing has
// changed on disk then.
PendingOutput beginOutput(const char* path, OutputMode mode, std::uint32_t waitMilliseconds);

// The process's standard output, written straight through and counted as empty.
PendingOutput standardOutputStream();

// Writes all `count` bytes to the output. Returns false, with `problem` and `detail` set, when
// some did not land.
bool writeOutput(PendingOutput& output, const std::uint8_t* bytes, std::size_t count);

enum class OutputEnd : std::uint8_t {
    Done,      // `folderNotFlushed` may still say the new name could be lost to a power cut
    Failed,    // `problem` and `detail` say why; the file is as it was
    TryAgain,  // Append: another program created the file meanwhile; it is as that program left it
};

// Makes the new content permanent: flushes the temporary file to disk and puts it in the file's
// place (a new file appears whole). When done, the output stays open, for undoFinishedOutput,
// until abandonOutput; otherwise everything it held is closed.
OutputEnd finishOutput(PendingOutput& output);

// Puts back what a finished output replaced (POSIX: from the replaced file kept open; Windows:
// from a hidden second name of it, where the file system has hard links), or removes the file it
// made; only while the path still names the new file. Returns whether it is as it was (always
// false for a stream).
bool undoFinishedOutput(PendingOutput& output);

// Closes everything the output holds; a temporary file not put in place is removed.
void abandonOutput(PendingOutput& output);

// Writes all or nothing: `begin` opens the output (beginOutput, or a stream), `write` puts the
// new bytes into it and returns false when the output refused some. When another program created
// the file meanwhile, an append starts over, up to 100 times; then the file counts as held. Returns the last output,
// abandoned: `problem` is None exactly when the bytes are in place, and `folderNotFlushed` may still warn. An exception
// from `write` leaves no temporary file behind.
PendingOutput writeOutputWhole(const std::function<PendingOutput()>& begin,
                               const std::function<bool(PendingOutput&)>& write);

// The warning for a file in place whose folder could not be flushed: "PATH is in place, but its
// folder could not be flushed to disk (REASON): it may not survive a power loss".
std::string unflushedFolderWarning(const std::string& path, const std::string& reason);

// One file of a set written whole.
struct WholeFile {
    std::string path;  // kStandardOutputPath for standard output
    std::span<const std::uint8_t> bytes;
};

// How writing a set of files went.
struct WholeFilesWritten {
    bool done = false;
    std::string failedPath;  // the file that could not be written
    OutputProblem problem = OutputProblem::None;
    std::string detail;
    bool refused = false;                 // it was refused before anything was written
    std::vector<std::string> putBack;     // files already in place that were put back as they were
    std::vector<std::string> notPutBack;  // such files that could not be
    std::vector<std::pair<std::string, std::string>> unflushedFolders;  // files whose folder flush failed, and why
};

// Writes each file whole, as beginOutput and finishOutput do; files first, in order, then streams.
// Two paths that name one file (a link to the other, say) are refused before anything is written.
// Every output is checked and every file written and flushed before any takes its place; when one
// then fails, those already in place are put back. The files' locks are held until all are in
// place, so other writers of any of them wait for the whole set. Each file is whole, old or new; the set cannot
// change in one step, so a kill between two renames leaves some new and some old.
WholeFilesWritten writeWholeFiles(const std::vector<WholeFile>& files);

// Writes `bytes` whole into `output`, which the caller began (and so held its lock while it read
// the file, say), puts it in place and closes it. `path` is the name the messages give it.
// Returns how it went, as writeWholeFiles does for one file.
WholeFilesWritten writeBegunFile(PendingOutput& output, const std::string& path, std::span<const std::uint8_t> bytes);

// "cannot write PATH: REASON (DETAIL)" for a failed writeWholeFiles, then a line for each file put
// back or not, and each folder not flushed; every line starts with `program` and ends in "\n".
std::string wholeFilesMessages(const WholeFilesWritten& written, const std::string& program);
