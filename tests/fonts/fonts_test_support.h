#pragma once
// What the karunel-fonts tests share: glyphs drawn as text, BDF fonts written by the test, the
// programs run as a user runs them, and the real Debian fonts they read.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "glyphs/cell_placement.h"
#include "support/temp_dir.h"

// Fails, naming the script that installs it, when a font the tests read is not installed.
#define REQUIRE_FONT(path) \
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run tools/scripts/install-deps.sh as root"

namespace fonts_test {

inline constexpr char kUnifontHex[] = KARUNEL_UNIFONT_HEX;  // the build's, as the tools' default
inline constexpr char kUnifontOtf[] = "/usr/share/fonts/opentype/unifont/unifont.otf";
inline constexpr char kGuob16[] = "/usr/share/fonts/X11/misc/guob16.pcf.gz";
inline constexpr char kWenQuanYi16[] = "/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf";
inline constexpr char kZenHei[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

inline constexpr std::uint32_t kAhIndex = 1410;  // 啊, GB2312 B0A1

// Rows of '#' (ink) and '.' (paper), all as wide as the first.
using Art = std::vector<std::string>;

// The bitmap rows of `art`, (width + 7) / 8 bytes each, bit 7 leftmost.
inline std::vector<std::uint8_t> bitsOf(const Art& art) {
    std::vector<std::uint8_t> bits;
    for (const std::string& row : art) {
        std::vector<std::uint8_t> bytes((row.size() + 7) / 8, 0);
        for (std::size_t c = 0; c < row.size(); ++c)
            if (row[c] == '#') bytes[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
        bits.insert(bits.end(), bytes.begin(), bytes.end());
    }
    return bits;
}

inline SourceGlyph glyphOf(const Art& art, int left, int top, int advance) {
    SourceGlyph glyph;
    glyph.width = art.empty() ? 0 : static_cast<int>(art[0].size());
    glyph.height = static_cast<int>(art.size());
    glyph.left = left;
    glyph.top = top;
    glyph.advance = advance;
    glyph.bits = bitsOf(art);
    return glyph;
}

using Dots = std::set<std::pair<int, int>>;  // (x, y) of every ink dot

// The ink dots of a cell `bytesPerRow` bytes wide.
inline Dots dotsOf(const std::uint8_t* cell, int bytesPerRow) {
    Dots dots;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < bytesPerRow * 8; ++x)
            if (cell[y * bytesPerRow + x / 8] & (0x80 >> (x % 8))) dots.insert({x, y});
    return dots;
}

// Glyph `index` of a font file's bytes.
inline Bytes glyphAt(const Bytes& font, std::uint32_t index, std::size_t glyphBytes) {
    const auto at = static_cast<std::ptrdiff_t>(index * glyphBytes);
    return Bytes(font.begin() + at, font.begin() + at + static_cast<std::ptrdiff_t>(glyphBytes));
}

// One glyph of a BDF font: its code, advance, bounding box (width, height, x and y offset from
// the origin) and rows.
struct BdfGlyph {
    std::uint32_t code;
    int advance;
    int width, height, xOffset, yOffset;
    Art rows;
};

// The text of a BDF font of `pixels` px with the given charset and glyphs.
inline std::string bdfFont(const std::string& registry, const std::string& encoding, int pixels, int ascent,
                           int descent, const std::vector<BdfGlyph>& glyphs) {
    std::string text = "STARTFONT 2.1\nFONT -test-fixture-medium-r-normal--" + std::to_string(pixels) +
                       "-160-72-72-c-160-" + registry + "-" + encoding + "\nSIZE " + std::to_string(pixels) +
                       " 72 72\nFONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE " + std::to_string(pixels) +
                       "\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " + std::to_string(descent) +
                       "\nCHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding +
                       "\"\nENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) + "\n";
    for (const BdfGlyph& g : glyphs) {
        text += "STARTCHAR c" + std::to_string(g.code) + "\nENCODING " + std::to_string(g.code) +
                "\nSWIDTH 1000 0\nDWIDTH " + std::to_string(g.advance) + " 0\nBBX " + std::to_string(g.width) + " " +
                std::to_string(g.height) + " " + std::to_string(g.xOffset) + " " + std::to_string(g.yOffset) +
                "\nBITMAP\n";
        const auto bits = bitsOf(g.rows);
        const std::size_t pitch = (static_cast<std::size_t>(g.width) + 7) / 8;
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            for (std::size_t b = 0; b < pitch; ++b) {
                text += kHex[bits[r * pitch + b] >> 4];
                text += kHex[bits[r * pitch + b] & 0xF];
            }
            text += "\n";
        }
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

// 啊 as a 16 x 16 drawing, one that no real font has.
inline const Art& ahArt() {
    static const Art art = {
        "################", "#..............#", "#.############.#", "#.#..........#.#",
        "#.#.########.#.#", "#.#.#......#.#.#", "#.#.#.####.#.#.#", "#.#.#.#..#.#.#.#",
        "#.#.#.#..#.#.#.#", "#.#.#.####.#.#.#", "#.#.#......#.#.#", "#.#.########.#.#",
        "#.#..........#.#", "#.############.#", "#.......##.....#", "################",
    };
    return art;
}

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the shell command `command` with `arguments` (already quoted as needed) in the working
// directory. A Windows program ends its console lines with CRLF: they are read as plain lines.
inline ProgramRun runCommandLine(const std::string& command, const std::string& arguments) {
    const std::string line = "LC_ALL=C.UTF-8 " + command + " " + arguments + " >program.out 2>program.err </dev/null";
    const int raw = std::system(line.c_str());
    const auto text = [](const Bytes& bytes) {
        std::string lines;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                lines += static_cast<char>(bytes[i]);
        return lines;
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text(readFile("program.out")), text(readFile("program.err"))};
}

// Runs `program` with `arguments` (already quoted as needed) in the working directory.
inline ProgramRun runProgram(const std::string& program, const std::string& arguments) {
    return runCommandLine(quoted(program), arguments);
}

// The command that runs karunel-fonts: the build's own program, or KARUNEL_FONTS_COMMAND when it is
// set (the Windows build runs these tests on karunel-fonts.exe under Wine that way).
inline std::string fontsCommand() {
    const char* command = std::getenv("KARUNEL_FONTS_COMMAND");
    return command != nullptr && *command != 0 ? command : quoted(KARUNEL_FONTS_EXE);
}

inline ProgramRun runFonts(const std::string& arguments) { return runCommandLine(fontsCommand(), arguments); }

// The sheet read back with libpng.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_GRAY;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        png_image_free(&image);
    }
    return picture;
}

// A glyph as pcf2bdf writes it, and the font's line; readBdf reads pcf2bdf's output.
struct BdfChar {
    int advance = 0;
    int width = 0, height = 0, xOffset = 0, yOffset = 0;
    std::vector<std::string> rows;  // hex
};

struct BdfFile {
    int ascent = 0, descent = 0;
    std::map<std::uint32_t, BdfChar> chars;
};

inline BdfFile readBdf(const std::string& text) {
    BdfFile bdf;
    std::istringstream in(text);
    std::string line, word;
    std::uint32_t code = 0;
    BdfChar glyph;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        fields >> word;
        if (word == "FONT_ASCENT") fields >> bdf.ascent;
        if (word == "FONT_DESCENT") fields >> bdf.descent;
        if (word == "ENCODING") fields >> code, glyph = {};
        if (word == "DWIDTH") fields >> glyph.advance;
        if (word == "BBX") fields >> glyph.width >> glyph.height >> glyph.xOffset >> glyph.yOffset;
        if (word == "BITMAP") {
            for (int r = 0; r < glyph.height && std::getline(in, line); ++r) glyph.rows.push_back(line);
            bdf.chars[code] = glyph;
        }
    }
    return bdf;
}

}  // namespace fonts_test
