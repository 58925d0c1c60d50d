/*
 * Opens the two bitmap fonts, checks that each holds a usable number of glyphs, and reads single
 * glyphs by seeking to index times glyph size, either from an open file or from bytes already in
 * memory. openFontsFrom opens the single-byte font first and the GB2312 one second, both through
 * openWholeFont; if the second fails, it closes the first, so a caller gets both handles open or
 * none. maxIndex and readGlyph rely on the size checks made at open, and closeFonts ends the pair.
 */
#include "core/font_files.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "core/user_texts.h"

namespace {

// A file that cannot hold one glyph would make the last index wrap to 2^32 - 1, and one of more
// than 2^32 - 1 glyphs has glyphs no index reaches, so both count as unusable, like a missing one.
std::optional<FontProblem> openWholeFont(const char* path, FontKind kind, const FontFormat& format, FontAccess access,
                                         FontFile& font) {
    const OpenedFile opened = openExistingForReading(path, access.sharing, access.waitMilliseconds);
    // A failed open keeps its reason, mapped by fontProblemOf; there is no handle to close.
    if (!isOpen(opened.handle)) return fontProblemOf(opened.problem);
    const std::uint64_t size = fileSize(opened.handle);
    std::optional<FontProblem> problem;
    // Checked first: kUnknownFileSize divided by any glyph size is far above kMostGlyphs, so
    // without this test an unreadable size would be reported as TooManyGlyphs.
    if (size == kUnknownFileSize)
        problem = FontProblem::Unreadable;
    else if (size < glyphBytes(format))
        problem = FontProblem::ShorterThanOneGlyph;
    else if (size / glyphBytes(format) > kMostGlyphs)
        problem = FontProblem::TooManyGlyphs;
    // On any problem the handle is closed here, so the caller never owns a handle for a rejected
    // font.
    if (problem) {
        closeFile(opened.handle);
        return problem;
    }
    // The caller's FontFile is written only on success.
    font = FontFile{kind, opened.handle, format};
    return std::nullopt;
}

}  // namespace

FontProblem fontProblemOf(OpenProblem problem) {
    switch (problem) {
        case OpenProblem::Missing:
            return FontProblem::Missing;
        case OpenProblem::Directory:
            return FontProblem::Directory;
        case OpenProblem::NotRegularFile:
            return FontProblem::NotRegularFile;
        case OpenProblem::NoPermission:
            return FontProblem::NoPermission;
        case OpenProblem::Held:
            return FontProblem::Held;
        // None and Other have no FontProblem of their own and end as Unreadable.
        case OpenProblem::None:
        case OpenProblem::Other:
            break;
    }
    return FontProblem::Unreadable;
}

std::variant<FontPair, StartupFailure> openFonts() { return openFontsFrom(kDefaultFontPaths); }

std::variant<FontPair, StartupFailure> openFontsFrom(FontPaths paths, FontAccess access, FontFormats formats) {
    FontPair fonts{};
    if (const auto problem = openWholeFont(paths.asc16, FontKind::Asc16, formats.asc16, access, fonts.asc16)) {
        return StartupFailure{FontKind::Asc16, kAsc16InvalidText, kErrorCaption, *problem};
    }
    if (const auto problem = openWholeFont(paths.chs16, FontKind::Chs16, formats.chs16, access, fonts.chs16)) {
        // Only the failure reaches the caller, so the already open Asc16 handle must be closed
        // here.
        closeFile(fonts.asc16.handle);
        return StartupFailure{FontKind::Chs16, kChs16InvalidText, kErrorCaption, *problem};
    }
    return fonts;
}

// The file size is asked again on each call, and the division drops a partial last glyph: with
// 16-byte glyphs, 4096 or 4100 bytes both give 256 glyphs and index 255.
std::uint32_t maxIndex(const FontFile& font) {
    // The open made sure the glyph count is 1 ... 2^32 - 1, so the last index fits.
    return static_cast<std::uint32_t>(fileSize(font.handle) / glyphBytes(font.format) - 1);
}

void readGlyph(const FontFile& font, std::uint32_t index, std::span<std::uint8_t> glyph) {
    const std::uint32_t size = glyphBytes(font.format);
    assert(glyph.size() >= size);
    // The product is done in 64 bits, so an index near 2^32 times the glyph size does not wrap.
    seekTo(font.handle, std::uint64_t{index} * size);
    const std::size_t got = readBytes(font.handle, glyph.data(), size);
    // Whatever the file could not supply is blank, so nothing stale is drawn or exported.
    std::fill(glyph.begin() + got, glyph.begin() + size, std::uint8_t{0});
}

void readGlyphFromBytes(FontKind kind, std::span<const std::uint8_t> font, std::uint32_t index, GlyphBuffer& glyph) {
    const std::uint32_t size = glyphSize(kind);
    const std::uint64_t start = std::uint64_t{index} * size;
    // With a 40-byte font and 16-byte glyphs, index 2 starts at 32 and has 8 bytes available;
    // index 3 starts at 48, past the end, so 0 bytes are available and the whole glyph is
    // zero-filled.
    const std::uint64_t available = start < font.size() ? std::min<std::uint64_t>(size, font.size() - start) : 0;
    // Multiplying start by (available != 0) makes the offset 0 when nothing is copied, so the
    // iterator never moves past the span.
    std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(start * (available != 0)), available, glyph.begin());
    std::fill(glyph.begin() + static_cast<std::ptrdiff_t>(available), glyph.begin() + size, std::uint8_t{0});
}

void closeFonts(const FontPair& fonts) {
    closeFile(fonts.asc16.handle);
    closeFile(fonts.chs16.handle);
}
