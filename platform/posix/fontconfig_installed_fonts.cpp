// The installed fonts on fontconfig, the bitmap fonts included. Two things stand between
// fontconfig's own listing and every installed face:
//  - a configuration may reject fonts (Debian's 70-no-bitmaps.conf rejects every bitmap font but
//    WenQuanYi's), so the faces are listed through a configuration of our own that has the
//    system's font folders and cache folders and no rules: the caches hold the rejected fonts too,
//    and only loading them filters;
//  - fontconfig leaves out a font it finds no Unicode characters in (guob16, jiskan16: GB2312 and
//    JIS X 0208 fonts), so the files of those folders it did not list are asked of FreeType.
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/installed_fonts.h"

namespace {

using ConfigHandle = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

struct FolderClosing {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::string xmlEscaped(const char* text) {
    std::string escaped;
    for (const char* c = text; *c; ++c) {
        switch (*c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += *c;
        }
    }
    return escaped;
}

// Each path of `list` as an XML element `element`; the list is freed.
std::string elementsOf(FcStrList* list, const char* element) {
    std::string xml;
    if (!list) return xml;
    while (const FcChar8* path = FcStrListNext(list))
        xml +=
            std::string("<") + element + ">" + xmlEscaped(reinterpret_cast<const char*>(path)) + "</" + element + ">";
    FcStrListDone(list);
    return xml;
}

// A configuration with the system's font folders and caches and none of its rules; null when
// fontconfig cannot make one.
ConfigHandle unfilteredConfig() {
    ConfigHandle system(FcInitLoadConfig(), FcConfigDestroy);
    if (!system) return {nullptr, FcConfigDestroy};
    const std::string xml = "<fontconfig>" + elementsOf(FcConfigGetFontDirs(system.get()), "dir") +
                            elementsOf(FcConfigGetCacheDirs(system.get()), "cachedir") + "</fontconfig>";
    ConfigHandle own(FcConfigCreate(), FcConfigDestroy);
    if (!own || !FcConfigParseAndLoadFromMemory(own.get(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) ||
        !FcConfigBuildFonts(own.get()))
        return {nullptr, FcConfigDestroy};
    return own;
}

std::string stringOf(FcPattern* pattern, const char* object, int n) {
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, n, &value) == FcResultMatch ? reinterpret_cast<const char*>(value)
                                                                           : std::string();
}

// Every face `config` lists, once under each of its family names.
void addListed(FcConfig* config, std::vector<InstalledFont>& fonts, std::set<std::string>& files) {
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> all(FcPatternCreate(), FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr), FcObjectSetDestroy);
    if (!all || !objects) return;
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(config, all.get(), objects.get()),
                                                                      FcFontSetDestroy);
    if (!set) return;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* face = set->fonts[i];
        const std::string path = stringOf(face, FC_FILE, 0);
        if (path.empty()) continue;
        int index = 0;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        files.insert(path);
        const std::string style = stringOf(face, FC_STYLE, 0);
        for (int n = 0;; ++n) {
            const std::string family = stringOf(face, FC_FAMILY, n);
            if (family.empty()) break;
            // FreeType keeps a named instance's number above the 16th bit; the face is below it.
            fonts.push_back({family, style, path, index & 0xFFFF});
        }
    }
}

// The faces of the files in `config`'s font folders that it did not list, as FreeType names them.
void addUnlisted(FcConfig* config, std::vector<InstalledFont>& fonts, const std::set<std::string>& files) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    FcStrList* folders = FcConfigGetFontDirs(config);
    while (const FcChar8* folder = folders ? FcStrListNext(folders) : nullptr) {
        const std::string base = reinterpret_cast<const char*>(folder);
        const std::unique_ptr<DIR, FolderClosing> dir(opendir(base.c_str()));
        if (!dir) continue;
        while (const dirent* entry = readdir(dir.get())) {
            if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            const std::string path = base + "/" + entry->d_name;
            if (files.contains(path)) continue;
            long faces = 1;
            for (long index = 0; index < faces; ++index) {
                FT_Face face = nullptr;
                if (FT_New_Face(library, path.c_str(), index, &face) != 0) break;
                faces = face->num_faces;
                if (face->family_name)
                    fonts.push_back(
                        {face->family_name, face->style_name ? face->style_name : "", path, static_cast<int>(index)});
                FT_Done_Face(face);
            }
        }
    }
    if (folders) FcStrListDone(folders);
    FT_Done_FreeType(library);
}

}  // namespace

std::vector<InstalledFont> installedFonts() {
    std::vector<InstalledFont> fonts;
    const ConfigHandle config = unfilteredConfig();
    if (!config) return fonts;
    std::set<std::string> files;
    addListed(config.get(), fonts, files);
    addUnlisted(config.get(), fonts, files);
    return fonts;
}
