/*
 * Turns installed font faces into the text `karunel-fonts list` prints, one line per face.
 * cjkFontListing adds each CJK face's strikes, while installedFontListing sorts every face first;
 * both start each line with faceLine.
 */
#include "karunel-fonts/font_list.h"

#include <algorithm>
#include <tuple>

#include "core/shown_name.h"

namespace {

// The other names go in brackets after the family, comma-separated, and an empty style is left
// out. For example, family A with others {B, C} and style Bold gives "A [also B, C], Bold: <shown
// path>, face 0".
std::string faceLine(const InstalledFont& font, const std::vector<std::string>& otherNames) {
    std::string line = font.family;
    if (!otherNames.empty()) {
        line += " [also ";
        for (std::size_t i = 0; i < otherNames.size(); ++i) line += (i ? ", " : "") + otherNames[i];
        line += "]";
    }
    if (!font.style.empty()) line += ", " + font.style;
    return line + ": " + shownName(font.path) + ", face " + std::to_string(font.faceIndex);
}

}  // namespace

std::string cjkFontListing(const std::vector<CjkFontFace>& faces) {
    if (faces.empty()) return "no font with CJK characters is installed\n";
    std::string listing;
    for (const CjkFontFace& face : faces) {
        listing += faceLine(face.font, face.otherNames) + "; ";
        // A face with no strikes still gets its line, ending in the outlines-only note instead of
        // sizes.
        if (face.strikes.empty()) {
            listing += "no strikes (outlines only)\n";
            continue;
        }
        listing += "strikes:";
        for (const int pixels : face.strikes) listing += " " + std::to_string(pixels);
        listing += " px (drawn best at these sizes)\n";
    }
    return listing;
}

std::string installedFontListing(std::vector<InstalledFont> fonts) {
    // Orders by family, then style, path and face index, so faces sharing a family and style fall
    // in file order.
    std::sort(fonts.begin(), fonts.end(), [](const InstalledFont& a, const InstalledFont& b) {
        return std::tie(a.family, a.style, a.path, a.faceIndex) < std::tie(b.family, b.style, b.path, b.faceIndex);
    });
    std::string listing;
    for (const InstalledFont& font : fonts) listing += faceLine(font, {}) + "\n";
    return listing;
}
