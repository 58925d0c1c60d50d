/*
 * Builds the Unicode-to-GBK pairs from core's GBK table and writes any list of pairs as a binary
 * file or as C source. codeTablePairs hands each table to its builder, which gives pairs sorted by
 * `from` with each `from` once. codeTableBinary and codeTableSource write whatever pairs they get,
 * in the order given.
 */
#include "export/code_tables.h"

#include <algorithm>

#include "core/ascii_case.h"
#include "core/charset_tables.h"
#include "core/hex_digits.h"

namespace {

// Four pairs a source line: pairs 0, 4, 8 and so on each open a new indented line.
constexpr std::uint32_t kPairsPerLine = 4;

std::vector<CodePair> unicodeGbkPairs() {
    std::vector<CodePair> pairs;
    for (const CharsetCode& entry : gbkCodes()) {
        // GBK has nothing past the Basic Multilingual Plane; a code point that were would have no row.
        if (entry.codePoint > 0xFFFF) continue;
        pairs.push_back({static_cast<std::uint16_t>(entry.codePoint), entry.code});
    }
    // Of two codes of one character the lower comes first, and is the one kept.
    std::stable_sort(pairs.begin(), pairs.end(), [](const CodePair& a, const CodePair& b) { return a.from < b.from; });
    // std::unique only merges neighbours, so it relies on the sort above. The stable sort keeps
    // equal codes in gbkCodes' order, so the one kept is the earliest there.
    pairs.erase(
        std::unique(pairs.begin(), pairs.end(), [](const CodePair& a, const CodePair& b) { return a.from == b.from; }),
        pairs.end());
    return pairs;
}

}  // namespace

const char* codeTableName(CodeTable table) {
    switch (table) {
        case CodeTable::UnicodeGbk:
            return "unicode-gbk";
    }
    // Reached only for a value outside the enum's members.
    return "";
}

bool codeTableFromName(std::string_view name, CodeTable& table) {
    for (const CodeTable known : {CodeTable::UnicodeGbk}) {
        if (!equalNoCase(name, codeTableName(known))) continue;
        table = known;
        return true;
    }
    return false;
}

std::vector<CodePair> codeTablePairs(CodeTable table) {
    switch (table) {
        case CodeTable::UnicodeGbk:
            return unicodeGbkPairs();
    }
    return {};
}

std::vector<std::uint8_t> codeTableBinary(std::span<const CodePair> pairs) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pairs.size() * 4);
    for (const CodePair& pair : pairs)
        for (const std::uint16_t code : {pair.from, pair.to}) {
            // Low byte first: the pair (0x4E00, 0xD2BB) becomes 00 4E BB D2.
            bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(code >> 8));
        }
    return bytes;
}

std::string codeTableSource(std::span<const CodePair> pairs, std::string_view nameText) {
    const std::string name(nameText);
    // The name "gbk" gives the macro GBK_COUNT.
    const std::string count = asciiUpper(name) + "_COUNT";
    std::string out = "/* " + std::to_string(pairs.size()) +
                      " pairs {from, to}, in ascending order of from: find a code by binary search. */\n";
    out += "#define " + count + " " + std::to_string(pairs.size()) + "\n";
    out += "const unsigned short " + name + "[" + count + "][2] = {";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        out += i % kPairsPerLine == 0 ? "\n    " : " ";
        out += "{" + hexNumber(pairs[i].from, 4) + ", " + hexNumber(pairs[i].to, 4) + "}";
        // Every pair but the last takes a comma, so the list never ends in one.
        if (i + 1 < pairs.size()) out += ",";
    }
    return out + "\n};\n";
}
