#pragma once
// The double-byte character sets the programs know, each a table of its assigned codes and their
// code points. The tables are written by tools/scripts/make_charset_table.py from glibc's iconv and
// kept in the repository, so that every program reads the same characters on every platform (a
// Windows build has no iconv). A further set gets a table of the same shape beside GB2312's.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/font_format.h"
#include "core/gb2312_grid.h"

// An assigned code (lead byte << 8 | trail byte, as 0xB0A1) and the code point it names.
struct CharsetCode {
    std::uint16_t code;
    char32_t codePoint;
};

// GB2312's 7,445 assigned codes in code order (EUC-CN bytes, A1A1-F7FE), with glibc iconv's code
// points: the codes of kGb2312Forms carry glibc's form.
std::span<const CharsetCode> gb2312Codes();

// The code point of GB2312 `code` in glibc's form; nothing for a code GB2312 leaves empty.
std::optional<char32_t> gb2312CodePoint(Gb2312Code code);

// The code point of GB2312 `code` as Windows' code page 936 gives it: glibc's form but for the
// codes of kGb2312Forms (gb2312_forms.h), which give their code page 936 form, the one people type.
std::optional<char32_t> gb2312CodePoint936(Gb2312Code code);

// The GB2312 code of code point `codePoint`, either form of a kGb2312Forms code leading to it (as
// typed text has it); nothing when GB2312 has no code for it.
std::optional<Gb2312Code> gb2312CodeOfCodePoint(char32_t codePoint);

// gb2312CodePoint for each GB2312 position, by chs16 index (chs16IndexOf); 8,836 of them.
std::vector<std::optional<char32_t>> gb2312CodePoints();

// GBK's 21,791 assigned codes in code order (8140-FEFE), with glibc iconv's code points; the codes
// glibc maps to the private use area count as unassigned. Its GB2312 part is GB2312's codes, in
// code page 936's form (glibc's GBK has that form of kGb2312Forms).
std::span<const CharsetCode> gbkCodes();

// The GBK code of code point `codePoint`: the lowest, were there two; nothing when GBK has none.
std::optional<DoubleByteCode> gbkCodeOfCodePoint(char32_t codePoint);

// The code point of `code` in the double-byte set `characters`, in the form people type (code page
// 936's, for kGb2312Forms); nothing for a code the set leaves empty, or a set without a table.
std::optional<char32_t> doubleByteCodePoint(CharacterSet characters, DoubleByteCode code);
