#include "core/charset_tables.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/gb2312_forms.h"

namespace {

constexpr CharsetCode kGb2312Codes[] = {
#include "core/gb2312_codes.inc"
};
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
constexpr std::uint32_t kGbkRows = 0xFE - kGbkFirstLead + 1;
constexpr auto kGbkByCode = [] {
    std::array<char32_t, kGbkRows * 256> byCode{};
    for (const CharsetCode& entry : kGbkCodes) byCode[entry.code - kGbkFirstLead * 256] = entry.codePoint;
    return byCode;
}();

std::optional<char32_t> gbkCodePoint(DoubleByteCode code) {
    if (code.lead < kGbkFirstLead || code.lead == 0xFF) return std::nullopt;
    const char32_t codePoint = kGbkByCode[(code.lead - kGbkFirstLead) * 256u + code.trail];
    if (codePoint == 0) return std::nullopt;
    return codePoint;
}

}  // namespace

std::span<const CharsetCode> gb2312Codes() { return kGb2312Codes; }

std::optional<char32_t> gb2312CodePoint(Gb2312Code code) {
    if (!isGb2312Byte(code.row) || !isGb2312Byte(code.cell)) return std::nullopt;
    const char32_t codePoint = kGb2312ByIndex[chs16IndexOf(code.row, code.cell)];
    if (codePoint == 0) return std::nullopt;
    return codePoint;
}

std::optional<char32_t> gb2312CodePoint936(Gb2312Code code) {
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
    const auto found = std::lower_bound(byCodePoint.begin(), byCodePoint.end(), std::pair{codePoint, std::uint16_t{0}});
    if (found == byCodePoint.end() || found->first != codePoint) return std::nullopt;
    return Gb2312Code{static_cast<std::uint8_t>(found->second >> 8), static_cast<std::uint8_t>(found->second & 0xFF)};
}

std::optional<DoubleByteCode> gbkCodeOfCodePoint(char32_t codePoint) {
    // Sorted by code point once, for a binary search; of two codes of one character the lower first.
    static const std::vector<std::pair<char32_t, std::uint16_t>> byCodePoint = [] {
        std::vector<std::pair<char32_t, std::uint16_t>> table;
        for (const CharsetCode& entry : kGbkCodes) table.emplace_back(entry.codePoint, entry.code);
        std::sort(table.begin(), table.end());
        return table;
    }();
    const auto found = std::lower_bound(byCodePoint.begin(), byCodePoint.end(), std::pair{codePoint, std::uint16_t{0}});
    if (found == byCodePoint.end() || found->first != codePoint) return std::nullopt;
    return DoubleByteCode{static_cast<std::uint8_t>(found->second >> 8),
                          static_cast<std::uint8_t>(found->second & 0xFF)};
}
