// The viewer's file operations on Win32: the HANDLE is kept in FileHandle.value, and share mode 0
// makes an open exclusive, so no other program changes a font or CHR.ASM while it is open. A
// reader shares the file with other readers and with whoever replaces it by rename. Waits are
// Sleep and the tick count, nothing of the C++ runtime's. Sizes and positions go through the
// 64-bit calls (GetFileSizeEx, SetFilePointerEx).

#include "core/file_access.h"
#include "platform/win32/win32_held_open.h"
#include "platform/win32/win32_wide_path.h"

#include <windows.h>

#include <algorithm>

namespace {

// The program's own names (Asc16, chs16, CHR.ASM) are ASCII and go through the byte-string call
// as they always have; any other path is UTF-8 (the exporter's command line, the program's own
// folder), which only the wide call takes whole.
HANDLE createFile(const char* path, DWORD access, DWORD share, DWORD disposition) {
    if (isAscii(path)) return CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return CreateFileW(WidePath(path).text(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// createFile, tried again while another opener stands in the way, for up to `waitMilliseconds`.
HANDLE createFileWithin(const char* path, DWORD access, DWORD share, DWORD disposition,
                        std::uint32_t waitMilliseconds) {
    return openBefore(GetTickCount64() + waitMilliseconds,
                      [&] { return createFile(path, access, share, disposition); });
}

DWORD fileAttributes(const char* path) {
    return isAscii(path) ? GetFileAttributesA(path) : GetFileAttributesW(WidePath(path).text());
}

// Longest single ReadFile or WriteFile: their counts are 32-bit.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

FileHandle fileHandleOf(HANDLE handle) { return FileHandle{reinterpret_cast<std::intptr_t>(handle)}; }

void moveTo(FileHandle file, std::uint64_t offset, DWORD origin) {
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    SetFilePointerEx(handleOf(file), distance, nullptr, origin);
}

OpenProblem problemOfError(DWORD error, const char* path) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return OpenProblem::Missing;
        case ERROR_ACCESS_DENIED: {
            // Windows answers "access denied" for a folder opened as a file.
            const DWORD attributes = fileAttributes(path);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return OpenProblem::Directory;
            return OpenProblem::NoPermission;
        }
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return OpenProblem::Held;
        default:
            return OpenProblem::Other;
    }
}

}  // namespace

bool isOpen(FileHandle file) { return handleOf(file) != INVALID_HANDLE_VALUE; }

OpenedFile openExistingForReading(const char* path, ReadSharing sharing, std::uint32_t waitMilliseconds) {
    const DWORD share = sharing == ReadSharing::Exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_DELETE;
    HANDLE handle = createFileWithin(path, GENERIC_READ, share, OPEN_EXISTING, waitMilliseconds);
    if (handle == INVALID_HANDLE_VALUE)
        return OpenedFile{fileHandleOf(INVALID_HANDLE_VALUE), problemOfError(GetLastError(), path)};
    // A pipe or a device (CON, NUL, COM1) is not a font.
    if (GetFileType(handle) == FILE_TYPE_DISK) return OpenedFile{fileHandleOf(handle), OpenProblem::None};
    CloseHandle(handle);
    return OpenedFile{fileHandleOf(INVALID_HANDLE_VALUE), OpenProblem::NotRegularFile};
}

// Share mode 0 also keeps anybody from renaming another file over this one while it is open, so
// the path names the open file for as long as it stays open.
FileHandle openOrCreateForExclusiveWrite(const char* path, std::uint32_t waitMilliseconds, bool& created) {
    HANDLE handle = createFileWithin(path, GENERIC_WRITE, 0, OPEN_ALWAYS, waitMilliseconds);
    created = handle != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return fileHandleOf(INVALID_HANDLE_VALUE);
    }
    return fileHandleOf(handle);
}

bool pathExists(const char* path) { return fileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool removeFile(const char* path) {
    const BOOL removed = isAscii(path) ? DeleteFileA(path) : DeleteFileW(WidePath(path).text());
    return removed != FALSE || GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::uint64_t fileSize(FileHandle file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(file), &size)) return kUnknownFileSize;
    return static_cast<std::uint64_t>(size.QuadPart);
}

void seekTo(FileHandle file, std::uint64_t offset) { moveTo(file, offset, FILE_BEGIN); }

void seekToEnd(FileHandle file) { moveTo(file, 0, FILE_END); }

std::size_t readBytes(FileHandle file, std::uint8_t* destination, std::size_t count, bool* failed) {
    std::size_t total = 0;
    if (failed != nullptr) *failed = false;
    while (total < count) {
        DWORD got = 0;
        const auto chunk = static_cast<DWORD>(std::min(count - total, kLargestTransfer));
        if (!ReadFile(handleOf(file), destination + total, chunk, &got, nullptr)) {
            if (failed != nullptr) *failed = true;
            break;
        }
        if (got == 0) break;
        total += got;
    }
    return total;
}

std::size_t writeBytes(FileHandle file, const std::uint8_t* source, std::size_t count) {
    std::size_t total = 0;
    while (total < count) {
        DWORD put = 0;
        const auto chunk = static_cast<DWORD>(std::min(count - total, kLargestTransfer));
        if (!WriteFile(handleOf(file), source + total, chunk, &put, nullptr) || put == 0) break;
        total += put;
    }
    return total;
}

bool truncateTo(FileHandle file, std::uint64_t length) {
    moveTo(file, length, FILE_BEGIN);
    return SetEndOfFile(handleOf(file)) != FALSE;
}

void closeFile(FileHandle file) { CloseHandle(handleOf(file)); }
