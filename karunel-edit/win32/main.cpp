// karunel-edit.exe: the glyph editor for bare bitmap fonts, as a Win32 program over the editor core.
//
//   karunel-edit.exe [FONT [--font-format F]]... | --from FONT (--size N | --font-format F) ...
//
// The command line is karunel-edit's (editor/edit_command_line.h). A font named without a folder
// that is not in the working directory is looked for where the program's fonts are installed,
// beside the program; with no font named, chs16 and Asc16 open from there when they are found.
// Exit status: 0 when closed, 1 when a font named cannot be opened, 2 for a wrong option.

#include <windows.h>
// After windows.h, whose types it takes.
#include <shellapi.h>

#include <cstdlib>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/exit_status.h"
#include "core/font_files.h"
#include "core/font_format.h"
#include "core/font_search.h"
#include "editor/edit_command_line.h"
#include "karunel-edit/win32/edit_frame.h"
#include "karunel-edit/win32/wide_text.h"

namespace {

// The process's arguments after the program's name, as UTF-8.
std::vector<std::string> utf8Arguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> texts;
    for (int i = 1; i < count; ++i) texts.push_back(utf8Text(arguments[i]));
    LocalFree(arguments);
    return texts;
}

// `path` as given when it names a file or a folder, else where the fonts installed with the
// program have it (a bare name only); unchanged when it is nowhere, for the message to name.
std::string foundFontPath(const std::string& path) {
    if (GetFileAttributesW(wideText(path).c_str()) != INVALID_FILE_ATTRIBUTES ||
        path.find_first_of("\\/:") != std::string::npos)
        return path;
    const FoundFont found = findFont(path, fontSearchFolders(currentDataPlaces()));
    return found.path.empty() ? path : found.path;
}

// The fonts the command line names: an error ends the program with status 2.
std::variant<std::vector<FontToEdit>, std::string> fontsToEdit(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    auto request = readEditCommandLine(std::span<char* const>(pointers.data(), pointers.size()));
    if (auto* fonts = std::get_if<std::vector<FontToEdit>>(&request)) {
        for (const FontToEdit& font : *fonts)
            if (font.format)
                if (const FormatReading reading = readFontFormat(*font.format); !reading.format)
                    return "--font-format: " + reading.error;
    }
    return request;
}

// The default fonts, where they are found; none when neither is.
std::vector<FontToEdit> defaultFonts() {
    std::vector<FontToEdit> fonts;
    for (const char* name : {kDefaultFontPaths.chs16, kDefaultFontPaths.asc16}) {
        const FoundFont found = findFont(name, fontSearchFolders(currentDataPlaces()));
        if (found.path.empty()) continue;
        FontToEdit font;
        font.path = found.path;
        fonts.push_back(font);
    }
    return fonts;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    std::vector<std::string> arguments = utf8Arguments();
    auto request = fontsToEdit(arguments);
    if (const std::string* error = std::get_if<std::string>(&request)) {
        tellUser("karunel-edit: " + *error);
        return kExitBadUsage;
    }
    if (!createEditFrame(instance)) return kExitFailed;
    std::vector<FontToEdit> fonts = std::get<std::vector<FontToEdit>>(request);
    if (arguments.empty()) fonts = defaultFonts();
    // A font named on the command line that cannot be opened ends the program, saying why.
    for (const FontToEdit& font : fonts) {
        const bool opened = font.drawn ? drawFontTabs({font.path, font.face, font.hinting}, drawnFormatText(font))
                                       : openFontTab(foundFontPath(font.path), font.format.value_or(""), false);
        if (!opened) return kExitFailed;
    }
    return runEditFrame(show);
}

// An exception nothing catches ends the program as abort() does; the C++ runtime's own handler
// would first print the exception's demangled name to a console this program does not have, and
// bring the demangler into the program for it.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
