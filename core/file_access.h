#pragma once
// The few file operations the viewer needs, bound to the platform at link time:
// POSIX in platform/posix, Win32 in platform/win32. Sizes and offsets are 64-bit throughout.
// Paths are bytes as the system takes them on POSIX; on Windows, ASCII or UTF-8.
//
// Who may open what at once:
// - A font is read without a lock (ReadSharing::Readers): any number of karunel windows and
//   exporters, of any user, read the same fonts together. A lock could not allow that anyway: one
//   user's exclusive flock on a root-owned 0644 file blocks even root's shared one.
// - A program that changes a font never writes into it: it writes a whole new file and renames it
//   over the old one, so a reader that has the font open goes on reading the whole old font.
// - karunel.exe alone holds the fonts of its folder shut to every other opener while it runs
//   (ReadSharing::Exclusive, share mode 0).
// - CHR.ASM is appended in place, held exclusively while it is written; a writer that finds it held
//   waits up to kLockWaitMilliseconds for the other's write, normally a matter of milliseconds.

#include <cstddef>
#include <cstdint>

// An open file, or none. The value is the platform's own handle (a descriptor, a HANDLE).
struct FileHandle {
    std::intptr_t value;
};

// Why an existing file could not be opened.
enum class OpenProblem : std::uint8_t {
    None,
    Missing,
    Directory,
    NotRegularFile,  // a FIFO, a device, a socket: never waited on
    NoPermission,
    Held,  // another opener holds it, and went on holding it for as long as the caller would wait
    Other,
};

// An opened file, or why there is none.
struct OpenedFile {
    FileHandle handle;
    OpenProblem problem;
};

// Who else may open a file while it is open for reading.
enum class ReadSharing : std::uint8_t {
    Exclusive,  // nobody
    Readers,    // anybody who reads it, and whoever replaces it by rename; no lock is taken
};

// How long a program waits for another that holds a file it needs, before it gives up.
inline constexpr std::uint32_t kLockWaitMilliseconds = 3000;

// The size fileSize reports when it cannot tell.
inline constexpr std::uint64_t kUnknownFileSize = UINT64_MAX;

// True when `file` refers to an open file.
bool isOpen(FileHandle file);

// Opens an existing regular file for reading, shared as `sharing` says, without ever blocking on
// a FIFO or a device. While another opener stands in the way it tries again for up to
// `waitMilliseconds`. Returns the open file, or a handle that is not open and the reason.
OpenedFile openExistingForReading(const char* path, ReadSharing sharing, std::uint32_t waitMilliseconds);

// Opens the regular file `path` for writing, creating it when missing and keeping its content,
// shared with nobody; sets `created` when this call made the file. While another opener holds it
// (or replaces it meanwhile) it tries again for up to `waitMilliseconds`. Returns a handle that is
// not open when that is impossible (held past the wait, not a regular file, no permission).
FileHandle openOrCreateForExclusiveWrite(const char* path, std::uint32_t waitMilliseconds, bool& created);

// Deletes the file at `path`. Returns whether it is gone.
bool removeFile(const char* path);

// True when something (a file, a folder, anything) is at `path`.
bool pathExists(const char* path);

// The file's size in bytes; kUnknownFileSize when it cannot be told.
std::uint64_t fileSize(FileHandle file);

// Moves the file position to `offset` bytes from the start.
void seekTo(FileHandle file, std::uint64_t offset);

// Moves the file position to the end of the file.
void seekToEnd(FileHandle file);

// Reads up to `count` bytes at the file position into `destination`. Returns how many were read.
// A short count is the file's end, or a failed read (a device that refuses, a file that cannot be
// read as a file): where that matters, `failed` says which.
std::size_t readBytes(FileHandle file, std::uint8_t* destination, std::size_t count, bool* failed = nullptr);

// Writes `count` bytes at the file position. Returns how many were written.
std::size_t writeBytes(FileHandle file, const std::uint8_t* source, std::size_t count);

// Cuts or extends the file to `length` bytes. Returns false when the platform refused.
bool truncateTo(FileHandle file, std::uint64_t length);

// Closes the file; the handle must not be used afterwards.
void closeFile(FileHandle file);
