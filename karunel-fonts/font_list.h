#pragma once
// What `karunel-fonts list` prints: the installed faces by the names a FONT may be given by.

#include <string>
#include <vector>

#include "core/installed_fonts.h"
#include "glyphs/installed_font_faces.h"

// A line a face: family [also its other names], style: file, face N; and its strikes, "strikes:
// 12 13 15 16 px (drawn best at these sizes)", or "no strikes (outlines only)". "no font with CJK
// characters is installed" when `faces` is empty.
std::string cjkFontListing(const std::vector<CjkFontFace>& faces);

// A line a face of `fonts`, ordered by family, style, file and face: family, style: file, face N.
std::string installedFontListing(std::vector<InstalledFont> fonts);
