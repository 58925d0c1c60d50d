#include "glyphs/source_codes.h"

#include "core/charset_tables.h"
#include "core/gb2312_forms.h"
#include "core/gb2312_grid.h"
#include "core/jis0208_forms.h"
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
            if (codes != CodeSpace::Unicode) {
                if (codes != CodeSpace::Gb2312) continue;  // another set's font has no GB2312 codes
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

// The double-byte set whose codes a source numbered by `codes` has; nothing for Unicode.
std::optional<CharacterSet> setOfCodeSpace(CodeSpace codes) {
    switch (codes) {
        case CodeSpace::Gb2312:
            return CharacterSet::Gb2312;
        case CodeSpace::Big5:
            return CharacterSet::Big5;
        case CodeSpace::Jis0208:
            return CharacterSet::Jis0208;
        case CodeSpace::Ksc5601:
            return CharacterSet::Ksc5601;
        case CodeSpace::Unicode:
            break;
    }
    return std::nullopt;
}

// The codes a source numbered in `source`'s set has for the code `lead`, `trail` of a font of
// `font`'s set: the same code where the sets are one (GBK's where GB2312 has the code), with and
// without the high bits where the set's bytes have them (X fonts of GB2312 and KS X 1001 go without);
// none from a set the font's is not.
void addNativeCodes(CharacterSet source, CharacterSet font, unsigned lead, unsigned trail, SourceCodes& c) {
    const bool gbkInGb2312 = source == CharacterSet::Gb2312 && font == CharacterSet::Gbk;
    if (source != font && !gbkInGb2312) return;
    if (source == CharacterSet::Big5 || source == CharacterSet::Jis0208) {
        c.codes[c.count++] = lead << 8 | trail;
    } else if (isGb2312Byte(static_cast<std::uint8_t>(lead)) && isGb2312Byte(static_cast<std::uint8_t>(trail))) {
        c.codes = {(lead - 0x80) << 8 | (trail - 0x80), lead << 8 | trail};
        c.count = 2;
    }
}

// The other form a code has where Windows' code page and glibc differ (kGb2312Forms for GBK,
// kJis0208Forms for JIS X 0208), the set's table giving the one form; nothing for the rest.
std::optional<char32_t> otherForm(CharacterSet set, unsigned lead, unsigned trail, char32_t codePoint) {
    if (set == CharacterSet::Gbk) {
        for (const Gb2312Form& form : kGb2312Forms)
            if (form.row == lead && form.cell == trail && form.glibc != codePoint) return form.glibc;
    } else if (set == CharacterSet::Jis0208) {
        for (const Jis0208Form& form : kJis0208Forms)
            if (form.row == lead && form.cell == trail) return form.codePage932;
    }
    return std::nullopt;
}

// The codes of every position of `format`, of a double-byte set other than GB2312: the code point
// the set's table gives the code and the code's other form (otherForm); in a source numbered in a
// double-byte set, that set's code where it is the format's (addNativeCodes).
std::vector<SourceCodes> doubleByteSourceCodes(const FontFormat& format, CodeSpace codes) {
    std::vector<SourceCodes> table(positionCount(format));
    const std::optional<CharacterSet> native = setOfCodeSpace(codes);
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        const std::optional<DoubleByteCode> code = doubleByteCodeOf(format, i);
        if (!code) continue;
        const std::optional<char32_t> codePoint = doubleByteCodePoint(format.characters, *code);
        SourceCodes& c = table[i];
        c.isCharacter = codePoint.has_value();
        const unsigned row = code->lead, cell = code->trail;
        if (native) {
            addNativeCodes(*native, format.characters, row, cell, c);
            continue;
        }
        if (!codePoint) continue;
        c.codes[c.count++] = *codePoint;
        if (const auto other = otherForm(format.characters, row, cell, *codePoint)) c.codes[c.count++] = *other;
    }
    return table;
}

std::vector<SourceCodes> asc16SourceCodes(CodeSpace codes, const std::string& charset) {
    std::vector<SourceCodes> table(kAsc16GlyphCount);
    if (codes != CodeSpace::Unicode) {
        // The double-byte sets' single bytes are ASCII; a font in one has no other single-byte codes.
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
