#pragma once
// Tables that turn one character code into another, for firmware that keeps its text in one code
// and its font by another: Unicode to GBK, for text in UTF-8 and a font file in GBK's order. Built
// from core's tables (charset_tables.h), so a Windows build writes the same bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The code tables the exporter writes (--code-table).
enum class CodeTable : std::uint8_t {
    UnicodeGbk,  // "unicode-gbk": each code point of GBK's characters and its GBK code
};

// The table's name on the command line: "unicode-gbk"; and the table of that name, if any.
const char* codeTableName(CodeTable table);
bool codeTableFromName(std::string_view name, CodeTable& table);

// One entry: a code and the code it turns into.
struct CodePair {
    std::uint16_t from;
    std::uint16_t to;
};

// The pairs of `table`, in ascending order of `from`, each `from` once, for a binary search. For
// Unicode to GBK: every GBK double-byte character (21,791), each code point with its code
// (0x4E00, 0xD2BB); every one is in the Basic Multilingual Plane.
std::vector<CodePair> codeTablePairs(CodeTable table);

// The pairs as a file: each pair's two codes as little-endian 16-bit numbers, 4 bytes a pair.
std::vector<std::uint8_t> codeTableBinary(std::span<const CodePair> pairs);

// The pairs as C: NAME_COUNT (in capitals) and `const unsigned short NAME[NAME_COUNT][2]`, its
// rows {from, to} in the order of the pairs. `name` is a C identifier.
std::string codeTableSource(std::span<const CodePair> pairs, std::string_view name);
