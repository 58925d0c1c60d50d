/*
 * Opens, stamps and saves font documents. openFontDocument opens the file, stamps it by its path
 * and keeps that stamp only when it matches the open handle's identity and size, picks a format
 * through chooseDocumentFormat, then reads the whole file into memory. The kept stamp is what
 * changedOnDisk and a guarded save compare against later. saveFontBytes writes through a pending
 * output that holds the file's lock from before the stamp check until after the new file is
 * stamped. saveFontDocument moves the document to the written path and stamp only when the save
 * succeeded.
 */
#include "editor/font_document.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "core/file_access.h"
#include "core/font_files.h"
#include "core/font_messages.h"
#include "core/output_file.h"
#include "core/shown_name.h"

// The modification time becomes a nanosecond count since the file clock's epoch, so stamps compare
// as plain integers through FileStamp's defaulted equality. Any failed query (identity, size or
// time) gives no stamp rather than a partial one.
std::optional<FileStamp> stampOf(const std::string& path) {
    const std::optional<FileIdentity> identity = identityOfPath(path.c_str());
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (!identity || error) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return FileStamp{*identity, size,
                     std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count()};
}

std::span<const std::uint8_t> documentGlyph(const FontDocument& document, std::uint32_t index) {
    const std::uint32_t size = glyphBytes(document.format);
    const std::size_t start = std::size_t{index} * size;
    // The start is computed in size_t so that index times size cannot wrap. Example: with 32-byte
    // glyphs, index 3 starts at 96; a 100-byte file gives 96 + 32 = 128 > 100, so the span is
    // empty.
    if (index >= positionCount(document.format) || start + size > document.bytes.size()) return {};
    return std::span<const std::uint8_t>(document.bytes).subspan(start, size);
}

std::variant<FontDocument, OpenFailure> chooseDocumentFormat(std::uint64_t size, const std::string& formatText) {
    FontDocument document;
    // A given format text wins over detection by size, and the name kept is the text as typed. A
    // text that reads as no format fails with needsFormat set, so the caller can ask again.
    if (!formatText.empty()) {
        const FormatReading reading = readFontFormat(formatText);
        if (!reading.format) return OpenFailure{reading.error, true};
        document.format = *reading.format;
        document.formatName = formatText;
        return document;
    }
    const FormatDetection detection = detectAnyFontFormat(size);
    if (detection.format) {
        document.format = *detection.format;
        document.formatName = detection.presetName;
        return document;
    }
    // No preset has this size: the failure names any candidates the detection offered and asks for
    // a format, with needsFormat set.
    const std::string candidates = candidateNames(detection);
    return OpenFailure{std::to_string(size) + " bytes is a size no preset is known by" +
                           (candidates.empty() ? "" : "; it could be " + candidates) +
                           ". Say which format it is: a preset, or a descriptor such as 24x24,columns,gb2312@B0-F7",
                       true};
}

std::variant<FontDocument, OpenFailure> openFontDocument(const std::string& path, const std::string& formatText) {
    const OpenedFile opened =
        openExistingForReading(path.c_str(), kReaderFontAccess.sharing, kReaderFontAccess.waitMilliseconds);
    if (opened.problem != OpenProblem::None || !isOpen(opened.handle))
        return OpenFailure{shownName(path) + " " + fontProblemText(fontProblemOf(opened.problem))};
    // The stamp goes by the path, the bytes come from the handle: when the path names another file
    // by the time it is stamped, the font was replaced while it opened, and the document starts as
    // changed on disk, so a save asks first.
    std::optional<FileStamp> stamp = stampOf(path);
    const std::optional<FileIdentity> held = identityOf(opened.handle);
    // A stamp whose identity differs from the handle's, or a missing stamp, leaves the document
    // without one. changedOnDisk then reports it as changed.
    if (!stamp || held != stamp->identity) stamp.reset();
    const std::uint64_t size = fileSize(opened.handle);
    // The handle's size must also agree with the path's stamp. A file that grew or shrank between
    // the two queries is treated as replaced.
    if (stamp && stamp->size != size) stamp.reset();
    std::variant<FontDocument, OpenFailure> chosen = chooseDocumentFormat(size, formatText);
    if (auto* document = std::get_if<FontDocument>(&chosen)) {
        // The unknown-size marker is tested first, so it is never taken for a real length.
        if (size == kUnknownFileSize || size < glyphBytes(document->format)) {
            closeFile(opened.handle);
            return OpenFailure{shownName(path) + " " + fontProblemText(FontProblem::ShorterThanOneGlyph)};
        }
        // Read whole, so a file larger than its format is refused before it takes the memory.
        if (size > largestFontFileBytes(document->format)) {
            closeFile(opened.handle);
            return OpenFailure{shownName(path) + ": too big for a font in " + document->formatName + " (" +
                               std::to_string(size) + " bytes; its " + std::to_string(positionCount(document->format)) +
                               " glyphs take " + std::to_string(wholeFontBytes(document->format)) + ")"};
        }
        document->path = path;
        try {
            document->bytes.resize(size);
        } catch (const std::bad_alloc&) {
            closeFile(opened.handle);
            return OpenFailure{shownName(path) + ": not enough memory to read its " + std::to_string(size) + " bytes"};
        }
        // Reads from the start whatever the handle's position, and exactly `size` bytes. A short
        // read below drops the document.
        seekTo(opened.handle, 0);
        const std::size_t read = readBytes(opened.handle, document->bytes.data(), document->bytes.size());
        closeFile(opened.handle);
        if (read != size) return OpenFailure{shownName(path) + " " + fontProblemText(FontProblem::Unreadable)};
        // Can be empty, when the stamp was cleared above.
        document->loaded = stamp;
        return chosen;
    }
    closeFile(opened.handle);
    // Prefixes the file's name to the format failure's message and keeps its needsFormat flag.
    std::get<OpenFailure>(chosen).message = shownName(path) + ": " + std::get<OpenFailure>(chosen).message;
    return chosen;
}

SaveResult saveFontBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         const std::optional<FileStamp>& onlyIf) {
    PendingOutput output = beginOutput(path.c_str(), OutputMode::Replace, kLockWaitMilliseconds);
    const auto failure = [&path](const PendingOutput& failed) {
        return SaveResult{false,
                          "cannot write " + shownName(path) + ": " + outputFailureText(failed.problem, failed.detail) +
                              "; the font is as it was",
                          false,
                          {}};
    };
    if (output.problem != OutputProblem::None) return failure(output);
    // A path that is not a regular file is refused before anything is written.
    if (output.straightThrough) {
        abandonOutput(output);
        return SaveResult{false, "cannot write " + path + ": it is not a regular file", false, {}};
    }
    // The file's lock is held from here to the rename: a save of another window waits, and then
    // finds the file changed.
    if (onlyIf && stampOf(path) != onlyIf) {
        abandonOutput(output);
        return SaveResult{false,
                          shownName(path) + " is no longer the file that was opened: another program has changed it",
                          true,
                          {}};
    }
    // The failure message is read from `output` before abandonOutput is called on it.
    if (!writeOutput(output, bytes.data(), bytes.size())) {
        SaveResult result = failure(output);
        abandonOutput(output);
        return result;
    }
    const OutputEnd end = finishOutput(output);
    SaveResult result{end == OutputEnd::Done, {}, false, {}};
    // finishOutput not returning Done turns the result into a failure with the output's problem
    // text.
    if (!result.saved) result = failure(output);
    if (result.saved && !output.folderNotFlushed.empty())
        result.message = unflushedFolderWarning(path, output.folderNotFlushed);
    // Stamped while the lock still keeps other writers out: the stamp is this save's file.
    if (result.saved) result.stamp = stampOf(path);
    // Reached after a finished output too. The stamp above is taken before this call, while the
    // lock is still held.
    abandonOutput(output);
    return result;
}

SaveResult saveFontDocument(FontDocument& document, const std::string& path, const std::optional<FileStamp>& onlyIf) {
    SaveResult result = saveFontBytes(path, document.bytes, onlyIf);
    // On failure the document keeps its old path and stamp.
    if (!result.saved) return result;
    document.path = path;
    document.loaded = result.stamp;
    return result;
}

bool changedOnDisk(const FontDocument& document) {
    // A document with no stamp always counts as changed, so a save of it asks first.
    return !document.loaded || stampOf(document.path) != document.loaded;
}

bool isReadOnlyFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing file, or one that is not regular, does not count as read-only.
    if (error || !std::filesystem::is_regular_file(status)) return false;
    using std::filesystem::perms;
    // Read-only only when all three write bits are clear: mode 0444 gives true, 0644 gives false.
    return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}
