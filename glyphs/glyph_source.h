#pragma once
// A source font opened for building a font: how it numbers its characters, its ascent and descent
// at the pixel size asked for (16 for Asc16 and chs16), and its glyphs by code. FreeType reads every format it knows
// (PCF, also gzip-compressed, BDF, TrueType, OpenType and their collections); Unifont's .hex is read here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glyphs/cell_placement.h"
#include "glyphs/font_builder.h"

// How a font numbers its characters: Unicode code points, or GB2312 row/cell pairs (row and cell
// in one 16-bit code, with or without the high bits: 0x3021 or 0xB0A1 for 啊), or the codes of
// another double-byte set as its X fonts have them: Big5's (0xA440), JIS X 0208's (0x3021) and KS X
// 1001's (0x3021 or 0xB0A1, as GB2312's).
enum class CodeSpace : std::uint8_t { Unicode, Gb2312, Big5, Jis0208, Ksc5601 };

struct GlyphSource {
    std::string path;
    std::string drawnAs;  // how its glyphs come out at that size, for the report
    CodeSpace codes = CodeSpace::Unicode;
    double ascent = 0;   // pixels above the baseline at that size
    double descent = 0;  // pixels below it
    // The glyph for `code`; nullopt when the font has none.
    std::function<std::optional<SourceGlyph>(std::uint32_t code)> glyphFor;
    std::vector<std::string> warnings;  // things worth saying that do not stop the build
};

// A source, or why there is none.
struct SourceOpening {
    std::optional<GlyphSource> source;
    std::string error;
};

// The highest face number: FreeType keeps the bits of an index above the 16th for named instances
// of variable fonts, and -1 asks only how many faces there are.
inline constexpr long kMaxFaceIndex = 0xFFFF;

struct SourceOptions {
    long faceIndex = 0;    // which face of a collection, 0 to kMaxFaceIndex
    bool hinting = false;  // hint outlines before rendering them
    int pixels = 16;       // the size drawn: the cell's height, 1 to kLargestCellSide
    // A strike's missing characters stay missing instead of coming from the outlines. Asc16 and
    // chs16 have always been filled from both; the fonts of any format are drawn in one hand.
    bool strikeOnly = false;
};

// Whether outlines are hinted: by their size (the default), always, or never.
enum class Hinting : std::uint8_t { BySize, Always, Never };

// The sizes outlines are hinted at by default: unhinted, the strokes of a hanzi at 12 to 16 px
// smear into each other, while above that the outlines' own shapes read better than hinted ones.
inline constexpr int kSmallestHintedPixels = 12;
inline constexpr int kLargestHintedPixels = 16;

// Whether outlines drawn at `pixels` px are hinted under `hinting`.
constexpr bool hintsOutlines(Hinting hinting, int pixels) {
    if (hinting != Hinting::BySize) return hinting == Hinting::Always;
    return pixels >= kSmallestHintedPixels && pixels <= kLargestHintedPixels;
}

// The one size Unifont's .hex draws.
inline constexpr int kUnifontPixels = 16;

// Whether `path` is read as Unifont .hex: its name ends in .hex.
bool isUnifontHexName(std::string_view path);

// Opens `path`: a name ending in .hex as Unifont .hex (16 px only; another size fails), anything
// else through FreeType.
SourceOpening openGlyphSource(const std::string& path, const SourceOptions& options);

// Opens a font through FreeType at `options.pixels`: its strike of that size when the font has one
// (with `strikeOnly`, every glyph from the strike, none from the outlines), else its outlines rendered in black and
// white. Fails for a file FreeType cannot open (saying what FreeType's error means), a face at or
// past the font's face count (saying the count), a font with neither a strike of that size nor outlines, and one whose
// characters are neither Unicode nor GB2312.
SourceOpening openFreeTypeSource(const std::string& path, const SourceOptions& options);

// Reads a Unifont .hex file. Fails when it cannot be read or holds no glyph.
SourceOpening openHexSource(const std::string& path);

// The Unifont glyphs of `glyphs` as a source named `path`, its baseline where Unifont draws it.
GlyphSource hexGlyphSource(const std::string& path, GlyphTable glyphs);
