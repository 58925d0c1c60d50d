#include "core/chr_asm_record.h"

#include <algorithm>

#include "core/file_access.h"

namespace {

// Writes through a local cursor: stores through a byte pointer may alias the record's length, so
// keeping the count anywhere else would make every byte reload and store it.
class RecordWriter {
public:
    explicit RecordWriter(std::uint8_t* start) : start_(start), cursor_(start) {}
    std::size_t length() const { return static_cast<std::size_t>(cursor_ - start_); }
    void put(std::uint8_t byte) { *cursor_++ = byte; }
    template <std::size_t N>
    void put(const char (&text)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i) cursor_[i] = static_cast<std::uint8_t>(text[i]);
        cursor_ += N - 1;
    }

private:
    std::uint8_t* start_;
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

std::size_t writeChrAsmRecord(std::span<const std::uint8_t> comment, std::span<const std::uint8_t> glyph,
                              std::span<std::uint8_t> out) {
    RecordWriter writer(out.data());
    writer.put("\r\n;");
    for (const std::uint8_t byte : comment) writer.put(byte);
    // NASM joins a line that ends in a backslash with the next one, which would swallow the first
    // DB line; a space after it keeps the line to itself.
    if (!comment.empty() && comment.back() == '\\') writer.put(' ');

    for (std::size_t i = 0; i < glyph.size(); ++i) {
        if (i % 8 == 0)
            writer.put("\r\nDB  ");
        else
            writer.put(',');
        putHexByte(writer, glyph[i]);
    }
    writer.put("\r\n");
    return writer.length();
}

ChrAsmRecord buildChrAsmRecord(FontKind kind, const CharBuffer& character, const GlyphBuffer& glyph) {
    static_assert(chrAsmRecordCapacity(32, 2) <= ChrAsmRecord{}.bytes.size());
    ChrAsmRecord record{};
    const std::span<const std::uint8_t> comment(character.data(), commentCharacterLength(kind, character));
    const std::span<const std::uint8_t> bytes(glyph.data(), glyphSize(kind));
    record.length = static_cast<std::uint32_t>(writeChrAsmRecord(comment, bytes, record.bytes));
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
