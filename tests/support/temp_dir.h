#pragma once
// A fresh working directory for one test: the program's files are relative names, so each test
// runs inside its own folder, and the previous one is restored afterwards.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/font_files.h"

class TempWorkingDir {
public:
    TempWorkingDir();
    ~TempWorkingDir();
    TempWorkingDir(const TempWorkingDir&) = delete;
    TempWorkingDir& operator=(const TempWorkingDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

using Bytes = std::vector<std::uint8_t>;

// Writes `bytes` to `name` in the working directory.
void writeFile(const std::string& name, const Bytes& bytes);

// The whole content of `name`; empty when it is missing.
Bytes readFile(const std::string& name);

// The `count` bytes at `offset` of `name` (fewer where the file ends).
std::string bytesAt(const std::string& name, std::uint64_t offset, std::size_t count);

// Makes `name` a sparse file of `size` bytes (which cost no disk) whose last bytes are `tail`.
void writeSparseFile(const std::string& name, std::uint64_t size, const std::string& tail);

// A font of `glyphCount` glyphs where glyph i is filled with the byte (i * 7 + 1) & 0xFF, so any
// glyph read at a wrong offset shows.
Bytes patternFont(FontKind kind, std::uint32_t glyphCount);

// Byte b of glyph i in patternFont.
std::uint8_t patternByte(std::uint32_t glyphIndex);

// A font of `glyphCount` glyphs of pseudo-random bytes drawn from `seed`: every byte value turns
// up, in every position of a record.
Bytes randomFont(FontKind kind, std::uint32_t glyphCount, std::uint32_t seed);

// Writes pattern fonts of the given sizes as "Asc16" and "chs16".
void writePatternFonts(std::uint32_t asc16Glyphs, std::uint32_t chs16Glyphs);
