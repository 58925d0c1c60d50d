#pragma once
// The two bare bitmap fonts: "Asc16" (8x16, one byte per row) and "chs16" (16x16, two bytes per
// row, GB2312 row/cell order). No header, no index: glyph i starts at i times the glyph size.

#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "core/file_access.h"

enum class FontKind : std::uint8_t { Asc16 = 0, Chs16 = 1 };

// The glyph read last. An Asc16 read touches bytes 0-15 only.
using GlyphBuffer = std::array<std::uint8_t, 32>;

struct FontFile {
    FontKind kind;
    FileHandle handle;
};

struct FontPair {
    FontFile asc16;
    FontFile chs16;
};

// Why a font could not be used.
enum class FontProblem : std::uint8_t {
    Missing,
    Directory,
    NotRegularFile,
    NoPermission,
    Held,
    ShorterThanOneGlyph,
    TooManyGlyphs,  // more than the 32-bit glyph index can reach
    Unreadable,
};

// What start-up shows before the program ends: GB2312 text and an ASCII caption, which font
// could not be opened, and why.
struct StartupFailure {
    FontKind font;
    const char* text;
    const char* caption;
    FontProblem problem;
};

// Where openFontsFrom looks for the two files.
struct FontPaths {
    const char* asc16;
    const char* chs16;
};

inline constexpr FontPaths kDefaultFontPaths{"Asc16", "chs16"};

// How the fonts are held while open, and how long to wait for another program that holds one.
struct FontAccess {
    ReadSharing sharing;
    std::uint32_t waitMilliseconds;
};

// karunel.exe's way: nobody else may open the fonts, and a held font fails at once.
inline constexpr FontAccess kExclusiveFontAccess{ReadSharing::Exclusive, 0};

// The readers' way (karunel, the exporter): no lock; only a font karunel.exe holds shut is waited for.
inline constexpr FontAccess kReaderFontAccess{ReadSharing::Readers, kLockWaitMilliseconds};

// The most glyphs a font may hold: the last one's index must fit in 32 bits.
inline constexpr std::uint64_t kMostGlyphs = 0xFFFFFFFFu;

// Both fonts' glyphs are 16 dots high.
inline constexpr std::uint32_t kGlyphHeight = 16;

// 8 dots for Asc16, 16 for Chs16: one byte or two a row.
constexpr std::uint32_t glyphWidth(FontKind kind) { return kind == FontKind::Chs16 ? 16 : 8; }

// 16 bytes for Asc16, 32 for Chs16.
constexpr std::uint32_t glyphSize(FontKind kind) { return glyphWidth(kind) / 8 * kGlyphHeight; }

// Opens "Asc16" then "chs16" in the working directory for exclusive reading.
// Returns both, or the failure for the first one that cannot be used: missing, held elsewhere, not
// a regular file, shorter than one glyph, or with more glyphs than a 32-bit index reaches (the
// second is then not tried).
std::variant<FontPair, StartupFailure> openFonts();

// openFonts with other paths and sharing; the failure texts still name the font, not the path.
std::variant<FontPair, StartupFailure> openFontsFrom(FontPaths paths, FontAccess access = kExclusiveFontAccess);

// The index of the last whole glyph in the file (the font was opened with at least one).
std::uint32_t maxIndex(const FontFile& font);

// Reads glyph `index` into the start of `glyph`. Bytes of the glyph the file cannot fill become 0;
// for Asc16, bytes 16-31 are left as they were.
void readGlyph(const FontFile& font, std::uint32_t index, GlyphBuffer& glyph);

// Glyph `index` of a font whose bytes are all in memory, into the start of `glyph`, as readGlyph
// reads it from the file: bytes past the font's end become 0; for Asc16, bytes 16-31 are left as
// they were.
void readGlyphFromBytes(FontKind kind, std::span<const std::uint8_t> font, std::uint32_t index, GlyphBuffer& glyph);

// Closes both files.
void closeFonts(const FontPair& fonts);
