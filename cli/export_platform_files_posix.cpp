// POSIX side of the exporter's output: the new content is written to a temporary file in the
// target's folder, flushed with fsync and renamed over the target, so a run stopped at any point
// (SIGKILL, a size limit, a power cut) leaves the old file or the whole new one. Exporters take
// turns through an flock on the target, the same lock the dialog's in-place append takes.

#include "cli/export_platform_files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kNoFile = -1;
constexpr std::uint8_t kMostLinkHops = 40;
// A run that keeps finding its file replaced by others gives up rather than loop for ever.
constexpr int kMostReopens = 1000;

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
        case ENOTDIR:
            return OutputProblem::MissingFolder;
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

void pauseMilliseconds(long milliseconds) {
    timespec pause{0, milliseconds * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

bool lockBefore(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pauseMilliseconds(10);
    }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isNullDevice(const struct stat& info) {
    struct stat null {};
    return S_ISCHR(info.st_mode) && stat("/dev/null", &null) == 0 && null.st_rdev == info.st_rdev;
}

// A FIFO, a terminal or the null device, opened for writing without waiting for a reader.
bool openStream(PendingOutput& output, const char* path) {
    const int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(output, problemOfError(errno), errno);
    struct stat info {};
    const bool usable = fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || isatty(fd) != 0 || isNullDevice(info));
    if (!usable) {
        close(fd);
        output.problem = OutputProblem::UnsupportedKind;
        return false;
    }
    // From here a full pipe is waited on like any other writer's.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    output.destination = FileHandle{fd};
    output.straightThrough = true;
    output.startsEmpty = true;
    return true;
}

// A new, empty file beside the output that no other program sees: nameless (O_TMPFILE) where the
// file system allows it, so that a killed run leaves nothing behind; otherwise a hidden name.
bool makeTemporaryFile(PendingOutput& output, mode_t mode) {
    const std::string folder = folderToOpen(output.path);
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) == 0) {
        const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) {
            output.destination = FileHandle{fd};
            return true;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return fail(output, problemOfError(errno), errno);
        }
    }
#endif
    std::string name =
        folderOf(output.path) + "." + output.path.substr(folderOf(output.path).size()) + ".karunel-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(output, problemOfError(errno), errno);
    fchmod(fd, mode);
    output.destination = FileHandle{fd};
    output.temporaryPath = name;
    return true;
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

// The existing regular file `output.path`, locked and copied into the temporary file.
enum class Opening : std::uint8_t { Ready, Failed, Replaced };

Opening openExisting(PendingOutput& output, std::chrono::steady_clock::time_point deadline) {
    const int fd = open(output.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Opening::Replaced;
        fail(output, problemOfError(errno), errno);
        return Opening::Failed;
    }
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return Opening::Replaced;
    }
    if (!lockBefore(fd, deadline)) {
        fail(output, OutputProblem::Held, errno);
        close(fd);
        return Opening::Failed;
    }
    // Another exporter may have put a new file in its place while this one waited for the lock;
    // copying the old one would lose that exporter's records.
    if (stat(output.path.c_str(), &named) != 0 || !sameFile(named, opened)) {
        close(fd);
        return Opening::Replaced;
    }
    output.original = FileHandle{fd};
    if (!makeTemporaryFile(output, opened.st_mode & 07777)) return Opening::Failed;
    const int temporary = descriptorOf(output.destination);
    int error = 0;
    if (!copyContent(fd, temporary, opened.st_size, error)) {
        fail(output, OutputProblem::WriteFailed, error);
        return Opening::Failed;
    }
    fchmod(temporary, opened.st_mode & 07777);
    // Keeps the owner where the exporter may (as the owner, or as root); otherwise the file
    // becomes the runner's, as any rewrite by its editor would.
    [[maybe_unused]] const int ownerKept = fchown(temporary, opened.st_uid, opened.st_gid);
    output.startsEmpty = opened.st_size == 0;
    return Opening::Ready;
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

void closeIfOpen(FileHandle& file) {
    if (descriptorOf(file) != kNoFile) close(descriptorOf(file));
    file = FileHandle{kNoFile};
}

void syncFolderOf(const std::string& path) {
    const int folder = open(folderToOpen(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

std::string randomHiddenName(const std::string& path) {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::string folder = folderOf(path);
    return folder + "." + path.substr(folder.size()) + ".karunel-" + std::to_string(generator() % 1000000000000ull);
}

// Gives the nameless temporary file a name, or links it straight to `name` when `name` is the
// output itself (which must not exist yet). Returns the error, or 0.
int linkTemporary(const PendingOutput& output, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptorOf(output.destination));
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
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

PendingOutput beginOutput(const char* path, std::uint32_t waitMilliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (int reopen = 0; reopen < kMostReopens; ++reopen) {
        PendingOutput output = unopened();
        struct stat info {};
        if (stat(path, &info) != 0) {
            if (errno != ENOENT) {
                fail(output, problemOfError(errno), errno);
                return output;
            }
            // A new file, or the missing end of a symbolic link: made whole at the finish.
            output.path = endOfLinks(path);
            output.startsEmpty = true;
            makeTemporaryFile(output, newFileMode());
            return output;
        }
        if (S_ISDIR(info.st_mode)) {
            output.problem = OutputProblem::Directory;
            return output;
        }
        if (!S_ISREG(info.st_mode)) {
            output.path = path;
            if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
                openStream(output, path);
            else
                output.problem = OutputProblem::UnsupportedKind;
            return output;
        }
        char resolved[PATH_MAX];
        output.path = realpath(path, resolved) != nullptr ? std::string(resolved) : std::string(path);
        switch (openExisting(output, deadline)) {
            case Opening::Ready:
                return output;
            case Opening::Failed:
                abandonOutput(output);
                return output;
            case Opening::Replaced:
                abandonOutput(output);
                continue;
        }
    }
    PendingOutput output = unopened();
    output.problem = OutputProblem::Held;
    return output;
}

PendingOutput standardOutputStream() {
    PendingOutput output = unopened();
    output.destination = FileHandle{STDOUT_FILENO};
    output.straightThrough = true;
    output.closeDestination = false;
    output.startsEmpty = true;
    return output;
}

bool writeOutput(PendingOutput& output, const std::uint8_t* bytes, std::size_t count) {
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
    if (output.straightThrough) {
        if (output.closeDestination) closeIfOpen(output.destination);
        return OutputEnd::Done;
    }
    if (fsync(descriptorOf(output.destination)) != 0) {
        fail(output, OutputProblem::WriteFailed, errno);
        abandonOutput(output);
        return OutputEnd::Failed;
    }
    const bool fresh = descriptorOf(output.original) == kNoFile;
    int error = 0;
    if (fresh && output.temporaryPath.empty()) {
        error = linkTemporary(output, output.path);
    } else {
        for (int attempt = 0; output.temporaryPath.empty() && attempt < 100; ++attempt) {
            const std::string name = randomHiddenName(output.path);
            error = linkTemporary(output, name);
            if (error == 0) output.temporaryPath = name;
            if (error != EEXIST) break;
        }
        // A new file must not replace one another program made meanwhile: link() refuses to.
        if (error == 0 && fresh) error = link(output.temporaryPath.c_str(), output.path.c_str()) == 0 ? 0 : errno;
        if (error == 0 && !fresh) error = rename(output.temporaryPath.c_str(), output.path.c_str()) == 0 ? 0 : errno;
        if (error == 0 && fresh) unlink(output.temporaryPath.c_str());
        if (error == 0) output.temporaryPath.clear();
    }
    if (error != 0) {
        fail(output, problemOfError(error), error);
        abandonOutput(output);
        return fresh && error == EEXIST ? OutputEnd::TryAgain : OutputEnd::Failed;
    }
    // The new name, too, must survive a power cut.
    syncFolderOf(output.path);
    abandonOutput(output);
    return OutputEnd::Done;
}

void abandonOutput(PendingOutput& output) {
    if (!output.temporaryPath.empty()) unlink(output.temporaryPath.c_str());
    output.temporaryPath.clear();
    if (output.closeDestination) closeIfOpen(output.destination);
    closeIfOpen(output.original);
}
