#pragma once
// The GB2312 codes for which Windows code page 936 and GB2312 as glibc's iconv has it name
// different characters. People type the code page 936 form (what a Chinese Windows gives for the
// code); glibc knows only its own. Every place that turns text into GB2312 codes, or GB2312 codes
// into Unicode, accepts both forms for these codes.

#include <cstdint>

struct Gb2312Form {
    std::uint8_t row;      // lead byte, 0xA1-0xF7
    std::uint8_t cell;     // trail byte, 0xA1-0xFE
    char32_t glibc;        // what glibc's iconv gives for the code
    char32_t codePage936;  // what Windows' MultiByteToWideChar (code page 936) gives
};

// All of them, found by comparing the two for every one of the 7,445 GB2312 codes; the test
// gb2312_forms_against_wine (tests/wine) does that comparison again and fails when this differs.
inline constexpr Gb2312Form kGb2312Forms[] = {
    {0xA1, 0xA4, 0x30FB, 0x00B7},  // katakana middle dot / middle dot
    {0xA1, 0xAA, 0x2015, 0x2014},  // horizontal bar / em dash
};
