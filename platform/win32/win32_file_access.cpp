// The viewer's file operations on Win32: the HANDLE is kept in FileHandle.value, and share mode 0
// makes every open exclusive, so no other program changes a font or CHR.ASM while it is open.

#include "core/file_access.h"

#include <windows.h>

namespace {

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

FileHandle fileHandleOf(HANDLE handle) { return FileHandle{reinterpret_cast<std::intptr_t>(handle)}; }

// Positions the file `offset` bytes from `origin`. The high part is passed as 0 so that offsets
// of 2 GiB and more count as unsigned rather than as a refused negative move.
void moveTo(FileHandle file, std::uint32_t offset, DWORD origin) {
    LONG high = 0;
    SetFilePointer(handleOf(file), static_cast<LONG>(offset), &high, origin);
}

}  // namespace

bool isOpen(FileHandle file) { return handleOf(file) != INVALID_HANDLE_VALUE; }

FileHandle openExistingForExclusiveRead(const char* path) {
    return fileHandleOf(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle openOrCreateForExclusiveWrite(const char* path) {
    return fileHandleOf(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// GetFileSize gives INVALID_FILE_SIZE (0xFFFFFFFF) when the size cannot be told.
std::uint32_t fileSize(FileHandle file) { return GetFileSize(handleOf(file), nullptr); }

void seekTo(FileHandle file, std::uint32_t offset) { moveTo(file, offset, FILE_BEGIN); }

void seekToEnd(FileHandle file) { SetFilePointer(handleOf(file), 0, nullptr, FILE_END); }

std::uint32_t readBytes(FileHandle file, std::uint8_t* destination, std::uint32_t count) {
    DWORD got = 0;
    if (!ReadFile(handleOf(file), destination, count, &got, nullptr)) return 0;
    return got;
}

std::uint32_t writeBytes(FileHandle file, const std::uint8_t* source, std::uint32_t count) {
    DWORD put = 0;
    if (!WriteFile(handleOf(file), source, count, &put, nullptr)) return 0;
    return put;
}

bool truncateTo(FileHandle file, std::uint32_t length) {
    moveTo(file, length, FILE_BEGIN);
    return SetEndOfFile(handleOf(file)) != FALSE;
}

void closeFile(FileHandle file) { CloseHandle(handleOf(file)); }
