#pragma once
// Taking an flock with a deadline, for the POSIX file bindings: the viewer's opens and appends
// and the output routine's append wait for another program's lock the same way.

#include <sys/file.h>
#include <time.h>

#include <cerrno>
#include <chrono>

using LockDeadline = std::chrono::steady_clock::time_point;

// The moment `milliseconds` from now.
inline LockDeadline lockDeadlineAfter(std::uint32_t milliseconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// True once `deadline` has come.
inline bool lockDeadlinePassed(LockDeadline deadline) { return std::chrono::steady_clock::now() >= deadline; }

// Takes flock `operation` (LOCK_SH or LOCK_EX) on `fd`, trying again every 10 ms until `deadline`:
// another program holds a lock only for as long as its write takes. Returns whether it is had.
inline bool lockBefore(int fd, int operation, LockDeadline deadline) {
    for (;;) {
        if (flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (lockDeadlinePassed(deadline)) return false;
        timespec pause{0, 10 * 1000000L};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }
}
