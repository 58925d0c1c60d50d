// Reads cp936_codes' output (code page 936 under Wine) on standard input, decodes every GB2312
// code with glibc's iconv, and checks that the codes where the two name different characters are
// exactly kGb2312Forms, and that the programs' GB2312 table (core/charset_tables.h) gives glibc's
// character and code page 936's for every code. Prints every difference it finds; exit status 0
// when they match.

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/charset_tables.h"
#include "core/gb2312_forms.h"

namespace {

// 682 + 6,763 = 7,445, checked at the end against the number of codes glibc decodes.
constexpr int kGb2312CodeCount = 7445;  // 682 symbols and 6,763 hanzi

// glibc's character for a two-byte GB2312 code, or nothing when it has none.
std::optional<char32_t> glibcCharacter(iconv_t toUtf32, int row, int cell) {
    char code[2] = {static_cast<char>(row), static_cast<char>(cell)};
    // One decoded character takes 4 of these 8 bytes, so exactly 4 left means exactly one
    // character came out.
    unsigned char utf32[8] = {};
    char* in = code;
    std::size_t inLeft = sizeof code;
    char* out = reinterpret_cast<char*>(utf32);
    std::size_t outLeft = sizeof utf32;
    // The call with all null arguments resets the converter's state, so a failed earlier code
    // cannot affect this one.
    iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);
    // A code iconv rejects, or one giving other than a single character, counts as having no
    // character.
    if (iconv(toUtf32, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 4) {
        return std::nullopt;
    }
    // Bytes are put together little-endian, as UTF-32LE requires: 4A 55 00 00 gives U+554A.
    return static_cast<char32_t>(utf32[0] | utf32[1] << 8 | utf32[2] << 16 | utf32[3] << 24);
}

}  // namespace

int main() {
    // What Wine said, by code (row << 8 | cell); nothing for a code it gave no character.
    std::map<int, std::optional<char32_t>> wine;
    std::string line;
    while (std::getline(std::cin, line)) {
        // A line ending in \r\n loses the \r, so the last field parses as hex.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string code, character;
        // Each line needs two fields and a four-digit code; anything else ends the run with status
        // 1.
        if (!(fields >> code >> character) || code.size() != 4) {
            std::fprintf(stderr, "gb2312_forms_check: unexpected line \"%s\"\n", line.c_str());
            return 1;
        }
        // "B0A1 554A" stores U+554A under 0xB0A1; "-" stores an empty value.
        wine[std::stoi(code, nullptr, 16)] =
            character == "-" ? std::nullopt : std::optional<char32_t>(std::stoul(character, nullptr, 16));
    }

    iconv_t toUtf32 = iconv_open("UTF-32LE", "GB2312");
    if (toUtf32 == reinterpret_cast<iconv_t>(-1)) {
        std::perror("gb2312_forms_check: iconv_open GB2312");
        return 1;
    }
    bool fine = true;
    int glibcCodes = 0, wineOnly = 0;
    std::vector<Gb2312Form> found;
    for (int row = 0xA1; row <= 0xFE; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            const auto glibc = glibcCharacter(toUtf32, row, cell);
            const auto said = wine.find(row << 8 | cell);
            const Gb2312Code code{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(cell)};
            // This comparison runs for every code, also those glibc lacks, where the table must
            // give nothing too.
            if (gb2312CodePoint(code) != glibc) {
                std::fprintf(stderr, "the GB2312 table and glibc differ at %02X%02X\n", row, cell);
                fine = false;
            }
            if (said == wine.end()) {
                std::fprintf(stderr, "Wine's output lacks the code %02X%02X\n", row, cell);
                fine = false;
                // A code missing from Wine's output skips the other checks for that code.
                continue;
            }
            if (!glibc) {
                // Codes only code page 936 names are counted, not checked.
                if (said->second) ++wineOnly;
                continue;
            }
            ++glibcCodes;
            if (!said->second) {
                std::fprintf(stderr, "code page 936 has no character for GB2312 %02X%02X\n", row, cell);
                fine = false;
            } else if (gb2312CodePoint936(code) != said->second) {
                std::fprintf(stderr, "the GB2312 table's code page 936 form and Wine's differ at %02X%02X\n", row,
                             cell);
                fine = false;
            }
            // Forms are gathered in row, then cell order, and std::equal below compares position
            // by position, so kGb2312Forms must list them in that order.
            if (said->second && *said->second != *glibc) {
                found.push_back(
                    Gb2312Form{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(cell), *glibc, *said->second});
            }
        }
    }
    iconv_close(toUtf32);

    std::printf("glibc's GB2312 names %d codes; code page 936 names %d more in rows A1-FE.\n", glibcCodes, wineOnly);
    std::printf("%zu of them differ between glibc and code page 936:\n", found.size());
    for (const Gb2312Form& form : found) {
        std::printf("  %02X%02X  glibc U+%04X  code page 936 U+%04X\n", form.row, form.cell,
                    static_cast<unsigned>(form.glibc), static_cast<unsigned>(form.codePage936));
    }
    if (glibcCodes != kGb2312CodeCount) {
        std::fprintf(stderr, "expected %d GB2312 codes from glibc\n", kGb2312CodeCount);
        fine = false;
    }
    const std::vector<Gb2312Form> table(std::begin(kGb2312Forms), std::end(kGb2312Forms));
    const auto same = [](const Gb2312Form& a, const Gb2312Form& b) {
        return a.row == b.row && a.cell == b.cell && a.glibc == b.glibc && a.codePage936 == b.codePage936;
    };
    if (found.size() != table.size() || !std::equal(found.begin(), found.end(), table.begin(), same)) {
        std::fprintf(stderr, "kGb2312Forms in core/gb2312_forms.h does not list exactly these differences\n");
        fine = false;
    }
    return fine ? 0 : 1;
}
