// POSIX binding of the file operations. Exclusivity comes from flock(): a writer of CHR.ASM, or an
// exclusive reader, keeps every other such opener out while it holds the file. A font's readers
// take no lock at all. Every open is non-blocking, so a FIFO or a device named like a font is
// refused, not waited on.

#include "core/file_access.h"
#include "platform/posix/posix_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

constexpr std::intptr_t kNoFile = -1;
// Longest single read or write: Linux moves at most about 2 GiB per call anyway.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

int descriptorOf(FileHandle file) { return static_cast<int>(file.value); }

OpenProblem problemOfError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return OpenProblem::Missing;
        case EISDIR:
            return OpenProblem::Directory;
        case EACCES:
        case EPERM:
            return OpenProblem::NoPermission;
        case ENXIO:  // a FIFO nobody reads, a device with no driver behind it
        case ENODEV:
            return OpenProblem::NotRegularFile;
        default:
            return OpenProblem::Other;
    }
}

// No lock: a reader that everybody may share the file with.
constexpr int kNoLock = 0;

// The descriptor as an open regular file in blocking mode, locked as `lockOperation` says, or
// closed and the reason.
OpenedFile lockedRegularFile(int fd, int lockOperation, LockDeadline deadline) {
    if (fd < 0) return OpenedFile{FileHandle{kNoFile}, problemOfError(errno)};
    struct stat info {};
    OpenProblem problem = OpenProblem::None;
    // Win32 refuses to open a directory as a file; do the same rather than read garbage sizes.
    if (fstat(fd, &info) != 0)
        problem = OpenProblem::Other;
    else if (S_ISDIR(info.st_mode))
        problem = OpenProblem::Directory;
    else if (!S_ISREG(info.st_mode))
        problem = OpenProblem::NotRegularFile;
    else if (lockOperation != kNoLock && !lockBefore(fd, lockOperation, deadline))
        problem = OpenProblem::Held;
    if (problem != OpenProblem::None) {
        close(fd);
        return OpenedFile{FileHandle{kNoFile}, problem};
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OpenedFile{FileHandle{fd}, OpenProblem::None};
}

// True when `path` still names the file open as `fd`: it may have been replaced between the open
// and the lock, and a write to the old one would be lost.
bool pathStillNames(const char* path, int fd) {
    struct stat atPath {};
    struct stat opened {};
    return stat(path, &atPath) == 0 && fstat(fd, &opened) == 0 && atPath.st_dev == opened.st_dev &&
           atPath.st_ino == opened.st_ino;
}

}  // namespace

bool isOpen(FileHandle file) { return file.value != kNoFile; }

OpenedFile openExistingForReading(const char* path, ReadSharing sharing, std::uint32_t waitMilliseconds) {
    const int lock = sharing == ReadSharing::Exclusive ? LOCK_EX : kNoLock;
    return lockedRegularFile(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC), lock, lockDeadlineAfter(waitMilliseconds));
}

FileHandle openOrCreateForExclusiveWrite(const char* path, std::uint32_t waitMilliseconds, bool& created) {
    created = false;
    const LockDeadline deadline = lockDeadlineAfter(waitMilliseconds);
    // Each pass opens what the path names now: an exporter that finishes while this one waits puts
    // a new file in the old one's place, and may do so again before the deadline.
    for (;;) {
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0644);
        const bool made = fd >= 0;
        if (!made && errno == EEXIST) fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // A symbolic link to a missing file: create the file it points to, as a plain open would.
        if (!made && fd < 0 && errno == ENOENT) fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        const OpenedFile opened = lockedRegularFile(fd, LOCK_EX, deadline);
        if (!isOpen(opened.handle)) return opened.handle;
        if (pathStillNames(path, descriptorOf(opened.handle))) {
            created = made;
            return opened.handle;
        }
        closeFile(opened.handle);
        if (lockDeadlinePassed(deadline)) return FileHandle{kNoFile};
    }
}

bool removeFile(const char* path) { return unlink(path) == 0 || errno == ENOENT; }

bool pathExists(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0;
}

std::uint64_t fileSize(FileHandle file) {
    struct stat info {};
    if (fstat(descriptorOf(file), &info) != 0) return kUnknownFileSize;
    return static_cast<std::uint64_t>(info.st_size);
}

void seekTo(FileHandle file, std::uint64_t offset) { lseek(descriptorOf(file), static_cast<off_t>(offset), SEEK_SET); }

void seekToEnd(FileHandle file) { lseek(descriptorOf(file), 0, SEEK_END); }

std::size_t readBytes(FileHandle file, std::uint8_t* destination, std::size_t count, bool* failed) {
    std::size_t total = 0;
    if (failed != nullptr) *failed = false;
    while (total < count) {
        const ssize_t got = read(descriptorOf(file), destination + total, std::min(count - total, kLargestTransfer));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && failed != nullptr) *failed = true;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::size_t writeBytes(FileHandle file, const std::uint8_t* source, std::size_t count) {
    std::size_t total = 0;
    while (total < count) {
        const ssize_t put = write(descriptorOf(file), source + total, std::min(count - total, kLargestTransfer));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        total += static_cast<std::size_t>(put);
    }
    return total;
}

bool truncateTo(FileHandle file, std::uint64_t length) {
    return ftruncate(descriptorOf(file), static_cast<off_t>(length)) == 0;
}

void closeFile(FileHandle file) { close(descriptorOf(file)); }
