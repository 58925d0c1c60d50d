#pragma once
// A CHR.ASM record as text, as the exporter writes it, for the tests that make a reader's input
// by hand.

#include <string>
#include <vector>

#include "core/chr_asm_record.h"
#include "support/temp_dir.h"

// The record of `glyph` with `comment` as its character, the CR LF before it included.
inline std::string asmRecord(const std::string& comment, const Bytes& glyph) {
    const std::span<const std::uint8_t> character(reinterpret_cast<const std::uint8_t*>(comment.data()),
                                                  comment.size());
    std::vector<std::uint8_t> record(chrAsmRecordCapacity(glyph.size(), comment.size()));
    record.resize(writeChrAsmRecord(character, glyph, record));
    return {record.begin(), record.end()};
}
