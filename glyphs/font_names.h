#pragma once
// Fonts found by the names people know them by ("AR PL UMing CN", "WenQuanYi Bitmap Song",
// "uming.ttc") in a list of installed faces: pure, so every platform answers a name the same way
// and the tests give a list of their own.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/installed_fonts.h"

// The faces a name stands for, or the names nearest to it.
struct FontNameMatch {
    std::vector<InstalledFont> faces;  // ordered by file and face; empty when the name is no font's
    std::vector<std::string> nearest;  // when empty: the nearest names, nearest first
    bool byFileName = false;           // the name was a file's: its face is the caller's to choose
};

// How many nearest names a refusal offers.
inline constexpr std::size_t kNearestFontNames = 5;

// The faces `typed` names among `fonts`: those of the family of that name (ASCII letters in
// either case, spaces as typed); for "FAMILY:STYLE", when no family has the whole text as its
// name, those of that family and style; for a file name without a folder ("uming.ttc"), every
// face of the files of that name. A face listed under several family names (a localized one
// beside the English) is found by each, once. When nothing matches, the family names (and file
// names, for a text with a dot) nearest to it: those that hold it first, then those sharing its
// hanzi, then by the fewest characters to change, at most kNearestFontNames.
FontNameMatch matchFontName(std::string_view typed, const std::vector<InstalledFont>& fonts);

// The face of `faces` (one name's, not empty) to draw at `pixels` px: the first with a bitmap
// strike of that size, as `strikesOf` gives a face's strikes in px, else the first. A family of
// bitmap fonts has a file for each size ("WenQuanYi Bitmap Song" 9 to 16 px).
const InstalledFont& faceForPixels(const std::vector<InstalledFont>& faces, int pixels,
                                   const std::function<std::vector<int>(const InstalledFont&)>& strikesOf);

// The refusal of a name no installed font has: `no installed font is named "SimSun"; the nearest
// are: "Song", "Song ti"` (or that no font is installed at all).
std::string unknownFontMessage(std::string_view typed, const std::vector<std::string>& nearest);
