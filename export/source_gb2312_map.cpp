#include "export/source_gb2312_map.h"

#include "core/charset_tables.h"
#include "core/gb2312_grid.h"

Gb2312Map makeGb2312Map() {
    Gb2312Map map;
    map.fromBmp.assign(0x10000, 0);
    map.assigned.assign(kChs16CodeCount, 0);
    for (const CharsetCode& entry : gb2312Codes()) {
        const Gb2312Code code{static_cast<std::uint8_t>(entry.code >> 8), static_cast<std::uint8_t>(entry.code & 0xFF)};
        map.fromBmp[entry.codePoint] = entry.code;
        // The form people type leads to the code as well, where it is another character.
        map.fromBmp[*gb2312CodePoint936(code)] = entry.code;
        map.assigned[chs16IndexOf(code.row, code.cell)] = 1;
    }
    return map;
}
