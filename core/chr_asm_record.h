#pragma once
// CHR.ASM: one record per exported glyph, a comment line with the character and "DB" lines with
// the glyph's bytes in hexadecimal, each record preceded by an empty line.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/char_codes.h"
#include "core/font_files.h"
#include "core/hex_digits.h"

inline constexpr char kChrAsmPath[] = "CHR.ASM";

// The record's bytes: CR LF, ";", the character (and a space when it ends in a backslash), CR LF
// and a "DB" line per eight glyph bytes, a closing CR LF. At most 188 bytes.
struct ChrAsmRecord {
    std::array<std::uint8_t, 256> bytes;
    std::uint32_t length;
};

// The number a record's DB line writes as "41H" or "0A0H" (hexadecimal with an H in either case);
// nothing for any other text. Inline, as hexDigits is: only the readers of records need it.
inline std::optional<std::uint32_t> chrAsmNumber(std::string_view text) {
    if (text.size() < 2 || (text.back() != 'H' && text.back() != 'h')) return std::nullopt;
    return hexDigitsValue(text.substr(0, text.size() - 1));
}

// How many bytes of `character` a record's comment carries: one for Asc16, up to two for Chs16,
// never the terminator or what follows it (a zero byte would make the assembler reject the file).
std::size_t commentCharacterLength(FontKind kind, const CharBuffer& character);

// Builds the record for a glyph of `kind` (16 bytes for Asc16, 32 for Chs16). The comment carries
// the character's bytes up to the terminator: one for Asc16, up to two for Chs16.
ChrAsmRecord buildChrAsmRecord(FontKind kind, const CharBuffer& character, const GlyphBuffer& glyph);

// The most bytes a record of a glyph of `glyphBytes` bytes takes, with a comment of up to
// `commentBytes` bytes: the separator and ";", the comment and a space, then per eight glyph bytes a
// "DB" line of "0XXH" numbers between commas, and the closing CR LF.
constexpr std::size_t chrAsmRecordCapacity(std::size_t glyphBytes, std::size_t commentBytes) {
    const std::size_t lines = (glyphBytes + 7) / 8;
    return 3 + commentBytes + 1 + lines * 6 + glyphBytes * 5 - lines + 2;
}

// Writes the record of any glyph into `out` (at least chrAsmRecordCapacity bytes): the comment
// carries `comment` (a space after it when it ends in a backslash), then the glyph's bytes, eight to
// a "DB" line. Returns the record's length.
std::size_t writeChrAsmRecord(std::span<const std::uint8_t> comment, std::span<const std::uint8_t> glyph,
                              std::span<std::uint8_t> out);

// What an append did to the file.
enum class AppendResult : std::uint8_t {
    Appended,     // every byte landed
    NotAppended,  // nothing of it is in the file, which is as it was (a file the append made is gone)
    PartLeft,     // a write failed and what did land could not be cut back off: the file ends in part
};

// Appends records, each beginning with a separator of `separatorLength` bytes, to the file at
// `path`, without the first separator when the file is empty, waiting up to kLockWaitMilliseconds
// while another program holds the file. When a write fails, the part that
// landed is cut back off (a file the append created is removed); PartLeft says that this failed.
AppendResult appendSeparatedRecords(const char* path, std::span<const std::uint8_t> records,
                                    std::size_t separatorLength);

// Appends CHR.ASM records (each beginning with CR LF) to the file at `path`, so that an empty
// file starts with ";". Returns what the append did, as appendSeparatedRecords.
AppendResult appendChrAsmRecords(const char* path, std::span<const std::uint8_t> records);
