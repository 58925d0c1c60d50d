// Faults put between a program and the system, loaded with LD_PRELOAD, so the tests can show
// what the real programs do when a step of writing a file fails or the run dies in it:
//   KARUNEL_FAIL_RENAME_TO=SUFFIX  rename() onto a path ending in SUFFIX fails with EIO;
//   KARUNEL_KILL_IN=fsync|rename|umask  the process is killed by SIGKILL in its first call of that
//                                  kind;
//   KARUNEL_FAIL_FOLDER_FSYNC=1    fsync() of a folder fails with EIO;
//   KARUNEL_FULL_AFTER=BYTES       the file system is full once the process has written BYTES to
//                                  files (not to standard input, output or error): write() and
//                                  pwrite() fail with ENOSPC from there on.
// Every other call goes through to the C library unchanged.

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool endsWith(const char* text, const char* suffix) {
    const std::size_t length = std::strlen(text);
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

void killIfAsked(const char* call) {
    const char* when = std::getenv("KARUNEL_KILL_IN");
    if (when != nullptr && std::strcmp(when, call) == 0) kill(getpid(), SIGKILL);
}

// True when a write of `count` bytes to `fd` finds the file system full; counts what fits.
bool fileSystemFull(int fd, std::size_t count) {
    static const char* const limitText = std::getenv("KARUNEL_FULL_AFTER");
    static std::size_t written = 0;
    if (limitText == nullptr || fd <= STDERR_FILENO) return false;
    const auto limit = static_cast<std::size_t>(std::strtoull(limitText, nullptr, 10));
    if (written + count > limit) return true;
    written += count;
    return false;
}

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    killIfAsked("rename");
    const char* failing = std::getenv("KARUNEL_FAIL_RENAME_TO");
    if (failing != nullptr && endsWith(to, failing)) {
        errno = EIO;
        return -1;
    }
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" mode_t umask(mode_t mask) {
    killIfAsked("umask");
    static const auto real = next<mode_t (*)(mode_t)>("umask");
    return real(mask);
}

extern "C" int fsync(int fd) {
    killIfAsked("fsync");
    struct stat info {};
    if (std::getenv("KARUNEL_FAIL_FOLDER_FSYNC") != nullptr && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" ssize_t write(int fd, const void* bytes, std::size_t count) {
    if (fileSystemFull(fd, count)) {
        errno = ENOSPC;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, std::size_t)>("write");
    return real(fd, bytes, count);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
    if (fileSystemFull(fd, count)) {
        errno = ENOSPC;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
    return real(fd, bytes, count, offset);
}
