#pragma once
// The few file operations the viewer needs, bound to the platform at link time:
// POSIX in posix_file_access.cpp, Win32 in shell/win32_file_access.cpp.

#include <cstdint>

// An open file, or none. The value is the platform's own handle (a descriptor, a HANDLE).
struct FileHandle {
    std::intptr_t value;
};

// True when `file` refers to an open file.
bool isOpen(FileHandle file);

// Opens an existing regular file for reading that nobody else may open meanwhile.
// Returns a handle that is not open when the file is missing, not a file, or held by another opener.
FileHandle openExistingForExclusiveRead(const char* path);

// Opens `path` for writing, creating it when missing and keeping its content, shared with nobody.
// Returns a handle that is not open when that is impossible.
FileHandle openOrCreateForExclusiveWrite(const char* path);

// The low 32 bits of the file's size; 0xFFFFFFFF when the size cannot be told.
std::uint32_t fileSize(FileHandle file);

// Moves the file position to `offset` bytes from the start.
void seekTo(FileHandle file, std::uint32_t offset);

// Moves the file position to the end of the file.
void seekToEnd(FileHandle file);

// Reads up to `count` bytes at the file position into `destination`. Returns how many were read.
std::uint32_t readBytes(FileHandle file, std::uint8_t* destination, std::uint32_t count);

// Writes `count` bytes at the file position. Returns how many were written.
std::uint32_t writeBytes(FileHandle file, const std::uint8_t* source, std::uint32_t count);

// Cuts or extends the file to `length` bytes. Returns false when the platform refused.
bool truncateTo(FileHandle file, std::uint32_t length);

// Closes the file; the handle must not be used afterwards.
void closeFile(FileHandle file);
