// POSIX binding of writing an output file. The new content goes to a nameless file (O_TMPFILE)
// in the target's folder, is flushed with fsync, and then gets its name: linkat for a new file,
// which refuses to replace one another program made meanwhile; for an existing one, linkat to a
// hidden name and rename over the target. Writers take turns through an flock on the target, the
// same lock the dialogs' in-place append takes, held until the output is closed: a set of files
// is one unit to the others. The new file is locked from its start, so it is locked as it
// takes the old one's place. The hidden names are flocked by
// their writer from before they exist, so a run that can lock one knows its writer is gone.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "core/output_file.h"
#include "platform/posix/posix_lock.h"

namespace {

constexpr int kNoFile = -1;
constexpr std::uint8_t kMostLinkHops = 40;
// A run that keeps finding its file replaced by others gives up rather than loop for ever.
constexpr int kMostReopens = 1000;
constexpr char kHiddenMark[] = ".karunel-";
// A new file's mode before the umask takes its bits off, which the kernel does as it makes the file.
constexpr mode_t kNewFileMode = 0644;

int descriptorOf(FileHandle file) { return static_cast<int>(file.value); }

PendingOutput unopened() {
    PendingOutput output;
    output.destination = FileHandle{kNoFile};
    output.original = FileHandle{kNoFile};
    return output;
}

// Records why the output cannot go on; the platform's words for `error` go with it.
bool fail(PendingOutput& output, OutputProblem problem, int error) {
    output.problem = problem;
    output.detail = std::strerror(error);
    return false;
}

OutputProblem problemOfError(int error) {
    switch (error) {
        case ENOENT:
            return OutputProblem::MissingFolder;
        case ENOTDIR:
            return OutputProblem::NotAFolder;
        case EACCES:
        case EPERM:
        case EROFS:
            return OutputProblem::NoPermission;
        case EISDIR:
            return OutputProblem::Directory;
        case ENXIO:
            return OutputProblem::PipeWithoutReader;
        case EWOULDBLOCK:
            return OutputProblem::Held;
        default:
            return OutputProblem::Other;
    }
}

// The platform's words only where the reason alone does not say enough.
bool detailTells(OutputProblem problem) {
    return problem == OutputProblem::WriteFailed || problem == OutputProblem::PlaceFailed ||
           problem == OutputProblem::Other;
}

bool failQuietly(PendingOutput& output, OutputProblem problem, int error) {
    fail(output, problem, error);
    if (!detailTells(problem)) output.detail.clear();
    return false;
}

// A write past the size limit then fails with EFBIG like any other failed write, instead of the
// signal ending the program half way.
void ignoreSizeLimitSignal() {
    static std::once_flag once;
    std::call_once(once, [] { signal(SIGXFSZ, SIG_IGN); });
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string folderToOpen(const std::string& path) {
    const std::string folder = folderOf(path);
    return folder.empty() ? "." : folder;
}

// The name a chain of symbolic links ends in, even when the file at its end does not exist yet.
std::string endOfLinks(std::string path) {
    for (std::uint8_t hop = 0; hop < kMostLinkHops; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + PATH_MAX);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) return path;
        const std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + next;
    }
    return path;  // a loop of links: opening the name says so
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isNullDevice(const struct stat& info) {
    struct stat null {};
    return S_ISCHR(info.st_mode) && stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           null.st_rdev == info.st_rdev;
}

// Whether `name` is a hidden name this binding gives: ".NAME.karunel-" and digits.
bool isOurHiddenName(std::string_view name) {
    const std::size_t mark = name.rfind(kHiddenMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark == 0) return false;
    const std::string_view digits = name.substr(mark + sizeof kHiddenMark - 1);
    return digits.size() >= 6 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the hidden names of killed runs from `folder`: those whose lock nobody holds.
void removeLeftovers(const std::string& folder) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return;
    const int folderFd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        if (!isOurHiddenName(entry->d_name)) continue;
        const int fd = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // Still the file that was locked: a live writer cannot have put another under this name.
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named)) {
            unlinkat(folderFd, entry->d_name, 0);
        }
        close(fd);
    }
    closedir(listing);
}

// A FIFO, a terminal or the null device, opened for writing without waiting for a reader.
bool openStream(PendingOutput& output, const char* path) {
    const int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failQuietly(output, problemOfError(errno), errno);
    struct stat info {};
    const bool usable = fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || isatty(fd) != 0 || isNullDevice(info));
    if (!usable) {
        close(fd);
        output.problem = OutputProblem::Device;
        return false;
    }
    // From here a full pipe is waited on like any other writer's.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    output.destination = FileHandle{fd};
    output.straightThrough = true;
    output.startsEmpty = true;
    return true;
}

std::string randomHiddenName(const std::string& path) {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::string folder = folderOf(path);
    return folder + "." + path.substr(folder.size()) + kHiddenMark +
           std::to_string(100000000000ull + generator() % 900000000000ull);
}

// A new, empty file beside the output that no other program sees: nameless (O_TMPFILE) where the
// file system allows it, so that a killed run leaves nothing behind; otherwise a hidden name,
// locked at once and checked to be still this run's. Its mode is `mode` less the umask; a file
// that replaces another takes that one's mode afterwards (takeModeAndOwner).
bool makeTemporaryFile(PendingOutput& output, mode_t mode) {
    const std::string folder = folderToOpen(output.path);
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) == 0) {
        const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            output.destination = FileHandle{fd};
            return true;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return failQuietly(output, problemOfError(errno), errno);
        }
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = randomHiddenName(output.path);
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return failQuietly(output, problemOfError(errno), errno);
        struct stat opened {};
        struct stat named {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && stat(name.c_str(), &named) == 0 &&
            sameFile(opened, named)) {
            output.destination = FileHandle{fd};
            output.temporaryPath = name;
            return true;
        }
        close(fd);  // another run took it for a leftover in the moment before the lock
    }
    return fail(output, OutputProblem::Other, EEXIST);
}

// Copies `size` bytes of `from` to the start of `to`, skipping the holes of a sparse file so
// that they stay holes, and leaves `to` positioned at its end.
bool copyContent(int from, int to, off_t size, int& error) {
    std::vector<std::uint8_t> buffer;
    off_t position = 0;
    while (position < size) {
        off_t data = lseek(from, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) data = position;          // no hole information: copy everything
        off_t hole = lseek(from, data, SEEK_HOLE);
        if (hole < 0 || hole > size) hole = size;
        off_t in = data;
        off_t out = data;
        while (in < hole) {
            ssize_t moved = copy_file_range(from, &in, to, &out, static_cast<std::size_t>(hole - in), 0);
            if (moved < 0 && errno == EINTR) continue;
            if (moved < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                // Across file systems or without kernel support: through a buffer instead.
                buffer.resize(1 << 20);
                moved = pread(from, buffer.data(), std::min<std::size_t>(buffer.size(), hole - in), in);
                if (moved > 0) moved = pwrite(to, buffer.data(), static_cast<std::size_t>(moved), out);
                if (moved > 0) {
                    in += moved;
                    out += moved;
                }
            }
            if (moved <= 0) {
                error = moved == 0 ? EIO : errno;
                return false;
            }
        }
        position = hole;
    }
    // The length, trailing hole included.
    if (ftruncate(to, size) != 0 || lseek(to, size, SEEK_SET) != size) {
        error = errno;
        return false;
    }
    return true;
}

// Gives the temporary file the mode and, where this run may (as the owner, or as root), the
// owner of the file it replaces; otherwise the file becomes the runner's, as any rewrite by its
// editor would.
void takeModeAndOwner(int temporary, const struct stat& replaced) {
    fchmod(temporary, replaced.st_mode & 07777);
    [[maybe_unused]] const int ownerKept = fchown(temporary, replaced.st_uid, replaced.st_gid);
    // chown clears the set-user and set-group bits of a file; they were meant to stay.
    if ((replaced.st_mode & (S_ISUID | S_ISGID)) != 0) fchmod(temporary, replaced.st_mode & 07777);
}

// The existing regular file `output.path`, opened and locked against other writers until the
// output is closed (Append: then copied into the temporary file).
enum class Opening : std::uint8_t { Ready, Failed, Replaced };

Opening openExisting(PendingOutput& output, OutputMode mode, LockDeadline deadline) {
    const bool append = mode == OutputMode::Append;
    const int fd = open(output.path.c_str(), (append ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 && !append && errno == EACCES && stat(output.path.c_str(), &opened) == 0) {
        // Replaced, not read: a file this run may not read is replaced all the same, just not put
        // back should a later step fail.
        if (!makeTemporaryFile(output, opened.st_mode & 07777)) return Opening::Failed;
        takeModeAndOwner(descriptorOf(output.destination), opened);
        output.replacesFile = true;
        output.startsEmpty = true;
        return Opening::Ready;
    }
    if (fd < 0) {
        if (errno == ENOENT) return Opening::Replaced;
        failQuietly(output, problemOfError(errno), errno);
        return Opening::Failed;
    }
    struct stat named {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return Opening::Replaced;
    }
    if (!lockBefore(fd, LOCK_EX, deadline)) {
        failQuietly(output, OutputProblem::Held, errno);
        close(fd);
        return Opening::Failed;
    }
    // Another writer may have put a new file in its place while this one waited for the lock;
    // copying the old one would lose that writer's content.
    if (stat(output.path.c_str(), &named) != 0 || !sameFile(named, opened)) {
        close(fd);
        return Opening::Replaced;
    }
    output.original = FileHandle{fd};
    if (!makeTemporaryFile(output, opened.st_mode & 07777)) return Opening::Failed;
    const int temporary = descriptorOf(output.destination);
    int error = 0;
    if (append && !copyContent(fd, temporary, opened.st_size, error)) {
        fail(output, OutputProblem::WriteFailed, error);
        return Opening::Failed;
    }
    takeModeAndOwner(temporary, opened);
    output.replacesFile = true;
    output.startsEmpty = !append || opened.st_size == 0;
    return Opening::Ready;
}

void closeIfOpen(FileHandle& file) {
    if (descriptorOf(file) != kNoFile) close(descriptorOf(file));
    file = FileHandle{kNoFile};
}

// Flushes the folder's entries to disk; the platform's words when that failed, else "".
std::string syncFolderOf(const std::string& path) {
    const int folder = open(folderToOpen(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return std::strerror(errno);
    const bool synced = fsync(folder) == 0;
    const int error = errno;
    close(folder);
    // Some file systems cannot flush a folder at all; their entries are as safe as they get.
    return synced || error == EINVAL || error == EROFS ? std::string() : std::strerror(error);
}

// Gives the nameless temporary file the name `name`, which must not exist yet. Returns the
// error, or 0.
int linkTemporary(const PendingOutput& output, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptorOf(output.destination));
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Puts the flushed temporary file at `output.path`: a new file only where none is (`fresh`),
// otherwise over the one there. Returns the error, or 0.
int placeTemporary(PendingOutput& output, bool fresh) {
    if (fresh && output.temporaryPath.empty()) return linkTemporary(output, output.path);
    int error = 0;
    for (int attempt = 0; output.temporaryPath.empty() && attempt < 100; ++attempt) {
        const std::string name = randomHiddenName(output.path);
        error = linkTemporary(output, name);
        if (error == 0) output.temporaryPath = name;
        if (error != EEXIST) break;
    }
    if (error != 0) return error;
    // A new file must not replace one another program made meanwhile: link() refuses to.
    if (fresh) error = link(output.temporaryPath.c_str(), output.path.c_str()) == 0 ? 0 : errno;
    if (!fresh) error = rename(output.temporaryPath.c_str(), output.path.c_str()) == 0 ? 0 : errno;
    if (error == 0 && fresh) unlink(output.temporaryPath.c_str());
    if (error == 0) output.temporaryPath.clear();
    return error;
}

// A file another program made at `output.path` while this one was written: waits for that
// program's lock on it, held until its whole set of files is in place, and then holds it itself,
// as if the file had been there from the start. Returns the error, or 0.
int lockFileMadeMeanwhile(PendingOutput& output) {
    const LockDeadline deadline = lockDeadlineAfter(output.waitMilliseconds);
    for (int reopen = 0; reopen < kMostReopens; ++reopen) {
        const int fd = open(output.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno;
        if (!lockBefore(fd, LOCK_EX, deadline)) {
            close(fd);
            return EWOULDBLOCK;
        }
        struct stat opened {};
        struct stat named {};
        if (fstat(fd, &opened) == 0 && stat(output.path.c_str(), &named) == 0 && sameFile(opened, named)) {
            output.original = FileHandle{fd};
            output.replacesFile = true;
            return 0;
        }
        close(fd);
    }
    return EWOULDBLOCK;
}

// Whether `output.path` still names the file this output put there.
bool stillOurs(const PendingOutput& output) {
    struct stat ours {};
    struct stat named {};
    return fstat(descriptorOf(output.destination), &ours) == 0 && lstat(output.path.c_str(), &named) == 0 &&
           sameFile(ours, named);
}

// The output of a name `stat` found no file at (`error`): a new file, or the missing end of a
// symbolic link, made whole at the finish; or why it cannot be one.
PendingOutput beginNewFile(const char* path, int error, OutputMode mode) {
    PendingOutput output = unopened();
    output.mode = mode;
    const std::string_view given(path);
    if ((error == ENOENT || error == ENOTDIR) && !given.empty() && given.back() == '/') {
        output.problem = OutputProblem::NameEndsInSlash;
        return output;
    }
    if (error != ENOENT) {
        failQuietly(output, problemOfError(error), error);
        return output;
    }
    output.path = endOfLinks(path);
    output.startsEmpty = true;
    removeLeftovers(folderToOpen(output.path));
    makeTemporaryFile(output, kNewFileMode);
    return output;
}

// The output of a node that is no regular file: a stream, or why it cannot take one.
PendingOutput beginNode(const char* path, const struct stat& info, OutputMode mode) {
    PendingOutput output = unopened();
    output.mode = mode;
    if (S_ISDIR(info.st_mode)) {
        output.problem = OutputProblem::Directory;
        return output;
    }
    output.path = path;
    if (S_ISSOCK(info.st_mode))
        output.problem = OutputProblem::Socket;
    else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
        openStream(output, path);
    else
        output.problem = OutputProblem::Device;
    return output;
}

// beginOutput without the stage: the output as it is opened, or refused. An existing file that
// another writer replaces while this one waits for its lock is opened again.
PendingOutput openOutput(const char* path, OutputMode mode, std::uint32_t waitMilliseconds) {
    const LockDeadline deadline = lockDeadlineAfter(waitMilliseconds);
    for (int reopen = 0; reopen < kMostReopens; ++reopen) {
        struct stat info {};
        if (stat(path, &info) != 0) return beginNewFile(path, errno, mode);
        if (!S_ISREG(info.st_mode)) return beginNode(path, info, mode);
        PendingOutput output = unopened();
        output.mode = mode;
        char resolved[PATH_MAX];
        output.path = realpath(path, resolved) != nullptr ? std::string(resolved) : std::string(path);
        removeLeftovers(folderToOpen(output.path));
        const Opening opening = openExisting(output, mode, deadline);
        if (opening != Opening::Ready) abandonOutput(output);
        if (opening != Opening::Replaced) return output;
    }
    PendingOutput output = unopened();
    output.problem = OutputProblem::Held;
    return output;
}

}  // namespace

std::optional<FileIdentity> identityOf(FileHandle file) {
    struct stat info {};
    if (fstat(descriptorOf(file), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> identityOfPath(const char* path) {
    struct stat info {};
    if (stat(path, &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

PendingOutput beginOutput(const char* path, OutputMode mode, std::uint32_t waitMilliseconds) {
    ignoreSizeLimitSignal();
    return begunOutput(openOutput(path, mode, waitMilliseconds), waitMilliseconds);
}

PendingOutput standardOutputStream() {
    ignoreSizeLimitSignal();
    return streamOutput(FileHandle{STDOUT_FILENO}, FileHandle{kNoFile});
}

bool writeOutput(PendingOutput& output, const std::uint8_t* bytes, std::size_t count) {
    assert(output.stage == OutputStage::Writing);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t put = write(descriptorOf(output.destination), bytes + written, count - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return fail(output, OutputProblem::WriteFailed, put == 0 ? EIO : errno);
        written += static_cast<std::size_t>(put);
    }
    return true;
}

OutputEnd finishOutput(PendingOutput& output) {
    assert(output.stage == OutputStage::Writing && outputStageHolds(output));
    if (output.straightThrough) {
        if (output.closeDestination) closeIfOpen(output.destination);
        output.stage = OutputStage::Finished;
        return OutputEnd::Done;
    }
    if (fsync(descriptorOf(output.destination)) != 0) {
        fail(output, OutputProblem::WriteFailed, errno);
        abandonOutput(output);
        return OutputEnd::Failed;
    }
    const bool fresh = !output.replacesFile;
    int error = placeTemporary(output, fresh);
    // A file another program made meanwhile: appended to, it must be read first; replaced, it is
    // replaced as one that was there from the start, under its lock.
    if (fresh && error == EEXIST && output.mode == OutputMode::Replace) {
        error = lockFileMadeMeanwhile(output);
        if (error == 0) error = placeTemporary(output, false);
    }
    if (error != 0) {
        const bool held = error == EEXIST || error == EWOULDBLOCK;
        fail(output, held ? OutputProblem::Held : OutputProblem::PlaceFailed, error);
        abandonOutput(output);
        return fresh && error == EEXIST && output.mode == OutputMode::Append ? OutputEnd::TryAgain : OutputEnd::Failed;
    }
    // The new name, too, must survive a power cut.
    output.folderNotFlushed = syncFolderOf(output.path);
    output.stage = OutputStage::Finished;
    assert(outputStageHolds(output));
    return OutputEnd::Done;
}

bool undoFinishedOutput(PendingOutput& output) {
    assert(output.stage == OutputStage::Finished);
    if (output.straightThrough || !stillOurs(output)) return false;
    const int old = descriptorOf(output.original);
    if (old == kNoFile) return !output.replacesFile && unlink(output.path.c_str()) == 0;
    struct stat replaced {};
    if (fstat(old, &replaced) != 0) return false;
    PendingOutput back = unopened();
    back.path = output.path;
    int error = 0;
    const bool copied = makeTemporaryFile(back, replaced.st_mode & 07777) &&
                        copyContent(old, descriptorOf(back.destination), replaced.st_size, error);
    if (copied) takeModeAndOwner(descriptorOf(back.destination), replaced);
    const bool putBack = copied && fsync(descriptorOf(back.destination)) == 0 && placeTemporary(back, false) == 0;
    if (putBack) syncFolderOf(back.path);
    abandonOutput(back);
    return putBack;
}

void abandonOutput(PendingOutput& output) {
    if (!output.temporaryPath.empty()) unlink(output.temporaryPath.c_str());
    output.temporaryPath.clear();
    if (output.closeDestination) closeIfOpen(output.destination);
    closeIfOpen(output.original);
    output.stage = OutputStage::Closed;
    assert(outputStageHolds(output));
}
