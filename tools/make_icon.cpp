// Draws Karunel's icon, a red 木 on a transparent ground, from GNU Unifont's 16x16 glyph, so the
// icon in the program's resources comes from a source anyone can read rather than a binary blob.
//
//   make_icon [--hex FILE] [--out FILE.ico] [--png-dir DIR] [--char HEX --name NAME]
//
// --char and --name draw another program's icon from another glyph (karunel-edit's is 改, 6539).
//
// --out writes an icon file with two 16-colour images, 16x16 (the glyph as it is) and 32x32 (each
// dot doubled), for the Windows program. --png-dir writes karunel-16.png (NAME-16.png with --name),
// -32, -48, -64, -128 and -256 there (each dot a square of side/16 pixels, red on transparent), for
// the Linux desktop.
// Exit status: 0 on success, 1 when the glyph cannot be found or a file not written, 2 for a
// malformed command line.
#include <png.h>

#include "core/output_file.h"
#include "generated/icon_sides.h"
#include "glyphs/font_builder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kDefaultHex = kDefaultUnifontHex;
constexpr std::string_view kGlyphCode = "6728";  // U+6728 木

// The classic 16-colour palette in the platform's order; only black (under the transparent
// mask) and bright red are used, but a 4-bit image carries all sixteen entries.
constexpr std::uint8_t kPalette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                          {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                          {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                          {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
constexpr std::uint8_t kInk = 9;          // bright red
constexpr std::uint8_t kTransparent = 0;  // drawn as nothing: its mask bit is set

constexpr int kDirectoryBytes = 6;
constexpr int kEntryBytes = 16;
constexpr int kInfoHeaderBytes = 40;

void putU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Bitmap rows are padded to whole 32-bit words.
int paddedRowBytes(int bits) { return (bits + 31) / 32 * 4; }

bool inkAt(const Cell16x16& glyph, int x, int y) { return (glyph[2 * y + x / 8] & (0x80 >> (x % 8))) != 0; }

int imageBytes(int side) {
    return kInfoHeaderBytes + 16 * 4 + side * paddedRowBytes(4 * side) + side * paddedRowBytes(side);
}

// One icon image of `side` pixels: header, palette, the 4-bit colour rows and the 1-bit mask
// rows, both bottom row first, as the platform's bitmaps are stored.
void appendImage(std::vector<std::uint8_t>& out, const Cell16x16& glyph, int side) {
    const int scale = side / 16;
    const auto ink = [&](int x, int y) { return inkAt(glyph, x / scale, y / scale); };
    const int colourRow = paddedRowBytes(4 * side);
    const int maskRow = paddedRowBytes(side);

    putU32(out, kInfoHeaderBytes);
    putU32(out, static_cast<std::uint32_t>(side));
    putU32(out, static_cast<std::uint32_t>(2 * side));  // the colour rows and the mask rows
    putU16(out, 1);                                     // planes
    putU16(out, 4);                                     // bits per pixel
    putU32(out, 0);                                     // no compression
    putU32(out, static_cast<std::uint32_t>(side * (colourRow + maskRow)));
    for (int i = 0; i < 4; ++i) putU32(out, 0);  // resolution and colour counts: defaults
    for (const auto& colour : kPalette) {
        out.insert(out.end(), {colour[2], colour[1], colour[0], 0});
    }
    for (int y = side - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(colourRow), 0);
        for (int x = 0; x < side; ++x) {
            const std::uint8_t index = ink(x, y) ? kInk : kTransparent;
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = side - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRow), 0);
        for (int x = 0; x < side; ++x) {
            if (!ink(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// The whole icon file: a directory of the two images, then the images, smallest first.
std::vector<std::uint8_t> buildIcon(const Cell16x16& glyph) {
    constexpr int kSides[] = {16, 32};
    std::vector<std::uint8_t> out;
    putU16(out, 0);  // reserved
    putU16(out, 1);  // an icon, not a cursor
    putU16(out, 2);
    std::uint32_t offset = kDirectoryBytes + 2 * kEntryBytes;
    for (int side : kSides) {
        const auto bytes = static_cast<std::uint32_t>(imageBytes(side));
        out.insert(out.end(), {static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side), 16, 0});
        putU16(out, 1);
        putU16(out, 4);
        putU32(out, bytes);
        putU32(out, offset);
        offset += bytes;
    }
    for (int side : kSides) appendImage(out, glyph, side);
    return out;
}

// One PNG image of `side` pixels, 8-bit RGBA; nothing when libpng refuses.
std::optional<std::vector<std::uint8_t>> buildPng(const Cell16x16& glyph, int side) {
    const int scale = side / 16;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!inkAt(glyph, x / scale, y / scale)) continue;
            const std::size_t at = (static_cast<std::size_t>(y) * side + x) * 4;
            const std::uint8_t* colour = kPalette[kInk];
            rgba[at] = colour[0];
            rgba[at + 1] = colour[1];
            rgba[at + 2] = colour[2];
            rgba[at + 3] = 255;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return std::nullopt;
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) return std::nullopt;
    png.resize(size);
    return png;
}

// Returns the 16x16 glyph of `code` (four hex digits) from a Unifont .hex file, or nothing when it
// is not there.
std::optional<Cell16x16> findGlyph(const std::filesystem::path& hex, const std::string& code) {
    std::ifstream in(hex, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(code + ":")) continue;
        const std::optional<HexGlyph> glyph = parseHexLine(line);
        if (!glyph || glyph->width != 16) return std::nullopt;
        return toCell16x16(*glyph);
    }
    return std::nullopt;
}

// Reads "--hex FILE", "--out FILE", "--png-dir DIR", "--char HEX" and "--name NAME" pairs; at
// least one output is required.
bool parseArguments(int argc, char** argv, std::filesystem::path& hex, std::filesystem::path& out,
                    std::filesystem::path& pngDir, std::string& code, std::string& name) {
    for (int i = 1; i < argc; i += 2) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) return false;
        if (option == "--hex")
            hex = argv[i + 1];
        else if (option == "--out")
            out = argv[i + 1];
        else if (option == "--png-dir")
            pngDir = argv[i + 1];
        else if (option == "--char")
            code = argv[i + 1];
        else if (option == "--name")
            name = argv[i + 1];
        else
            return false;
    }
    return !out.empty() || !pngDir.empty();
}

// Writes `bytes` to `path` whole; says why on standard error when it cannot.
bool writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const WholeFilesWritten written = writeWholeFiles({{path.string(), bytes}});
    std::cerr << wholeFilesMessages(written, "make_icon");
    return written.done;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path hex = kDefaultHex;
    std::filesystem::path out;
    std::filesystem::path pngDir;
    std::string code(kGlyphCode);
    std::string name = "karunel";
    if (!parseArguments(argc, argv, hex, out, pngDir, code, name)) {
        std::cerr << "usage: make_icon [--hex FILE] [--out FILE.ico] [--png-dir DIR] [--char HEX --name NAME]\n";
        return 2;
    }

    const std::optional<Cell16x16> glyph = findGlyph(hex, code);
    if (!glyph) {
        std::cerr << "make_icon: no 16x16 glyph for U+" << code << " in " << hex.string() << "\n";
        return 1;
    }
    if (!out.empty() && !writeWhole(out, buildIcon(*glyph))) return 1;
    if (pngDir.empty()) return 0;
    for (int side : kIconSides) {
        const std::filesystem::path file = pngDir / (name + "-" + std::to_string(side) + ".png");
        const std::optional<std::vector<std::uint8_t>> png = buildPng(*glyph, side);
        if (!png) {
            std::cerr << "make_icon: libpng could not encode " << file.string() << "\n";
            return 1;
        }
        if (!writeWhole(file, *png)) return 1;
    }
    return 0;
}
