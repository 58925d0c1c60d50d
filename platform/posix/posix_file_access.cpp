// POSIX binding of the file operations. Exclusivity comes from flock(), so a second copy of the
// tool on the same machine cannot open the fonts or CHR.ASM while the first one holds them.

#include "core/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::intptr_t kNoFile = -1;

int descriptorOf(FileHandle file) { return static_cast<int>(file.value); }

// Takes the exclusive lock, or closes the descriptor and reports that the file is not usable.
FileHandle lockedOrNothing(int fd) {
    if (fd < 0) return FileHandle{kNoFile};
    struct stat info {};
    // Win32 refuses to open a directory as a file; do the same rather than read garbage sizes.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return FileHandle{kNoFile};
    }
    return FileHandle{fd};
}

}  // namespace

bool isOpen(FileHandle file) { return file.value != kNoFile; }

FileHandle openExistingForExclusiveRead(const char* path) { return lockedOrNothing(open(path, O_RDONLY | O_CLOEXEC)); }

FileHandle openOrCreateForExclusiveWrite(const char* path) {
    return lockedOrNothing(open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

std::uint32_t fileSize(FileHandle file) {
    struct stat info {};
    if (fstat(descriptorOf(file), &info) != 0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(info.st_size);  // low 32 bits, as the Win32 call gives them
}

void seekTo(FileHandle file, std::uint32_t offset) { lseek(descriptorOf(file), static_cast<off_t>(offset), SEEK_SET); }

void seekToEnd(FileHandle file) { lseek(descriptorOf(file), 0, SEEK_END); }

std::uint32_t readBytes(FileHandle file, std::uint8_t* destination, std::uint32_t count) {
    std::uint32_t total = 0;
    while (total < count) {
        ssize_t got = read(descriptorOf(file), destination + total, count - total);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::uint32_t>(got);
    }
    return total;
}

std::uint32_t writeBytes(FileHandle file, const std::uint8_t* source, std::uint32_t count) {
    std::uint32_t total = 0;
    while (total < count) {
        ssize_t put = write(descriptorOf(file), source + total, count - total);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        total += static_cast<std::uint32_t>(put);
    }
    return total;
}

bool truncateTo(FileHandle file, std::uint32_t length) {
    return ftruncate(descriptorOf(file), static_cast<off_t>(length)) == 0;
}

void closeFile(FileHandle file) { close(descriptorOf(file)); }
