#pragma once
// Unicode to GB2312 as the source scan looks characters up.

#include <cstdint>
#include <vector>

// Unicode to GB2312, built once a run rather than a conversion a character.
struct Gb2312Map {
    std::vector<std::uint16_t> fromBmp;  // 65,536 entries: the GB2312 code (0xB0A1 form), 0 for none
    std::vector<std::uint8_t> assigned;  // by chs16 index: 1 where the code names a character
};

// The map, from GB2312's table (charset_tables.h); both Unicode forms of a kGb2312Forms code lead
// to it, as typed text does.
Gb2312Map makeGb2312Map();
