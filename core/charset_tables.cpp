/*
 * Holds each double-byte set's generated table as a constant array, and builds from it at compile
 * time an array indexed by code, where 0 marks an empty position, for lookups in constant time.
 * The lookups from code point back to code build sorted vectors of (code point, code) pairs on
 * first use and binary-search them. GB2312 and JIS X 0208 also list the other form of their
 * kGb2312Forms and kJis0208Forms codes in those vectors, and GB2312's lookup by code gives the
 * code page 936 form. Shift-JIS is converted by arithmetic on the JIS row and cell.
 */
#include "core/charset_tables.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/gb2312_forms.h"
#include "core/jis0208_forms.h"

namespace {

constexpr CharsetCode kGb2312Codes[] = {
#include "core/gb2312_codes.inc"
};
// Fails the build when a regenerated table's count changes.
static_assert(std::size(kGb2312Codes) == 7445, "682 symbols and 6,763 hanzi");

// The code points by chs16 index, 0 for an empty position (no code names U+0000), for lookups in
// constant time from the grid's painting and the exporter's picks.
constexpr auto kGb2312ByIndex = [] {
    std::array<char32_t, kChs16CodeCount> byIndex{};
    for (const CharsetCode& entry : kGb2312Codes)
        byIndex[chs16IndexOf(entry.code >> 8, entry.code & 0xFFu)] = entry.codePoint;
    return byIndex;
}();

constexpr CharsetCode kGbkCodes[] = {
#include "core/gbk_codes.inc"
};
static_assert(std::size(kGbkCodes) == 21791, "GBK's codes outside the private use area");

// GBK's code points by code: 126 rows of 256 trail bytes, 0 where no character is.
constexpr std::uint32_t kGbkFirstLead = 0x81;
// 0xFE - 0x81 + 1 = 126 rows.
constexpr std::uint32_t kGbkRows = 0xFE - kGbkFirstLead + 1;
constexpr auto kGbkByCode = [] {
    std::array<char32_t, kGbkRows * 256> byCode{};
    // Subtracting 0x8100 puts 0x8140 at slot 0x40 and 0xFEFE at 32,254, inside the 32,256 slots.
    for (const CharsetCode& entry : kGbkCodes) byCode[entry.code - kGbkFirstLead * 256] = entry.codePoint;
    return byCode;
}();

std::optional<char32_t> gbkCodePoint(DoubleByteCode code) {
    // A lead of 0xFF would index a 127th row the array lacks; any trail fits within its row of
    // 256.
    if (code.lead < kGbkFirstLead || code.lead == 0xFF) return std::nullopt;
    const char32_t codePoint = kGbkByCode[(code.lead - kGbkFirstLead) * 256u + code.trail];
    if (codePoint == 0) return std::nullopt;
    return codePoint;
}

constexpr CharsetCode kBig5Codes[] = {
#include "core/big5_codes.inc"
};
static_assert(std::size(kBig5Codes) == 13503, "Big5's codes, the ETen rows among them");

constexpr CharsetCode kKsc5601Codes[] = {
#include "core/ksc5601_codes.inc"
};
static_assert(std::size(kKsc5601Codes) == 8227, "KS X 1001's symbols, hangul and hanja");

// EUC-JP's codes: JIS X 0208's with the high bit of both bytes set.
constexpr CharsetCode kJis0208EucCodes[] = {
#include "core/jis0208_codes.inc"
};
static_assert(std::size(kJis0208EucCodes) == 6879, "JIS X 0208's characters");
constexpr std::uint32_t kEucHighBits = 0x8080;

// A set's code points by code, for lookups in constant time: a row of 256 trail bytes for each lead
// byte from `firstLead`, 0 where no character is (no code names U+0000).
template <std::uint32_t kFirstLead, std::uint32_t kLastLead>
struct CodePointsByCode {
    std::array<char32_t, (kLastLead - kFirstLead + 1) * 256> byCode{};

    constexpr explicit CodePointsByCode(std::span<const CharsetCode> codes, std::uint32_t less = 0) {
        // `less` is subtracted first, so EUC-JP's 0xB0A1 less 0x8080 is stored under JIS's 0x3021,
        // in row 0x30 - 0x21.
        for (const CharsetCode& entry : codes) byCode[entry.code - less - kFirstLead * 256] = entry.codePoint;
    }

    std::optional<char32_t> operator()(DoubleByteCode code) const {
        // Only the lead is range-checked; a trail byte with no character, such as an EUC trail in
        // the JIS table, lands on a 0 and gives nothing.
        if (code.lead < kFirstLead || code.lead > kLastLead) return std::nullopt;
        const char32_t codePoint = byCode[(code.lead - kFirstLead) * 256u + code.trail];
        if (codePoint == 0) return std::nullopt;
        return codePoint;
    }
};

constexpr CodePointsByCode<0xA1, 0xF9> kBig5ByCode(kBig5Codes);
constexpr CodePointsByCode<0xA1, 0xFE> kKsc5601ByCode(kKsc5601Codes);
// Indexed by JIS's own codes, 0x21-0x7E, because the EUC high bits are removed as the table is
// built.
constexpr CodePointsByCode<0x21, 0x7E> kJis0208ByCode(kJis0208EucCodes, kEucHighBits);

}  // namespace

std::span<const CharsetCode> big5Codes() { return kBig5Codes; }
std::span<const CharsetCode> ksc5601Codes() { return kKsc5601Codes; }
std::span<const CharsetCode> jis0208EucCodes() { return kJis0208EucCodes; }

std::span<const CharsetCode> gb2312Codes() { return kGb2312Codes; }

std::optional<char32_t> gb2312CodePoint(Gb2312Code code) {
    // Only bytes that isGb2312Byte accepts reach chs16IndexOf, whose result indexes the array.
    if (!isGb2312Byte(code.row) || !isGb2312Byte(code.cell)) return std::nullopt;
    const char32_t codePoint = kGb2312ByIndex[chs16IndexOf(code.row, code.cell)];
    if (codePoint == 0) return std::nullopt;
    return codePoint;
}

std::optional<char32_t> gb2312CodePoint936(Gb2312Code code) {
    // The forms are searched first, so one of their codes gives its code page 936 form in place of
    // glibc's.
    for (const Gb2312Form& form : kGb2312Forms)
        if (form.row == code.row && form.cell == code.cell) return form.codePage936;
    return gb2312CodePoint(code);
}

std::vector<std::optional<char32_t>> gb2312CodePoints() {
    std::vector<std::optional<char32_t>> table(kChs16CodeCount);
    for (std::uint32_t index = 0; index < kChs16CodeCount; ++index)
        table[index] = gb2312CodePoint(*gb2312CodeAt(kChs16FirstRow, index));
    return table;
}

std::span<const CharsetCode> gbkCodes() { return kGbkCodes; }

std::optional<char32_t> doubleByteCodePoint(CharacterSet characters, DoubleByteCode code) {
    switch (characters) {
        case CharacterSet::Gb2312:
            return gb2312CodePoint936({code.lead, code.trail});
        case CharacterSet::Gbk:
            return gbkCodePoint(code);
        case CharacterSet::Big5:
            return kBig5ByCode(code);
        case CharacterSet::Jis0208:
            return kJis0208ByCode(code);
        case CharacterSet::Ksc5601:
            return kKsc5601ByCode(code);
        // These sets have no double-byte table here and give nothing.
        case CharacterSet::SingleByte:
        case CharacterSet::Unicode:
            break;
    }
    return std::nullopt;
}

std::optional<Gb2312Code> gb2312CodeOfCodePoint(char32_t codePoint) {
    // Sorted by code point once, both forms of the kGb2312Forms codes in it, for a binary search.
    static const std::vector<std::pair<char32_t, std::uint16_t>> byCodePoint = [] {
        std::vector<std::pair<char32_t, std::uint16_t>> table;
        for (const CharsetCode& entry : kGb2312Codes) table.emplace_back(entry.codePoint, entry.code);
        for (const Gb2312Form& form : kGb2312Forms)
            table.emplace_back(form.codePage936, static_cast<std::uint16_t>(form.row << 8 | form.cell));
        std::sort(table.begin(), table.end());
        return table;
    }();
    // Pairs sort by code after code point, so searching with code 0 finds the lowest code of a
    // code point that has more than one.
    const auto found = std::lower_bound(byCodePoint.begin(), byCodePoint.end(), std::pair{codePoint, std::uint16_t{0}});
    if (found == byCodePoint.end() || found->first != codePoint) return std::nullopt;
    return Gb2312Code{static_cast<std::uint8_t>(found->second >> 8), static_cast<std::uint8_t>(found->second & 0xFF)};
}

std::optional<DoubleByteCode> doubleByteCodeOfCodePoint(CharacterSet characters, char32_t codePoint) {
    using ByCodePoint = std::vector<std::pair<char32_t, std::uint16_t>>;
    // Sorted by code point once a set, for a binary search; a code of two forms is under both.
    const auto sorted = [](std::span<const CharsetCode> codes, std::uint16_t less) {
        ByCodePoint table;
        for (const CharsetCode& entry : codes)
            table.emplace_back(entry.codePoint, static_cast<std::uint16_t>(entry.code - less));
        std::sort(table.begin(), table.end());
        return table;
    };
    static const ByCodePoint gbk = sorted(kGbkCodes, 0);
    static const ByCodePoint big5 = sorted(kBig5Codes, 0);
    static const ByCodePoint ksc5601 = sorted(kKsc5601Codes, 0);
    // The code page 932 forms are appended after `sorted` has sorted the table, so it is sorted
    // again.
    static const ByCodePoint jis0208 = [&] {
        ByCodePoint table = sorted(kJis0208EucCodes, kEucHighBits);
        for (const Jis0208Form& form : kJis0208Forms)
            table.emplace_back(form.codePage932, static_cast<std::uint16_t>(form.row << 8 | form.cell));
        std::sort(table.begin(), table.end());
        return table;
    }();
    // GB2312 and the other sets without a table here get no table and give nothing.
    const ByCodePoint* table = characters == CharacterSet::Gbk       ? &gbk
                               : characters == CharacterSet::Big5    ? &big5
                               : characters == CharacterSet::Ksc5601 ? &ksc5601
                               : characters == CharacterSet::Jis0208 ? &jis0208
                                                                     : nullptr;
    if (!table) return std::nullopt;
    const auto found = std::lower_bound(table->begin(), table->end(), std::pair{codePoint, std::uint16_t{0}});
    if (found == table->end() || found->first != codePoint) return std::nullopt;
    // The cast to a byte keeps the low byte, the trail.
    return DoubleByteCode{static_cast<std::uint8_t>(found->second >> 8), static_cast<std::uint8_t>(found->second)};
}

std::uint16_t shiftJisOfJis(DoubleByteCode code) {
    const unsigned row = code.lead, cell = code.trail;
    // Two JIS rows share a lead byte: row 0x30 gives 49 / 2 = 0x18, plus 0x70, which is 0x88; rows
    // past 0x5E add 0xB0 and so start at 0xE0.
    const unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    // Even rows take the upper half of the trail range (cell 0x21 becomes 0x9F); odd rows skip
    // 0x7F, so cell 0x5F becomes 0x7E and cell 0x60 becomes 0x80.
    const unsigned trail = cell + (row % 2 == 1 ? (cell >= 0x60 ? 0x20 : 0x1F) : 0x7E);
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

std::optional<DoubleByteCode> jisOfShiftJis(std::uint16_t code) {
    const unsigned lead = code >> 8, trail = code & 0xFFu;
    const bool lowLead = lead >= 0x81 && lead <= 0x9F, highLead = lead >= 0xE0 && lead <= 0xEF;
    // Trails run 0x40-0xFC without 0x7F, and leads only 0x81-0x9F and 0xE0-0xEF.
    if ((!lowLead && !highLead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return std::nullopt;
    // The odd row of the lead's pair: 0x88 gives 7 * 2 + 0x21 = 0x2F, and 0xE0 gives 0x1F * 2 +
    // 0x21 = 0x5F.
    const unsigned row = (lowLead ? lead - 0x81 : lead - 0xC1) * 2 + 0x21;
    // Trails from 0x9F belong to the even row: 0x889F is row 0x30, cell 0x9F - 0x7E = 0x21.
    if (trail >= 0x9F)
        return DoubleByteCode{static_cast<std::uint8_t>(row + 1), static_cast<std::uint8_t>(trail - 0x7E)};
    // Odd rows undo the skipped 0x7F: 0x40 gives cell 0x21, and 0x80 gives 0x60.
    return DoubleByteCode{static_cast<std::uint8_t>(row),
                          static_cast<std::uint8_t>(trail - (trail > 0x7F ? 0x20 : 0x1F))};
}
