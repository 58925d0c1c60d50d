// Glyph edits on a font's bytes, for each storage: 16x16 by row, 12x12 by row (four padding bits a
// row), 24x24 by column. Each case draws a small shape, changes it, and compares the dots; the
// padding bits are set beforehand and must come out as they went in.

#include "core/glyph_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "support/case_name.h"

namespace {

using Dot = std::pair<std::uint32_t, std::uint32_t>;  // column, row

struct StorageCase {
    const char* name;
    FontFormat format;
};

const StorageCase kStorages[] = {
    {"Rows16", {16, 16, GlyphStorage::Rows, CharacterSet::Gb2312}},
    {"PaddedRows12", {12, 12, GlyphStorage::Rows, CharacterSet::Gb2312}},
    {"Columns24", {24, 24, GlyphStorage::Columns, CharacterSet::Gb2312}},
};

// A glyph of `format` with the padding bits of every row (or column) set, so that a change that
// spills into them shows.
std::vector<std::uint8_t> paddedGlyph(const FontFormat& format) {
    std::vector<std::uint8_t> glyph(glyphBytes(format), 0);
    const std::uint32_t along = format.storage == GlyphStorage::Rows ? format.width : format.height;
    if (along % 8 == 0) return glyph;
    const auto padding = static_cast<std::uint8_t>(0xFFu >> (along % 8));
    for (std::uint32_t line = 0; line < glyph.size() / bytesPerLine(format); ++line)
        glyph[(line + 1) * bytesPerLine(format) - 1] = padding;
    return glyph;
}

std::set<Dot> inkOf(const FontFormat& format, const std::vector<std::uint8_t>& glyph) {
    std::set<Dot> ink;
    for (std::uint32_t y = 0; y < format.height; ++y)
        for (std::uint32_t x = 0; x < format.width; ++x)
            if (dotAt(format, glyph, x, y)) ink.insert({x, y});
    return ink;
}

// The padding bits alone.
std::vector<std::uint8_t> paddingOf(const FontFormat& format, std::vector<std::uint8_t> glyph) {
    clearGlyph(format, glyph);
    return glyph;
}

class GlyphEdit : public testing::TestWithParam<StorageCase> {
protected:
    const FontFormat& format() const { return GetParam().format; }
    std::uint32_t right() const { return format().width - 1; }
    std::uint32_t bottom() const { return format().height - 1; }

    // The shape: the top-left corner, a dot on the right edge, one on the bottom edge.
    std::set<Dot> shape() const { return {{0, 0}, {1, 0}, {right(), 2}, {3, bottom()}}; }

    std::vector<std::uint8_t> glyphWithShape() const {
        std::vector<std::uint8_t> glyph = paddedGlyph(format());
        for (const auto& [x, y] : shape()) toggleDot(format(), glyph, x, y);
        return glyph;
    }
};

// Every change gives the dots it should and leaves the padding bits alone.
TEST_P(GlyphEdit, ChangesGiveTheirDotsAndKeepThePadding) {
    const std::uint32_t r = right(), b = bottom();
    struct Change {
        const char* name;
        std::function<void(const FontFormat&, std::span<std::uint8_t>)> apply;
        std::set<Dot> expected;
    };
    std::set<Dot> inverted;
    for (std::uint32_t y = 0; y <= b; ++y)
        for (std::uint32_t x = 0; x <= r; ++x)
            if (!shape().count({x, y})) inverted.insert({x, y});
    const Change changes[] = {
        {"shift right", [](auto& f, auto g) { shiftGlyph(f, g, ShiftDirection::Right); }, {{1, 0}, {2, 0}, {4, b}}},
        {"shift left", [](auto& f, auto g) { shiftGlyph(f, g, ShiftDirection::Left); }, {{0, 0}, {r - 1, 2}, {2, b}}},
        {"shift down", [](auto& f, auto g) { shiftGlyph(f, g, ShiftDirection::Down); }, {{0, 1}, {1, 1}, {r, 3}}},
        {"shift up", [](auto& f, auto g) { shiftGlyph(f, g, ShiftDirection::Up); }, {{r, 1}, {3, b - 1}}},
        {"flip horizontally",
         [](auto& f, auto g) { flipGlyph(f, g, FlipAxis::Horizontal); },
         {{r, 0}, {r - 1, 0}, {0, 2}, {r - 3, b}}},
        {"flip vertically",
         [](auto& f, auto g) { flipGlyph(f, g, FlipAxis::Vertical); },
         {{0, b}, {1, b}, {r, b - 2}, {3, 0}}},
        {"invert", [](auto& f, auto g) { invertGlyph(f, g); }, inverted},
        {"clear", [](auto& f, auto g) { clearGlyph(f, g); }, {}},
        {"toggle off", [](auto& f, auto g) { toggleDot(f, g, 1, 0); }, {{0, 0}, {r, 2}, {3, b}}},
    };
    for (const Change& change : changes) {
        std::vector<std::uint8_t> glyph = glyphWithShape();
        const std::vector<std::uint8_t> padding = paddingOf(format(), glyph);
        change.apply(format(), glyph);
        EXPECT_EQ(inkOf(format(), glyph), change.expected) << change.name;
        EXPECT_EQ(paddingOf(format(), glyph), padding) << change.name;
    }
}

// Dots copied out of a glyph and into a font of the other storage give the same glyph.
TEST_P(GlyphEdit, DotsCrossStorages) {
    FontFormat other = format();
    other.storage = format().storage == GlyphStorage::Rows ? GlyphStorage::Columns : GlyphStorage::Rows;
    std::vector<std::uint8_t> copy(glyphBytes(other), 0);
    writeDots(other, readDots(format(), glyphWithShape()), copy);
    EXPECT_EQ(inkOf(other, copy), shape());
}

// Blank is about the cell only: padding bits do not make a glyph ink.
TEST_P(GlyphEdit, BlankIgnoresThePadding) {
    EXPECT_TRUE(isBlankGlyph(format(), paddedGlyph(format())));
    EXPECT_FALSE(isBlankGlyph(format(), glyphWithShape()));
}

INSTANTIATE_TEST_SUITE_P(Storages, GlyphEdit, testing::ValuesIn(kStorages), CaseName());

// A glyph past the font's end reads as paper, and editing it grows the font by whole glyphs of
// zero bytes, the bytes before it untouched (a stray tail included).
TEST(GlyphInFont, GrowsTheFontToHoldTheGlyph) {
    const FontFormat format = kChs16Format;
    std::vector<std::uint8_t> font(32 + 5, 0xAA);  // one glyph and five stray bytes
    EXPECT_EQ(wholeGlyphCount(format, font.size()), 1u);
    EXPECT_EQ(dotsInFont(format, font, 3).ink, std::vector<std::uint8_t>(256, 0));
    EXPECT_TRUE(dotsInFont(format, font, 1).ink[0]);  // the stray bytes start glyph 1
    toggleDot(format, glyphInFont(format, font, 3), 0, 0);
    ASSERT_EQ(font.size(), 4u * 32);
    EXPECT_EQ(std::vector<std::uint8_t>(font.begin(), font.begin() + 37), std::vector<std::uint8_t>(37, 0xAA));
    EXPECT_EQ(font[37], 0);
    EXPECT_EQ(font[3 * 32], 0x80);
}

}  // namespace
