#pragma once
// Fonts for the update benchmarks, in a folder of their own on tmpfs where there is one, so the
// reads never wait on a disk.

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace bench_fonts {

// A folder of its own, removed with the record.
struct ScratchDir {
    std::filesystem::path path;

    ScratchDir() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "karunel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Writes `count` bytes of `value` to `file`; throws when the file cannot be written.
inline void writeBytes(const std::filesystem::path& file, std::size_t count, char value) {
    const std::vector<char> bytes(count, value);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace bench_fonts
