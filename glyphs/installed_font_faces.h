#pragma once
// The installed fonts as a font-making program offers them: a source font found by what the user
// typed (a path, a family name or a file name), and the faces that hold Chinese, Japanese or
// Korean characters, each with its bitmap strikes, for a "New from font" list.

#include <optional>
#include <string>
#include <vector>

#include "core/installed_fonts.h"

// What FreeType tells of one face.
struct FontFaceFacts {
    bool opened = false;       // FreeType opened it
    bool cjk = false;          // it holds 啊 (U+554A), or is a BDF or PCF font in a CJK charset
    std::vector<int> strikes;  // its bitmap strikes in px, ascending: the sizes it draws best
};

// Opens face `faceIndex` of `path` and reads its facts; `opened` false when FreeType cannot.
FontFaceFacts fontFaceFacts(const std::string& path, long faceIndex);

// One installed face with CJK characters.
struct CjkFontFace {
    InstalledFont font;                   // under the first of its family names
    std::vector<std::string> otherNames;  // its other family names (localized ones), as listed
    std::vector<int> strikes;             // its bitmap strikes in px, ascending; empty for outlines only
};

// The faces of `fonts` that hold CJK characters, each once, ordered by family, style, file and
// face. Opens every face with FreeType: about 0.1 s for a hundred faces.
std::vector<CjkFontFace> cjkFontFaces(const std::vector<InstalledFont>& fonts);

// The same for the fonts installed on this machine.
std::vector<CjkFontFace> installedCjkFontFaces();

// A source font named on a command line, or why there is none.
struct SourceFontChoice {
    std::string path;               // the file to open; empty when refused
    std::optional<long> faceIndex;  // the face the name chose; none for a path or a file name
    std::string error;              // the refusal, naming the nearest installed fonts
};

// The font `typed` names, to draw at `pixels` px: a text with a folder, a .hex name, or the name of
// an existing file, is that file as it is (a missing one fails when it is opened, as any file does); otherwise
// the installed face matchFontName finds, of several the one with a strike of `pixels`. Never
// another font than the one named: a name no font has is refused with the nearest names, and a
// file name (a text with a dot) also says that no such file is there.
SourceFontChoice findSourceFont(const std::string& typed, int pixels);
