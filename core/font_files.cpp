#include "core/font_files.h"

#include <algorithm>

namespace {

// GB2312 bytes of the start-up texts.
constexpr char kAsc16Invalid[] = "\xD7\xD6\xBF\xE2 Asc16 \xCE\xDE\xD0\xA7";  // 字库 Asc16 无效
constexpr char kChs16Invalid[] = "\xD7\xD6\xBF\xE2 CHS16 \xCE\xDE\xD0\xA7";  // 字库 CHS16 无效
constexpr char kFailureCaption[] = "err";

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
        return StartupFailure{kAsc16Invalid, kFailureCaption};
    }
    if (!openWholeFont(paths.chs16, FontKind::Chs16, fonts.chs16)) {
        closeFile(fonts.asc16.handle);
        return StartupFailure{kChs16Invalid, kFailureCaption};
    }
    return fonts;
}

std::uint32_t maxIndex(const FontFile& font) {
    return (fileSize(font.handle) >> glyphShift(font.kind)) - 1;
}

void readGlyph(const FontFile& font, std::uint32_t index, GlyphBuffer& glyph) {
    const std::uint32_t size = glyphSize(font.kind);
    // The offset is 32-bit on purpose, as the platform's SetFilePointer takes it: an index past
    // 2^27 wraps around rather than failing.
    seekTo(font.handle, index << glyphShift(font.kind));
    const std::uint32_t got = readBytes(font.handle, glyph.data(), size);
    // Whatever the file could not supply is blank, so nothing stale is drawn or exported.
    std::fill(glyph.begin() + got, glyph.begin() + size, std::uint8_t{0});
}

void closeFonts(const FontPair& fonts) {
    closeFile(fonts.asc16.handle);
    closeFile(fonts.chs16.handle);
}
