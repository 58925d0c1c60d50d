#include "viewer/glyph_export.h"

#include <span>

#include "core/chr_asm_record.h"

AppendResult appendGlyphToChrAsm(const ViewerState& state) {
    const ChrAsmRecord record = buildChrAsmRecord(state.kind, state.charBuffer, state.glyph);
    return appendChrAsmRecords(kChrAsmPath, std::span(record.bytes.data(), record.length));
}
