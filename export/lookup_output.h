#pragma once
// The lookup tables of picked glyphs, built and written as C the one way: karunel-export --lookup
// builds them so, and a window that shows them calls the same functions, so it shows what the
// exporter writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/font_format.h"
#include "export/lookup_tables.h"

// The longest name of the tables SDCC (4.2, the compiler of the docs that stops first) takes: it
// names its own symbols after the tables' (the search function's parameters), and a symbol past
// 255 characters is cut short with a warning, or stops the compiler. GCC has no limit.
inline constexpr std::size_t kLongestLookupName = 234;

// One picked glyph: position `index` of the file in `role`.
struct LookupPick {
    FontRole role;
    std::uint32_t index;
};

// The tables of picked glyphs, or why there are none.
struct BuiltLookupTables {
    LookupTables tables;
    std::uint64_t leftOut = 0;  // picks that stand for no character the key can name: not in the tables
    std::string error;          // nothing to look up, or symbols of another cell than the hanzi
};

// The tables of `picks`, in any order and any number of times: one glyph a code in code order
// (lookupSet), in `layout`, keyed by `key`. `formats` holds each file's format by FontRole, and
// `stored(role, index)` gives a glyph's bytes as its file stores them (valid until the next call);
// only the glyphs the tables hold are read. Symbols go with the hanzi, so they need its cell (and
// its storage, for the stored layout).
BuiltLookupTables buildLookupTables(
    std::span<const LookupPick> picks, const std::array<FontFormat, 3>& formats, LookupKey key,
    const GlyphLayout& layout, const std::function<std::span<const std::uint8_t>(FontRole, std::uint32_t)>& stored);

// The two C files of the tables, as karunel-export --lookup -f c writes them: the header, and the
// source, which includes it by `headerName`. Identifiers start with `name`.
struct LookupCText {
    std::string header;
    std::string source;
};
LookupCText lookupCText(const LookupTables& tables, std::string_view name, std::string_view headerName);
