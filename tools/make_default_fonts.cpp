// Generates Karunel's default fonts, Asc16 and chs16, from GNU Unifont.
//
//   make_default_fonts [--hex FILE] [--out DIR]
//
// Exit status: 0 on success, 1 when the hex file cannot be used or an output
// cannot be written, 2 for a malformed command line.
#include "font_builder.h"

#include "core/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;
namespace fg = karunel::fontgen;

namespace {

constexpr const char* kDefaultHex = fg::kDefaultUnifontHex;

void usage(std::ostream& os) {
    os << "usage: make_default_fonts [--hex FILE] [--out DIR]\n"
          "  --hex FILE  Unifont .hex source (default "
       << kDefaultHex
       << ")\n"
          "  --out DIR   where Asc16 and chs16 are written (default .)\n";
}

struct Options {
    fs::path hex = kDefaultHex;
    fs::path out = ".";
};

// Accepts both "--opt VALUE" and "--opt=VALUE".
bool parseArgs(int argc, char** argv, Options& opts, bool& help) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            help = true;
            return true;
        }
        fs::path* dest = nullptr;
        std::string_view name = arg.substr(0, arg.find('='));
        if (name == "--hex")
            dest = &opts.hex;
        else if (name == "--out")
            dest = &opts.out;
        else {
            std::cerr << "make_default_fonts: unknown argument '" << arg << "'\n";
            return false;
        }
        std::string_view value;
        if (name.size() < arg.size()) {
            value = arg.substr(name.size() + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            std::cerr << "make_default_fonts: " << name << " needs a value\n";
            return false;
        }
        if (value.empty()) {
            std::cerr << "make_default_fonts: " << name << " needs a non-empty value\n";
            return false;
        }
        *dest = fs::path(value);
    }
    return true;
}

bool loadGlyphs(const fs::path& hex, fg::GlyphTable& glyphs) {
    std::error_code ec;
    // An ifstream happily "opens" a directory and then reads nothing, which
    // would surface as a puzzling "no glyphs" error.
    if (fs::is_directory(hex, ec)) {
        std::cerr << "make_default_fonts: " << hex.string() << " is a directory, not a .hex file\n";
        return false;
    }
    std::ifstream in(hex, std::ios::binary);
    if (!in) {
        std::cerr << "make_default_fonts: cannot open " << hex.string() << ": " << std::strerror(errno) << "\n";
        return false;
    }
    fg::HexFont font = fg::readHexFont(in);
    if (in.bad()) {
        std::cerr << "make_default_fonts: error reading " << hex.string() << "\n";
        return false;
    }
    if (font.glyphs.empty()) {
        std::cerr << "make_default_fonts: " << hex.string() << " holds no glyphs in Unifont .hex format\n";
        return false;
    }
    if (font.malformedLines > 0) {
        std::cerr << "make_default_fonts: warning: skipped " << font.malformedLines << " malformed line(s) in "
                  << hex.string() << ", first at line " << font.firstMalformedLine << "\n";
    }
    glyphs = std::move(font.glyphs);
    return true;
}

bool writeFont(const fs::path& path, const std::vector<std::uint8_t>& data) {
    const WholeFilesWritten written = writeWholeFiles({{path.string(), data}});
    std::cerr << wholeFilesMessages(written, "make_default_fonts");
    if (!written.done) return false;
    std::cout << "wrote " << path.string() << " (" << data.size() << " bytes)\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opts;
    bool help = false;
    if (!parseArgs(argc, argv, opts, help)) {
        usage(std::cerr);
        return 2;
    }
    if (help) {
        usage(std::cout);
        return 0;
    }

    fg::GlyphTable glyphs;
    if (!loadGlyphs(opts.hex, glyphs)) return 1;

    std::error_code ec;
    fs::create_directories(opts.out, ec);
    if (ec) {
        std::cerr << "make_default_fonts: cannot create output directory " << opts.out.string() << ": " << ec.message()
                  << "\n";
        return 1;
    }

    // Both images are built before anything is written, so a failure in
    // building can never leave one new font beside one stale one.
    const auto asc16 = fg::buildAsc16(glyphs);
    const auto chs16 = fg::buildChs16(glyphs);
    if (!writeFont(opts.out / "Asc16", asc16)) return 1;
    if (!writeFont(opts.out / "chs16", chs16)) return 1;
    return 0;
}
