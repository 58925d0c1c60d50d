#include "core/chr_asm_record.h"

#include <algorithm>

#include "core/file_access.h"

namespace {

// Writes through a local cursor: stores through a byte pointer may alias the record's length, so
// keeping the count in the record would make every byte reload and store it.
class RecordWriter {
public:
    explicit RecordWriter(ChrAsmRecord& record) : record_(record), cursor_(record.bytes.data()) {}
    // Stores the length written so far in the record.
    void finish() { record_.length = static_cast<std::uint32_t>(cursor_ - record_.bytes.data()); }
    void put(std::uint8_t byte) { *cursor_++ = byte; }
    template <std::size_t N>
    void put(const char (&text)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i) cursor_[i] = static_cast<std::uint8_t>(text[i]);
        cursor_ += N - 1;
    }

private:
    ChrAsmRecord& record_;
    std::uint8_t* cursor_;
};

// "00H" ... "9FH", and "0A0H" ... "0FFH": a leading 0 keeps the assembler from reading a number
// that starts with a letter as a name.
void putHexByte(RecordWriter& out, std::uint8_t byte) {
    if (byte >= 0xA0) out.put('0');
    out.put(static_cast<std::uint8_t>(kHexDigits[byte >> 4]));
    out.put(static_cast<std::uint8_t>(kHexDigits[byte & 0x0F]));
    out.put('H');
}

}  // namespace

std::size_t commentCharacterLength(FontKind kind, const CharBuffer& character) {
    const std::size_t most = kind == FontKind::Chs16 ? 2 : 1;
    std::size_t length = 0;
    while (length < most && character[length] != 0) ++length;
    return length;
}

ChrAsmRecord buildChrAsmRecord(FontKind kind, const CharBuffer& character, const GlyphBuffer& glyph) {
    ChrAsmRecord record{};
    RecordWriter out(record);
    out.put("\r\n;");
    const std::size_t characterLength = commentCharacterLength(kind, character);
    for (std::size_t i = 0; i < characterLength; ++i) out.put(character[i]);
    // NASM joins a line that ends in a backslash with the next one, which would swallow the first
    // DB line; a space after it keeps the line to itself.
    if (characterLength != 0 && character[characterLength - 1] == '\\') out.put(' ');

    const std::uint32_t glyphBytes = glyphSize(kind);
    for (std::uint32_t i = 0; i < glyphBytes; ++i) {
        if (i % 8 == 0)
            out.put("\r\nDB  ");
        else
            out.put(',');
        putHexByte(out, glyph[i]);
    }
    out.put("\r\n");
    out.finish();
    return record;
}

AppendResult appendSeparatedRecords(const char* path, std::span<const std::uint8_t> records,
                                    std::size_t separatorLength) {
    bool created = false;
    // Another program's append (an exporter's, another window's) holds the file only briefly.
    FileHandle file = openOrCreateForExclusiveWrite(path, kLockWaitMilliseconds, created);
    if (!isOpen(file)) return AppendResult::NotAppended;

    const std::uint64_t sizeBefore = fileSize(file);
    // A size that cannot be told counts as not empty: the record goes at the end, whole.
    const std::span<const std::uint8_t> text =
        sizeBefore == 0 ? records.subspan(std::min(separatorLength, records.size())) : records;
    if (sizeBefore != 0) seekToEnd(file);
    const bool whole = writeBytes(file, text.data(), text.size()) == text.size();
    bool asItWas = !whole && sizeBefore != kUnknownFileSize && truncateTo(file, sizeBefore);
    closeFile(file);
    // A file this append brought into being goes again with it.
    if (!whole && created) asItWas = removeFile(path);
    if (whole) return AppendResult::Appended;
    return asItWas ? AppendResult::NotAppended : AppendResult::PartLeft;
}

AppendResult appendChrAsmRecords(const char* path, std::span<const std::uint8_t> records) {
    return appendSeparatedRecords(path, records, 2);
}
