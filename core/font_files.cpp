#include "core/font_files.h"

#include <algorithm>

#include "core/user_texts.h"

namespace {

std::uint32_t glyphShift(FontKind kind) { return kind == FontKind::Chs16 ? 5 : 4; }

// A file that cannot hold one glyph would make the last index wrap to 2^32 - 1, so it counts as
// unusable, like a missing one.
bool openWholeFont(const char* path, FontKind kind, FontFile& font) {
    FileHandle handle = openExistingForExclusiveRead(path);
    if (!isOpen(handle)) return false;
    if (fileSize(handle) < glyphSize(kind)) {
        closeFile(handle);
        return false;
    }
    font = FontFile{kind, handle};
    return true;
}

}  // namespace

std::uint32_t glyphSize(FontKind kind) { return 1u << glyphShift(kind); }

std::variant<FontPair, StartupFailure> openFonts() { return openFontsFrom(kDefaultFontPaths); }

std::variant<FontPair, StartupFailure> openFontsFrom(FontPaths paths) {
    FontPair fonts{};
    if (!openWholeFont(paths.asc16, FontKind::Asc16, fonts.asc16)) {
        return StartupFailure{FontKind::Asc16, kAsc16InvalidText, kErrorCaption};
    }
    if (!openWholeFont(paths.chs16, FontKind::Chs16, fonts.chs16)) {
        closeFile(fonts.asc16.handle);
        return StartupFailure{FontKind::Chs16, kChs16InvalidText, kErrorCaption};
    }
    return fonts;
}

std::uint32_t maxIndex(const FontFile& font) { return (fileSize(font.handle) >> glyphShift(font.kind)) - 1; }

void readGlyph(const FontFile& font, std::uint32_t index, GlyphBuffer& glyph) {
    const std::uint32_t size = glyphSize(font.kind);
    // The offset is 32-bit on purpose, as the platform's SetFilePointer takes it: an index past
    // 2^27 wraps around rather than failing.
    seekTo(font.handle, index << glyphShift(font.kind));
    const std::uint32_t got = readBytes(font.handle, glyph.data(), size);
    // Whatever the file could not supply is blank, so nothing stale is drawn or exported.
    std::fill(glyph.begin() + got, glyph.begin() + size, std::uint8_t{0});
}

void readGlyphFromBytes(FontKind kind, std::span<const std::uint8_t> font, std::uint32_t index, GlyphBuffer& glyph) {
    const std::uint32_t size = glyphSize(kind);
    const std::uint64_t start = std::uint64_t{index} << glyphShift(kind);
    const std::uint64_t available = start < font.size() ? std::min<std::uint64_t>(size, font.size() - start) : 0;
    std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(start * (available != 0)), available, glyph.begin());
    std::fill(glyph.begin() + static_cast<std::ptrdiff_t>(available), glyph.begin() + size, std::uint8_t{0});
}

void closeFonts(const FontPair& fonts) {
    closeFile(fonts.asc16.handle);
    closeFile(fonts.chs16.handle);
}
