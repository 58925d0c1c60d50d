#pragma once
// A font open in the editor: its whole file in memory, its format, and what the file on disk was
// when it was read, so a save can tell whether someone else has replaced it meanwhile. Saving
// goes through the one write routine every program uses (core/output_file.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/font_format.h"
#include "core/output_file.h"

// What tells one version of a file from another: its device and inode, size and change time.
struct FileStamp {
    FileIdentity identity{};
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds of the file clock
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file `path` names, through symbolic links; nothing when there is none.
std::optional<FileStamp> stampOf(const std::string& path);

struct FontDocument {
    std::string path;
    FontFormat format{};
    std::string formatName;           // the preset it was detected as, or the descriptor named
    std::vector<std::uint8_t> bytes;  // the whole file, edits included
    std::optional<FileStamp> loaded;  // the file as it was read or last saved
    std::string newName = {};         // a font never saved (no path): what it is called until it is
};

// The bytes of glyph `index` of the document, edits included; empty when the file ends before it.
std::span<const std::uint8_t> documentGlyph(const FontDocument& document, std::uint32_t index);

// Why a font could not be opened.
struct OpenFailure {
    std::string message;
    bool needsFormat = false;  // its size says no format: the user is to say which
};

// The format a file of `size` bytes is read in: `formatText` (a preset or a descriptor) when
// given, else the one its size says, as a GB2312 font first and then as a single-byte one.
// Returns the format and its name, or why there is none.
std::variant<FontDocument, OpenFailure> chooseDocumentFormat(std::uint64_t size, const std::string& formatText);

// Reads the font at `path` whole, without a lock, in the format `formatText` names or its size
// says. Returns the document, or the failure with the reason.
std::variant<FontDocument, OpenFailure> openFontDocument(const std::string& path, const std::string& formatText = {});

// How a save went.
struct SaveResult {
    bool saved = false;
    std::string message;             // why not; after a save, a warning (the folder not flushed) or empty
    bool changedMeanwhile = false;   // not saved: the file no longer had the stamp it had to have
    std::optional<FileStamp> stamp;  // after a save: the file as written
};

// Writes `bytes` whole to `path`: a temporary file in its folder, flushed and renamed over it, mode
// and owner kept, symbolic links followed, under the file's lock. With `onlyIf`, the file is
// replaced only if it still has that stamp, checked under the same lock, so that another save
// cannot come between the check and the rename. A failed save leaves the file as it was.
SaveResult saveFontBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         const std::optional<FileStamp>& onlyIf = std::nullopt);

// Saves the document to `path` (its own or a new one), as saveFontBytes; on success the document
// edits that file, stamped as just written.
SaveResult saveFontDocument(FontDocument& document, const std::string& path,
                            const std::optional<FileStamp>& onlyIf = std::nullopt);

// True when the file at `path` exists and its permissions let no one write it (chmod a-w): a save,
// which renames a new file over it, would replace a font someone marked to keep.
bool isReadOnlyFile(const std::string& path);

// True when the file at the document's path is no longer the one that was read or last saved
// (another program replaced or changed it, or it is gone).
bool changedOnDisk(const FontDocument& document);
