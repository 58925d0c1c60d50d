// Unifont's .hex read as a source font, apart from FreeType: the default-font generator, built
// for the build machine of a Windows build, reads it with nothing more.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/shown_name.h"
#include "core/utf8_path.h"
#include "glyphs/font_builder.h"
#include "glyphs/glyph_source.h"

namespace {

// Unifont draws every glyph 16 rows high with the baseline 2 rows above the bottom.
constexpr int kUnifontAscent = 14;
constexpr int kUnifontDescent = 2;

}  // namespace

SourceOpening openHexSource(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file = pathFromUtf8(path);
    // A directory or another non-regular file is refused with its own message; a missing path
    // passes both checks, so the failed open below is what reports it.
    if (std::filesystem::is_directory(file, ec))
        return {std::nullopt, shownName(path) + ": is a directory, not a .hex file"};
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
        return {std::nullopt, shownName(path) + ": is not a regular file"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, shownName(path) + ": cannot open it: " + std::strerror(errno)};
    HexFont font = readHexFont(in);
    // Only a failed read counts here; malformed lines are counted by readHexFont and reported as
    // warnings, not errors.
    if (in.bad()) return {std::nullopt, shownName(path) + ": cannot be read"};
    if (font.glyphs.empty()) return {std::nullopt, shownName(path) + ": holds no glyphs in Unifont .hex format"};

    GlyphSource source = hexGlyphSource(path, std::move(font.glyphs));
    if (font.malformedLines > 0)
        source.warnings.push_back("skipped " + std::to_string(font.malformedLines) +
                                  " malformed line(s), first at line " + std::to_string(font.firstMalformedLine));
    return {std::move(source), {}};
}

GlyphSource hexGlyphSource(const std::string& path, GlyphTable glyphs) {
    GlyphSource source;
    source.path = path;
    source.drawnAs = "Unifont .hex glyphs";
    source.codes = CodeSpace::Unicode;
    source.ascent = kUnifontAscent;
    source.descent = kUnifontDescent;
    // Held by a shared pointer so every copy of glyphFor shares one table and keeps it alive.
    auto table = std::make_shared<GlyphTable>(std::move(glyphs));
    source.glyphFor = [table](std::uint32_t code) -> std::optional<SourceGlyph> {
        const auto it = table->find(static_cast<char32_t>(code));
        if (it == table->end()) return std::nullopt;
        const HexGlyph& hex = it->second;
        SourceGlyph glyph;
        glyph.width = hex.width;
        // 14 + 2 = 16 rows, the glyph's top row sitting 14 rows above the baseline.
        glyph.height = kUnifontAscent + kUnifontDescent;
        glyph.top = kUnifontAscent;
        // Each glyph's advance is its own width, so an 8-wide glyph advances 8 and a 16-wide one
        // 16.
        glyph.advance = hex.width;
        // Sixteen rows of width/8 bytes make width * 2 bytes: 16 for an 8-wide glyph, 32 for a
        // 16-wide one.
        glyph.bits.assign(hex.bits.begin(), hex.bits.begin() + hex.width * 2);
        return glyph;
    };
    return source;
}
