#include "viewer/glyph_export.h"

#include <span>

#include "core/chr_asm_record.h"

AppendResult appendGlyphToChrAsm(const ViewerState& state) {
    // Room for the largest glyph, so the 16-dot record is built by the same path as any other.
    std::array<std::uint8_t, chrAsmRecordCapacity(kLargestGlyphBytes, 2)> record;
    const std::span<const std::uint8_t> comment(state.charBuffer.data(),
                                                commentCharacterLength(state.kind, state.charBuffer));
    const std::span<const std::uint8_t> glyph(state.glyph.data(), glyphBytes(formatInForce(state)));
    const std::size_t length = writeChrAsmRecord(comment, glyph, record);
    return appendChrAsmRecords(kChrAsmPath, std::span(record.data(), length));
}
