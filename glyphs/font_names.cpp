#include "glyphs/font_names.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/ascii_case.h"
#include "core/shown_name.h"
#include "core/text_conversion.h"

namespace {

std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool sameFace(const InstalledFont& a, const InstalledFont& b) { return a.path == b.path && a.faceIndex == b.faceIndex; }

// The faces `wanted` picks, each once (the first of its names), ordered by file and face.
FontNameMatch facesWhere(const std::vector<InstalledFont>& fonts,
                         const std::function<bool(const InstalledFont&)>& wanted) {
    FontNameMatch match;
    for (const InstalledFont& font : fonts) {
        if (!wanted(font)) continue;
        const bool seen = std::any_of(match.faces.begin(), match.faces.end(),
                                      [&](const InstalledFont& kept) { return sameFace(kept, font); });
        if (!seen) match.faces.push_back(font);
    }
    std::stable_sort(match.faces.begin(), match.faces.end(), [](const InstalledFont& a, const InstalledFont& b) {
        return std::tie(a.path, a.faceIndex) < std::tie(b.path, b.faceIndex);
    });
    return match;
}

// The characters of UTF-8 `text`, its ASCII letters in upper case.
std::vector<std::string> upperCharacters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view bytes = utf8CharacterAt(text, at).bytes;
        characters.push_back(asciiUpper(bytes));
        at += bytes.size();
    }
    return characters;
}

// Characters to insert, delete or replace to make `a` into `b`.
std::size_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// How many of `a`'s characters beyond ASCII (a hanzi, a kana) `b` has: "宋体" shares 宋 with
// "文鼎ＰＬ简报宋" and nothing with "Fixed", which a count of changes would rank the other way.
std::size_t sharedWideCharacters(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [&b](const std::string& c) {
        return c.size() > 1 && std::find(b.begin(), b.end(), c) != b.end();
    }));
}

// The names nearest `typed`: those that hold it, then those sharing its wide characters, then by
// edit distance. A short name that `typed` holds ("Song" in "WenQuanYi  Bitmap Song") is no nearer
// for it.
std::vector<std::string> nearestNames(std::string_view typed, const std::vector<InstalledFont>& fonts) {
    std::set<std::string> names;
    const bool fileLike = typed.find('.') != std::string_view::npos;
    for (const InstalledFont& font : fonts) {
        names.insert(font.family);
        if (fileLike) names.insert(std::string(fileNameOf(font.path)));
    }
    const std::string upperTyped = asciiUpper(typed);
    const std::vector<std::string> typedCharacters = upperCharacters(typed);
    // Ranked by: holds it, the most wide characters shared, the fewest changes.
    std::vector<std::tuple<bool, std::size_t, std::size_t, std::string>> ranked;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const std::string upperName = asciiUpper(name);
        const bool overlaps = upperName.find(upperTyped) != std::string::npos;
        const std::vector<std::string> nameCharacters = upperCharacters(name);
        ranked.emplace_back(!overlaps, typedCharacters.size() - sharedWideCharacters(typedCharacters, nameCharacters),
                            editDistance(typedCharacters, nameCharacters), name);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> nearest;
    for (std::size_t i = 0; i < ranked.size() && i < kNearestFontNames; ++i) nearest.push_back(std::get<3>(ranked[i]));
    return nearest;
}

}  // namespace

FontNameMatch matchFontName(std::string_view typed, const std::vector<InstalledFont>& fonts) {
    FontNameMatch match =
        facesWhere(fonts, [typed](const InstalledFont& font) { return equalNoCase(font.family, typed); });
    if (const std::size_t colon = typed.rfind(':'); match.faces.empty() && colon != std::string_view::npos) {
        const std::string_view family = typed.substr(0, colon), style = typed.substr(colon + 1);
        match = facesWhere(fonts, [family, style](const InstalledFont& font) {
            return equalNoCase(font.family, family) && equalNoCase(font.style, style);
        });
    }
    // A file name as it is spelt, else in any case: Windows' fonts folder spells its files in
    // capitals (SIMSUN.TTC), and Windows users type them as they like.
    if (match.faces.empty()) {
        match = facesWhere(fonts, [typed](const InstalledFont& font) { return fileNameOf(font.path) == typed; });
        if (match.faces.empty()) {
            match = facesWhere(
                fonts, [typed](const InstalledFont& font) { return equalNoCase(fileNameOf(font.path), typed); });
        }
        match.byFileName = !match.faces.empty();
    }
    if (match.faces.empty()) match.nearest = nearestNames(typed, fonts);
    return match;
}

const InstalledFont& faceForPixels(const std::vector<InstalledFont>& faces, int pixels,
                                   const std::function<std::vector<int>(const InstalledFont&)>& strikesOf) {
    for (const InstalledFont& face : faces) {
        const std::vector<int> strikes = strikesOf(face);
        if (std::find(strikes.begin(), strikes.end(), pixels) != strikes.end()) return face;
    }
    return faces.front();
}

std::string unknownFontMessage(std::string_view typed, const std::vector<std::string>& nearest) {
    std::string message = "no installed font is named \"" + shownName(typed) + "\"";
    if (nearest.empty()) return message + " (no fonts are installed)";
    message += "; the nearest are: ";
    for (std::size_t i = 0; i < nearest.size(); ++i) message += (i ? ", \"" : "\"") + shownName(nearest[i]) + "\"";
    return message;
}
