/*
 * Gives each test a folder of its own and the helpers that fill it with font files. The
 * TempWorkingDir constructor makes a unique folder under the system's temporary directory and
 * changes into it, so the relative names that writeFile, readFile, bytesAt and the font writers
 * take all land inside it. The destructor changes back before removing the folder. Pattern fonts
 * fill each glyph with one byte derived from its index, and random fonts draw from a seeded
 * generator, so the same seed gives the same bytes.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <random>

// The current path is taken in the initialiser, before the body changes it, so the destructor can
// go back to it.
TempWorkingDir::TempWorkingDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "karunel-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string's own buffer; on failure the constructor
    // throws before changing directory, and the destructor does not run.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempWorkingDir::~TempWorkingDir() {
    // Leaves the folder before deleting it, so the process does not stay inside a removed
    // directory.
    std::filesystem::current_path(previous_);
    // The error_code overload keeps remove_all from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A fatal gtest assertion returns only from writeFile; the calling test goes on after the
    // failure is recorded.
    ASSERT_TRUE(out.good()) << "cannot write " << name;
}

Bytes readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // A missing file leaves the stream failed, the two iterators compare equal, and the result is
    // empty.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string bytesAt(const std::string& name, std::uint64_t offset, std::size_t count) {
    std::ifstream in(name, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // gcount trims the result to what was read: a 10-byte file read at offset 8 for 4 bytes gives
    // 2 bytes.
    return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
}

void writeSparseFile(const std::string& name, std::uint64_t size, const std::string& tail) {
    writeFile(name, {});
    // Extends the empty file with a hole up to the tail's start; size must be at least the tail's
    // length.
    std::filesystem::resize_file(name, size - tail.size());
    std::ofstream(name, std::ios::binary | std::ios::app) << tail;
}

// For glyph 1410: 1410 * 7 + 1 = 9871, and 9871 & 0xFF = 143.
std::uint8_t patternByte(std::uint32_t glyphIndex) { return static_cast<std::uint8_t>((glyphIndex * 7 + 1) & 0xFF); }

Bytes patternFont(FontKind kind, std::uint32_t glyphCount) {
    Bytes font;
    for (std::uint32_t i = 0; i < glyphCount; ++i) font.insert(font.end(), glyphSize(kind), patternByte(i));
    return font;
}

Bytes randomFont(FontKind kind, std::uint32_t glyphCount, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // Widening glyphCount to size_t first makes the multiplication happen in size_t.
    Bytes font(std::size_t{glyphCount} * glyphSize(kind));
    for (std::uint8_t& b : font) b = static_cast<std::uint8_t>(byte(generator));
    return font;
}

void writePatternFonts(std::uint32_t asc16Glyphs, std::uint32_t chs16Glyphs) {
    writeFile("Asc16", patternFont(FontKind::Asc16, asc16Glyphs));
    writeFile("chs16", patternFont(FontKind::Chs16, chs16Glyphs));
}
