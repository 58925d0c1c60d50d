// Windows binding of writing an output file: the new content is written to a temporary file in
// the target's folder, flushed with FlushFileBuffers and moved over the target with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), so a run stopped at any point
// leaves the old file or the whole new one. Writers take turns through a named mutex per target
// (the system lets go of it when a run dies), held until the output is closed so that a set of
// files is one unit to the others; the target itself is held with share mode 0
// meanwhile, which keeps the dialog's own append out as well. The temporary file is held open
// with share mode 0 by its writer, so a later run that can delete one knows its writer is gone.

#include <windows.h>

#include <algorithm>
#include <cassert>
#include <cwctype>
#include <string_view>
#include <vector>

#include "core/output_file.h"
#include "platform/win32/win32_held_open.h"
#include "platform/win32/win32_wide_path.h"

// What this binding keeps beside an output.
struct OutputBindingState {
    HANDLE guard = nullptr;             // a mutex that keeps other writers out until the output is closed
    std::uint64_t originalVersion = 0;  // the file's size and write time when it was copied
    std::wstring replacedKept;          // after a finish: a hidden second name of the replaced file
};

namespace {

constexpr DWORD kPieceBytes = 1 << 20;

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

FileHandle fileHandleOf(HANDLE handle) { return FileHandle{reinterpret_cast<std::intptr_t>(handle)}; }

FileHandle noFile() { return fileHandleOf(INVALID_HANDLE_VALUE); }

std::wstring wideFromUtf8(const std::string& text) { return WidePath(text.c_str()).text(); }

std::string utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

// The system's own words for `error`, without the trailing line break.
std::string errorText(DWORD error) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == '.')) words.pop_back();
    return words.empty() ? "error " + std::to_string(error) : words;
}

bool fail(PendingOutput& output, OutputProblem problem, DWORD error) {
    output.problem = problem;
    output.detail = errorText(error);
    return false;
}

OutputProblem problemOfError(DWORD error, const std::wstring& path) {
    switch (error) {
        case ERROR_PATH_NOT_FOUND:
            return OutputProblem::MissingFolder;
        case ERROR_INVALID_NAME:
            return !path.empty() && (path.back() == L'\\' || path.back() == L'/') ? OutputProblem::NameEndsInSlash
                                                                                  : OutputProblem::MissingFolder;
        case ERROR_ACCESS_DENIED: {
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return OutputProblem::Directory;
            return OutputProblem::NoPermission;
        }
        case ERROR_WRITE_PROTECT:
            return OutputProblem::NoPermission;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return OutputProblem::Held;
        default:
            return OutputProblem::Other;
    }
}

std::uint64_t versionOf(std::uint64_t size, FILETIME written) {
    return size * 1000003u ^ ((std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime);
}

// The size and write time of the file at `path` as one number; 0 when it cannot be told.
std::uint64_t versionAt(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return versionOf((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, data.ftLastWriteTime);
}

std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::wstring fullPathOf(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written);
    return full;
}

std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// A mutex named after the target, the same for every exporter that names the file the same way.
HANDLE targetMutex(const std::wstring& fullPath) {
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : fullPath) {
        hash ^= static_cast<std::uint64_t>(std::towlower(static_cast<wint_t>(c)));
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    wsprintfW(name, L"Local\\karunel-export-%08lx%08lx", static_cast<unsigned long>(hash >> 32),
              static_cast<unsigned long>(hash & 0xFFFFFFFFu));
    return CreateMutexW(nullptr, FALSE, name);
}

void closeIfOpen(FileHandle& file) {
    if (handleOf(file) != INVALID_HANDLE_VALUE) CloseHandle(handleOf(file));
    file = noFile();
}

void releaseGuard(PendingOutput& output) {
    if (!output.binding || output.binding->guard == nullptr) return;
    ReleaseMutex(output.binding->guard);
    CloseHandle(output.binding->guard);
    output.binding->guard = nullptr;
}

// Copies the whole of `from` into `to` from their starts; leaves `to` at its end.
bool copyContent(HANDLE from, HANDLE to, DWORD& error) {
    std::vector<std::uint8_t> buffer(kPieceBytes);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer.data(), kPieceBytes, &got, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (got == 0) return true;
        DWORD put = 0;
        if (!WriteFile(to, buffer.data(), got, &put, nullptr) || put != got) {
            error = GetLastError();
            return false;
        }
    }
}

// Opens `path` for writing as a stream (the console, NUL, a pipe), or says why not.
bool openStream(PendingOutput& output, HANDLE handle) {
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
        CloseHandle(handle);
        output.problem = OutputProblem::Device;
        return false;
    }
    output.destination = fileHandleOf(handle);
    output.straightThrough = true;
    output.startsEmpty = true;
    return true;
}

// Whether `name` is a temporary file's name as makeTemporaryFile gives it:
// ".NAME.karunel-" then the process and a count, digits joined by "-".
bool isOurTemporaryName(std::wstring_view name) {
    constexpr std::wstring_view mark = L".karunel-";
    const std::size_t at = name.rfind(mark);
    if (name.size() < 2 || name.front() != L'.' || at == std::wstring_view::npos || at == 0) return false;
    const std::wstring_view tail = name.substr(at + mark.size());
    return !tail.empty() &&
           std::all_of(tail.begin(), tail.end(), [](wchar_t c) { return c == L'-' || (c >= L'0' && c <= L'9'); });
}

// Deletes the temporary files that killed runs left in `folder`. A live writer's stays: it is
// open without sharing, so it cannot be deleted.
void removeLeftovers(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L".*.karunel-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && isOurTemporaryName(found.cFileName))
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A hidden name beside `fullPath` of the kind isOurTemporaryName knows, the `attempt`th try.
std::wstring hiddenNameBeside(const std::wstring& fullPath, DWORD attempt) {
    const std::wstring folder = folderOf(fullPath);
    return folder + L"." + fullPath.substr(folder.size()) + L".karunel-" + std::to_wstring(GetCurrentProcessId()) +
           L"-" + std::to_wstring(GetTickCount64() + attempt);
}

// Gives the file at `target`, about to be replaced, a hidden second name (a hard link, which
// copies nothing), so that undoFinishedOutput can move it back. Where the file system has no
// hard links there is none, and an undo says it could not.
void keepReplacedFile(PendingOutput& output, const std::wstring& target) {
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = hiddenNameBeside(target, attempt);
        if (CreateHardLinkW(name.c_str(), target.c_str(), nullptr)) {
            output.binding->replacedKept = name;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return;
    }
}

bool makeTemporaryFile(PendingOutput& output, const std::wstring& fullPath) {
    const std::wstring folder = folderOf(fullPath);
    removeLeftovers(folder);
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = hiddenNameBeside(fullPath, attempt);
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            output.destination = fileHandleOf(handle);
            output.temporaryPath = utf8FromWide(name);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return fail(output, problemOfError(error, folder), error);
        }
    }
    return fail(output, OutputProblem::Other, ERROR_FILE_EXISTS);
}

// Waits up to `waitMilliseconds` for the mutex of the target `full` and keeps it in the output.
// False, with the output refused as held, when another writer kept it that long.
bool takeTargetMutex(PendingOutput& output, const std::wstring& full, std::uint32_t waitMilliseconds) {
    HANDLE mutex = targetMutex(full);
    if (mutex == nullptr) return true;
    const DWORD waited = WaitForSingleObject(mutex, waitMilliseconds);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        output.problem = OutputProblem::Held;
        return false;
    }
    output.binding->guard = mutex;
    return true;
}

// The target `wide` opened without sharing, once other openers let it go; not open for a file
// that is not there yet, and then also with the output refused when it cannot be one.
HANDLE openTarget(PendingOutput& output, const std::wstring& wide, ULONGLONG deadline) {
    HANDLE target = openBefore(deadline, [&] {
        return CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    });
    DWORD error = GetLastError();
    const bool endsInSlash = !wide.empty() && (wide.back() == L'\\' || wide.back() == L'/');
    if (target == INVALID_HANDLE_VALUE && error == ERROR_FILE_NOT_FOUND && endsInSlash) error = ERROR_INVALID_NAME;
    if (target == INVALID_HANDLE_VALUE && error != ERROR_FILE_NOT_FOUND)
        fail(output, problemOfError(error, wide), error);
    return target;
}

// Notes what the output replaces, the open `target`: its version and, for an append, its content
// in the temporary file.
void beginReplacing(PendingOutput& output, HANDLE target, OutputMode mode) {
    output.replacesFile = true;
    LARGE_INTEGER size{};
    GetFileSizeEx(target, &size);
    output.startsEmpty = mode == OutputMode::Replace || size.QuadPart == 0;
    FILETIME written{};
    GetFileTime(target, nullptr, nullptr, &written);
    output.binding->originalVersion = versionOf(static_cast<std::uint64_t>(size.QuadPart), written);
    DWORD error = 0;
    if (mode == OutputMode::Append && !copyContent(target, handleOf(output.destination), error)) {
        fail(output, OutputProblem::WriteFailed, error);
        abandonOutput(output);
    }
}

// beginOutput without the stage: the output as it is opened, or refused.
PendingOutput openOutput(const char* path, OutputMode mode, std::uint32_t waitMilliseconds) {
    PendingOutput output;
    output.destination = noFile();
    output.original = noFile();
    output.binding = std::make_shared<OutputBindingState>();
    output.mode = mode;
    const ULONGLONG deadline = GetTickCount64() + waitMilliseconds;
    const std::wstring wide = wideFromUtf8(path);
    const std::wstring full = fullPathOf(wide);
    output.path = utf8FromWide(full);
    if (!takeTargetMutex(output, full, waitMilliseconds)) return output;
    HANDLE target = openTarget(output, wide, deadline);
    if (output.problem != OutputProblem::None ||
        (target != INVALID_HANDLE_VALUE && GetFileType(target) != FILE_TYPE_DISK)) {
        // A stream needs no turn: nothing is put in its place.
        releaseGuard(output);
        if (target != INVALID_HANDLE_VALUE) openStream(output, target);
        return output;
    }
    output.original = fileHandleOf(target);
    if (!makeTemporaryFile(output, full)) {
        abandonOutput(output);
        return output;
    }
    if (target == INVALID_HANDLE_VALUE)
        output.startsEmpty = true;
    else
        beginReplacing(output, target, mode);
    return output;
}

}  // namespace

std::optional<FileIdentity> identityOf(FileHandle file) { return identityOfHandle(handleOf(file)); }

std::optional<FileIdentity> identityOfPath(const char* path) {
    HANDLE handle = CreateFileW(wideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const auto identity = identityOfHandle(handle);
    CloseHandle(handle);
    return identity;
}

PendingOutput beginOutput(const char* path, OutputMode mode, std::uint32_t waitMilliseconds) {
    return begunOutput(openOutput(path, mode, waitMilliseconds), waitMilliseconds);
}

PendingOutput standardOutputStream() { return streamOutput(fileHandleOf(GetStdHandle(STD_OUTPUT_HANDLE)), noFile()); }

bool writeOutput(PendingOutput& output, const std::uint8_t* bytes, std::size_t count) {
    assert(output.stage == OutputStage::Writing);
    std::size_t written = 0;
    while (written < count) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(count - written, kPieceBytes));
        DWORD put = 0;
        if (!WriteFile(handleOf(output.destination), bytes + written, piece, &put, nullptr) || put == 0) {
            return fail(output, OutputProblem::WriteFailed, GetLastError());
        }
        written += put;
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
    if (!FlushFileBuffers(handleOf(output.destination))) {
        fail(output, OutputProblem::WriteFailed, GetLastError());
        abandonOutput(output);
        return OutputEnd::Failed;
    }
    const bool fresh = !output.replacesFile;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!fresh && GetFileInformationByHandle(handleOf(output.original), &information))
        attributes = information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    closeIfOpen(output.destination);
    // The target cannot be replaced while it is open, even by this run; the mutex still keeps
    // other exporters out until the move is done.
    closeIfOpen(output.original);
    const std::wstring temporary = wideFromUtf8(output.temporaryPath);
    const std::wstring target = wideFromUtf8(output.path);
    if (attributes != 0) SetFileAttributesW(temporary.c_str(), attributes);
    // The dialog may have appended in the moment the target was let go; then this run starts over
    // from the file as the dialog left it, rather than replace it with a copy that lacks its record.
    if (!fresh && output.mode == OutputMode::Append && versionAt(target) != output.binding->originalVersion) {
        abandonOutput(output);
        return OutputEnd::TryAgain;
    }
    if (!fresh) keepReplacedFile(output, target);
    // Only an append must not replace a file another program made meanwhile.
    const bool replace = !fresh || output.mode == OutputMode::Replace;
    const DWORD flags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
        const DWORD error = GetLastError();
        fail(output, isHeldError(error) ? OutputProblem::Held : OutputProblem::PlaceFailed, error);
        abandonOutput(output);
        // Another program made the file, or has it open now: start over from what it left.
        const bool overtaken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS || isHeldError(error);
        return overtaken && output.mode == OutputMode::Append ? OutputEnd::TryAgain : OutputEnd::Failed;
    }
    output.temporaryPath.clear();
    output.stage = OutputStage::Finished;
    return OutputEnd::Done;
}

bool undoFinishedOutput(PendingOutput& output) {
    assert(output.stage == OutputStage::Finished);
    if (output.straightThrough) return false;
    // The mutex is still held, so the file at the path is the one this output put there.
    const std::wstring target = wideFromUtf8(output.path);
    if (!output.replacesFile) return DeleteFileW(target.c_str()) != 0;
    std::wstring& kept = output.binding->replacedKept;
    if (kept.empty() || !MoveFileExW(kept.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    kept.clear();
    return true;
}

void abandonOutput(PendingOutput& output) {
    if (output.closeDestination) closeIfOpen(output.destination);
    closeIfOpen(output.original);
    if (!output.temporaryPath.empty()) DeleteFileW(wideFromUtf8(output.temporaryPath).c_str());
    output.temporaryPath.clear();
    if (output.binding && !output.binding->replacedKept.empty()) {
        DeleteFileW(output.binding->replacedKept.c_str());
        output.binding->replacedKept.clear();
    }
    releaseGuard(output);
    output.stage = OutputStage::Closed;
    assert(outputStageHolds(output));
}
