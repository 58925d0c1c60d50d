#pragma once
// The two bare bitmap fonts: "Asc16" (8x16, one byte per row) and "chs16" (16x16, two bytes per
// row, GB2312 row/cell order), or a single-byte font and a GB2312 one of any other format
// (core/font_format.h). No header, no index: glyph i starts at i times the glyph size.

#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "core/file_access.h"
#include "core/font_format.h"

// Which of the two fonts: the single-byte one (Asc16) or the GB2312 one (chs16), whatever their format.
enum class FontKind : std::uint8_t { Asc16 = 0, Chs16 = 1 };

// A 16-dot glyph. An Asc16 read touches bytes 0-15 only.
using GlyphBuffer = std::array<std::uint8_t, 32>;

// A glyph of any format.
using AnyGlyphBuffer = std::array<std::uint8_t, kLargestGlyphBytes>;

struct FontFile {
    FontKind kind;
    FileHandle handle;
    FontFormat format;  // how its glyphs are laid out; the open fills it in
};

// The formats the two files are read in.
struct FontFormats {
    FontFormat asc16;
    FontFormat chs16;
};

// Today's two files.
inline constexpr FontFormats kClassicFormats{kAsc16Format, kChs16Format};

// The format of today's file of `kind`.
inline constexpr const FontFormat& classicFormat(FontKind kind) {
    return kind == FontKind::Chs16 ? kClassicFormats.chs16 : kClassicFormats.asc16;
}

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

// The font problem an open's problem comes to (Unreadable for one that has no name of its own).
FontProblem fontProblemOf(OpenProblem problem);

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

// 8 dots for Asc16, 16 for Chs16: one byte or two a row.
constexpr std::uint32_t glyphWidth(FontKind kind) { return classicFormat(kind).width; }

// 16 bytes for Asc16, 32 for Chs16.
constexpr std::uint32_t glyphSize(FontKind kind) { return glyphBytes(classicFormat(kind)); }

// Opens "Asc16" then "chs16" in the working directory for exclusive reading.
// Returns both, or the failure for the first one that cannot be used: missing, held elsewhere, not
// a regular file, shorter than one glyph, or with more glyphs than a 32-bit index reaches (the
// second is then not tried).
std::variant<FontPair, StartupFailure> openFonts();

// openFonts with other paths, sharing and formats; the failure texts still name the font, not the
// path. A font counts as shorter than one glyph, or as of too many glyphs, by its own format's glyph.
std::variant<FontPair, StartupFailure> openFontsFrom(FontPaths paths, FontAccess access = kExclusiveFontAccess,
                                                     FontFormats formats = kClassicFormats);

// The index of the last whole glyph in the file, by its format (it was opened with at least one).
std::uint32_t maxIndex(const FontFile& font);

// Reads glyph `index` (glyphBytes(font.format) bytes) into the start of `glyph`, which has room
// for them. Bytes of the glyph the file cannot fill become 0; the bytes after the glyph are left as
// they were (for Asc16, bytes 16-31 of a GlyphBuffer).
void readGlyph(const FontFile& font, std::uint32_t index, std::span<std::uint8_t> glyph);

// Glyph `index` of a font whose bytes are all in memory, into the start of `glyph`, as readGlyph
// reads it from the file: bytes past the font's end become 0; for Asc16, bytes 16-31 are left as
// they were.
void readGlyphFromBytes(FontKind kind, std::span<const std::uint8_t> font, std::uint32_t index, GlyphBuffer& glyph);

// Closes both files.
void closeFonts(const FontPair& fonts);
