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

// Big5's 13,503 assigned codes in code order (A140-F9FE), with glibc iconv's code points (BIG5;
// its CP950 is the same converter); the codes glibc maps to the private use area count as unassigned.
std::span<const CharsetCode> big5Codes();

// KS X 1001's 8,227 assigned codes in code order, as EUC-KR's bytes (A1A1-FDFE), with glibc iconv's
// code points.
std::span<const CharsetCode> ksc5601Codes();

// JIS X 0208's 6,879 assigned codes in code order as EUC-JP's bytes (A1A1-F4A6: JIS's own 0x2121 with
// the high bits set), with glibc iconv's code points; the codes of kJis0208Forms carry glibc's form.
std::span<const CharsetCode> jis0208EucCodes();

// The code point of `code` in the double-byte set `characters`, in the form people type (code page
// 936's, for kGb2312Forms; glibc's for kJis0208Forms, whose other form text conversion and the
// sources also take); nothing for a code the set leaves empty, or a set without a table. JIS X
// 0208's codes are JIS's own, 0x2121-0x7E7E.
std::optional<char32_t> doubleByteCodePoint(CharacterSet characters, DoubleByteCode code);

// The code of code point `codePoint` in the double-byte set `characters` (GBK, Big5, JIS X 0208 or
// KS X 1001; for JIS X 0208 either form of a kJis0208Forms code; the lower code of a character a set
// has twice); nothing when the set's table has no code for it, or for the other sets.
std::optional<DoubleByteCode> doubleByteCodeOfCodePoint(CharacterSet characters, char32_t codePoint);

// The Shift-JIS code of JIS X 0208's `code` (rows 21-7E): two rows a lead byte from 0x81, from 0xE0
// past the single-byte kana (0x2121 is 0x8140, 0x3021 is 0x889F).
std::uint16_t shiftJisOfJis(DoubleByteCode code);

// JIS X 0208's code of the Shift-JIS code `code`: the inverse of shiftJisOfJis; nothing for a code
// outside JIS's rows 21-7E, or no Shift-JIS pair (the vendors' rows past 0xEFFC among them).
std::optional<DoubleByteCode> jisOfShiftJis(std::uint16_t code);
