#include "glyphs/installed_font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/ascii_case.h"
#include "core/file_access.h"
#include "core/shown_name.h"
#include "glyphs/font_names.h"
#include "glyphs/glyph_source.h"

namespace {

constexpr FT_ULong kAh = 0x554A;  // 啊, the first hanzi of GB2312, in every CJK font

// The registries of BDF and PCF fonts in a CJK character set, which FreeType gives no Unicode for.
constexpr std::string_view kCjkRegistries[] = {"GB2312",   "GBK",      "GB18030", "BIG5",   "CNS11643",
                                               "JISX0208", "JISX0212", "KSC5601", "KSX1001"};

bool cjkRegistry(std::string_view name) {
    return std::any_of(std::begin(kCjkRegistries), std::end(kCjkRegistries), [name](std::string_view cjk) {
        return name.size() >= cjk.size() && equalNoCase(name.substr(0, cjk.size()), cjk);
    });
}

// The charset registry of a BDF or PCF font: its CHARSET_REGISTRY, or for a font that has only
// its XLFD name (taipei16's "-ETen-Fixed-...-C-160-Big5.ETen-0"), the name's second last field.
std::string bdfRegistry(FT_Face face) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry) return registry;
    BDF_PropertyRec name{};
    if (FT_Get_BDF_Property(face, "FONT", &name) != 0 || name.type != BDF_PROPERTY_TYPE_ATOM || !name.u.atom) return {};
    const std::string_view xlfd = name.u.atom;
    const std::size_t last = xlfd.rfind('-');
    if (last == std::string_view::npos || last == 0) return {};
    const std::size_t before = xlfd.rfind('-', last - 1);
    return before == std::string_view::npos ? std::string() : std::string(xlfd.substr(before + 1, last - before - 1));
}

// A TrueType charmap in a CJK encoding, for a font with no Unicode one.
bool cjkCharmap(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_Encoding encoding = face->charmaps[i]->encoding;
        if (encoding == FT_ENCODING_PRC || encoding == FT_ENCODING_BIG5 || encoding == FT_ENCODING_SJIS ||
            encoding == FT_ENCODING_WANSUNG || encoding == FT_ENCODING_JOHAB)
            return true;
    }
    return false;
}

struct Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

FontFaceFacts factsOf(FT_Library library, const std::string& path, long faceIndex) {
    FontFaceFacts facts;
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, path.c_str(), faceIndex, &face) != 0) return facts;
    facts.opened = true;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        facts.cjk = FT_Get_Char_Index(face, kAh) != 0;
    } else {
        facts.cjk = cjkRegistry(bdfRegistry(face)) || cjkCharmap(face);
    }
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        facts.strikes.push_back(static_cast<int>((face->available_sizes[i].y_ppem + 32) / 64));
    std::sort(facts.strikes.begin(), facts.strikes.end());
    facts.strikes.erase(std::unique(facts.strikes.begin(), facts.strikes.end()), facts.strikes.end());
    FT_Done_Face(face);
    return facts;
}

}  // namespace

FontFaceFacts fontFaceFacts(const std::string& path, long faceIndex) {
    const Library library;
    return factsOf(library.handle, path, faceIndex);
}

std::vector<CjkFontFace> cjkFontFaces(const std::vector<InstalledFont>& fonts) {
    const Library library;
    std::map<std::pair<std::string, int>, std::size_t> seen;  // a face's place in `all`
    std::vector<CjkFontFace> all;
    std::vector<bool> cjk;
    for (const InstalledFont& font : fonts) {
        const auto [at, fresh] = seen.try_emplace({font.path, font.faceIndex}, all.size());
        if (!fresh) {
            all[at->second].otherNames.push_back(font.family);
            continue;
        }
        const FontFaceFacts facts = factsOf(library.handle, font.path, font.faceIndex);
        all.push_back({font, {}, facts.strikes});
        cjk.push_back(facts.cjk);
    }
    std::vector<CjkFontFace> faces;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (cjk[i]) faces.push_back(std::move(all[i]));
    std::sort(faces.begin(), faces.end(), [](const CjkFontFace& a, const CjkFontFace& b) {
        return std::tie(a.font.family, a.font.style, a.font.path, a.font.faceIndex) <
               std::tie(b.font.family, b.font.style, b.font.path, b.font.faceIndex);
    });
    return faces;
}

std::vector<CjkFontFace> installedCjkFontFaces() { return cjkFontFaces(installedFonts()); }

SourceFontChoice findSourceFont(const std::string& typed, int pixels) {
    // No font list has Unifont's .hex: such a name is a path, whose opening says what is wrong.
    if (typed.find_first_of("/\\") != std::string::npos || isUnifontHexName(typed) || pathExists(typed.c_str()))
        return {typed, std::nullopt, {}};
    const FontNameMatch match = matchFontName(typed, installedFonts());
    if (match.faces.empty()) {
        // A file name is most often one mistyped or not in the working directory: say so first.
        const bool fileName = typed.find('.') != std::string::npos;
        return {{},
                std::nullopt,
                (fileName ? shownName(typed) + ": No such file or directory, and " : std::string()) +
                    unknownFontMessage(typed, match.nearest)};
    }
    if (match.byFileName) return {match.faces.front().path, std::nullopt, {}};
    const Library library;
    const InstalledFont& face = faceForPixels(match.faces, pixels, [&library](const InstalledFont& font) {
        return factsOf(library.handle, font.path, font.faceIndex).strikes;
    });
    return {face.path, face.faceIndex, {}};
}
