// Generates Karunel's default fonts, Asc16 and chs16, from GNU Unifont: the steps of
// `karunel-fonts build` on Unifont's .hex, without FreeType or libpng, so that a Windows build can
// compile it for the build machine.
//
//   make_default_fonts [--hex FILE] [--out DIR]
//
// Exit status: 0 on success, 1 when the hex file cannot be used or an output
// cannot be written, 2 for a malformed command line. The files written go to standard output,
// warnings and errors to standard error.

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "glyphs/font_builder.h"
#include "glyphs/glyph_source.h"
#include "karunel-fonts/built_fonts.h"
#include "karunel-fonts/font_build.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultHex = kDefaultUnifontHex;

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

constexpr char kProgram[] = "make_default_fonts: ";

// Asc16 and chs16 as `karunel-fonts build` makes them from `source`. Asc16's byte values are
// mapped purely through glibc's CP437, which turns 0x00-0x1F and 0x7F into the C0 controls and DEL
// rather than the IBM PC's smiley-face and arrow pictures. Those pictures would need a mapping table
// of our own, and we take every mapping from a maintained converter instead. Unifont draws the
// controls as 16-wide boxed hex codes, which cannot fit an 8-dot cell, so those 33 positions come
// out blank, which is also how a text-mode viewer would show an unprintable control.
std::vector<BuiltFont> buildDefaultFonts(const GlyphSource& source, const fs::path& out) {
    std::vector<BuiltFont> fonts;
    for (const auto& [kind, name] : {std::pair{FontKind::Asc16, "Asc16"}, std::pair{FontKind::Chs16, "chs16"}}) {
        BuildOptions options;
        options.kind = kind;
        fonts.push_back({out / name, buildFont(source, options).bytes});
    }
    return fonts;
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

    const SourceOpening opening = openHexSource(opts.hex.string());
    if (!opening.source) {
        std::cerr << kProgram << opening.error << "\n";
        return 1;
    }
    for (const std::string& warning : opening.source->warnings)
        std::cerr << kProgram << "warning: " << opts.hex.string() << ": " << warning << "\n";

    const FontsWritten written =
        writeBuiltFonts(buildDefaultFonts(*opening.source, opts.out), opts.out, "make_default_fonts");
    std::cerr << written.messages;
    for (const std::string& line : written.wrote) std::cout << line << "\n";
    return written.done ? 0 : 1;
}
