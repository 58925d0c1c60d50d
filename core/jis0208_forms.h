#pragma once
// The JIS X 0208 codes for which Windows code page 932 and glibc's iconv (EUC-JP, SHIFT_JIS) name
// different characters. People on Windows type code page 932's form; glibc knows only its own, the
// one JIS X 0208's table gives. Every place that turns text into JIS X 0208 codes, or the codes into
// Unicode for a font's sources, takes both forms of these codes. (Shift-JIS's single bytes 5C and 7E
// differ too, yen sign and overline against backslash and tilde; they are the ASCII font's, which
// keeps ASCII's.)

#include <cstdint>

struct Jis0208Form {
    std::uint8_t row;      // lead byte as JIS numbers it, 0x21-0x7E
    std::uint8_t cell;     // trail byte, 0x21-0x7E
    char32_t glibc;        // what glibc's iconv gives for the code
    char32_t codePage932;  // what Windows' MultiByteToWideChar (code page 932) gives
};

// Shift-JIS 8160, 8161, 817C, 8191, 8192 and 81CA.
inline constexpr Jis0208Form kJis0208Forms[] = {
    {0x21, 0x41, 0x301C, 0xFF5E},  // wave dash / fullwidth tilde
    {0x21, 0x42, 0x2016, 0x2225},  // double vertical line / parallel to
    {0x21, 0x5D, 0x2212, 0xFF0D},  // minus sign / fullwidth hyphen-minus
    {0x21, 0x71, 0x00A2, 0xFFE0},  // cent sign / fullwidth cent sign
    {0x21, 0x72, 0x00A3, 0xFFE1},  // pound sign / fullwidth pound sign
    {0x22, 0x4C, 0x00AC, 0xFFE2},  // not sign / fullwidth not sign
};
