#pragma once
// Waiting for a file that another program holds, shared by the Win32 file bindings. Waits are
// Sleep and the tick count, nothing of the C++ runtime's, so karunel.exe stays small.

#include <windows.h>

// True when an open failed because another program has the file open without sharing it with us, or
// holds a lock on it: the errors worth waiting out.
inline bool isHeldError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Calls `open` (any call that returns a HANDLE and sets the last error, as CreateFile does) again every
// 10 ms while the file is held, until it opens, fails for another reason, or the tick count reaches
// `deadline`. Returns what the last call returned; on failure GetLastError tells why.
template <typename Open>
HANDLE openBefore(ULONGLONG deadline, Open open) {
    for (;;) {
        HANDLE handle = open();
        if (handle != INVALID_HANDLE_VALUE) return handle;
        const DWORD error = GetLastError();
        if (!isHeldError(error) || GetTickCount64() >= deadline) {
            SetLastError(error);
            return handle;
        }
        Sleep(10);
    }
}
