#pragma once
// The fonts installed on this machine, bound per platform at link time: fontconfig on Linux
// (platform/posix), the fonts folders and the registry's font list on Windows (platform/win32).
// Finding a font by the name people know it by ("AR PL UMing CN", "WenQuanYi Bitmap Song") is
// done on this list by platform-neutral code, so both platforms answer a name the same way.

#include <string>
#include <vector>

// One face of an installed font file.
struct InstalledFont {
    std::string family;  // as the font names itself ("AR PL UMing CN"), in UTF-8
    std::string style;   // "Light", "Regular", ...; empty when the platform does not say
    std::string path;    // the file, as the system's file functions take it (UTF-8 on Windows)
    int faceIndex = 0;   // the face within a collection (.ttc); 0 otherwise
};

// Every face installed for this user and for the system, bitmap fonts included (whatever a
// configuration may hide from font menus). Empty when the platform has none or cannot list them.
std::vector<InstalledFont> installedFonts();
