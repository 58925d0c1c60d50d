#include "glyphs/source_codes.h"

#include "core/charset_tables.h"
#include "core/gb2312_forms.h"
#include "core/gb2312_grid.h"
#include "glyphs/font_builder.h"

namespace {

std::vector<SourceCodes> chs16SourceCodes(CodeSpace codes) {
    std::vector<SourceCodes> table(kChs16GlyphCount);
    const auto codePoints = gb2312CodePoints();
    for (unsigned row = kChs16FirstRow; row <= kGb2312LastByte; ++row) {
        for (unsigned cell = kGb2312FirstByte; cell <= kGb2312LastByte; ++cell) {
            const std::size_t i = chs16Offset(row, cell) / kChs16GlyphBytes;
            SourceCodes& c = table[i];
            c.isCharacter = codePoints[i].has_value();
            if (codes == CodeSpace::Gb2312) {
                // Fonts number a position either without the high bits (0x3021 for 啊) or with
                // them (0xB0A1); each font uses one form, so trying both costs nothing.
                c.codes = {(row - 0x80) << 8 | (cell - 0x80), row << 8 | cell};
                c.count = 2;
                continue;
            }
            if (!c.isCharacter) continue;
            c.codes[c.count++] = *codePoints[i];
            const Gb2312Code code{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(cell)};
            if (const std::optional<char32_t> typed = gb2312CodePoint936(code); typed != codePoints[i])
                c.codes[c.count++] = *typed;
        }
    }
    return table;
}

// The codes of every position of `format`, of a double-byte set other than GB2312: the code point
// the set's table gives the code (and glibc's GB2312 form of a kGb2312Forms code, which the table
// gives in code page 936's); in a GB2312-numbered source, the code's two forms where GB2312 has it.
std::vector<SourceCodes> doubleByteSourceCodes(const FontFormat& format, CodeSpace codes) {
    std::vector<SourceCodes> table(positionCount(format));
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        const std::optional<DoubleByteCode> code = doubleByteCodeOf(format, i);
        if (!code) continue;
        const std::optional<char32_t> codePoint = doubleByteCodePoint(format.characters, *code);
        SourceCodes& c = table[i];
        c.isCharacter = codePoint.has_value();
        const unsigned row = code->lead, cell = code->trail;
        if (codes == CodeSpace::Gb2312) {
            if (isGb2312Byte(code->lead) && isGb2312Byte(code->trail)) {
                c.codes = {(row - 0x80) << 8 | (cell - 0x80), row << 8 | cell};
                c.count = 2;
            }
            continue;
        }
        if (!codePoint) continue;
        c.codes[c.count++] = *codePoint;
        for (const Gb2312Form& form : kGb2312Forms)
            if (form.row == row && form.cell == cell && form.glibc != *codePoint) c.codes[c.count++] = form.glibc;
    }
    return table;
}

std::vector<SourceCodes> asc16SourceCodes(CodeSpace codes, const std::string& charset) {
    std::vector<SourceCodes> table(kAsc16GlyphCount);
    if (codes == CodeSpace::Gb2312) {
        // GB2312's single bytes are ASCII; a GB2312-encoded font has no other single-byte codes.
        for (std::uint32_t b = 0; b < 0x80; ++b) table[b] = {{b, 0}, 1, true};
        return table;
    }
    const auto codePoints = singleByteCodePoints(charset.c_str());
    for (std::size_t b = 0; b < table.size(); ++b)
        if (codePoints[b]) table[b] = {{static_cast<std::uint32_t>(*codePoints[b]), 0}, 1, true};
    return table;
}

// The codes of every position of a Unicode format: its code point, or in a GB2312-numbered source
// the two forms of its GB2312 code where GB2312 has one. Surrogates, controls and the private use
// area stand for no character.
std::vector<SourceCodes> unicodeSourceCodes(const FontFormat& format, CodeSpace codes) {
    std::vector<SourceCodes> table(positionCount(format));
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        const char32_t codePoint = *codePointOf(format, i);
        SourceCodes& c = table[i];
        c.isCharacter = codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint < 0xA0) &&
                        !(codePoint >= 0xD800 && codePoint <= 0xF8FF);
        if (codes == CodeSpace::Unicode) {
            c.codes[c.count++] = codePoint;
            continue;
        }
        if (codePoint < 0x80) {
            c.codes[c.count++] = codePoint;
        } else if (const std::optional<Gb2312Code> code = gb2312CodeOfCodePoint(codePoint)) {
            const unsigned row = code->row, cell = code->cell;
            c.codes = {(row - 0x80) << 8 | (cell - 0x80), row << 8 | cell};
            c.count = 2;
        } else {
            c.isCharacter = false;
        }
    }
    return table;
}

}  // namespace

std::vector<SourceCodes> sourceCodesOf(const FontFormat& format, CodeSpace codes, const std::string& asciiCharset) {
    if (format.characters == CharacterSet::Unicode) return unicodeSourceCodes(format, codes);
    if (isDoubleByte(format) && format.characters != CharacterSet::Gb2312) return doubleByteSourceCodes(format, codes);
    const bool hanzi = format.characters == CharacterSet::Gb2312;
    // The tables cover every GB2312 row from A1, or every byte value; the format takes a slice.
    const auto all = hanzi ? chs16SourceCodes(codes) : asc16SourceCodes(codes, asciiCharset);
    const std::size_t skipped =
        hanzi ? static_cast<std::size_t>(format.firstRow - kChs16FirstRow) * kGb2312CellsPerRow : format.firstCode;
    std::vector<SourceCodes> table(positionCount(format));
    for (std::size_t i = 0; i < table.size() && skipped + i < all.size(); ++i) table[i] = all[skipped + i];
    return table;
}
