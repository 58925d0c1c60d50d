// karunel-edit: the glyph editor for bare bitmap fonts of every format, on Qt 6 Widgets.

#include <QApplication>
#include <cstdio>
#include <span>
#include <variant>

#include "core/exit_status.h"
#include "core/font_format.h"
#include "editor/edit_command_line.h"
#include "karunel-edit/qt/edit_window.h"
#include "platform/qt/qt_program.h"

namespace {

// Printed to stderr after any command-line error, and by printedHelp when asked for help; the exit
// codes it lists are kExitDone, kExitFailed and kExitBadUsage.
constexpr char kUsage[] =
    "Usage: karunel-edit [Qt options] [FONT [--font-format F]]...\n"
    "       karunel-edit [Qt options] --from FONT (--size N | --font-format F) [--face N]\n"
    "                    [--hinting | --no-hinting] ...\n"
    "Edits the glyphs of bare bitmap fonts (Asc16, chs16 and the 12- to 48-dot files, by row or by\n"
    "column), a tab each: a grid of every position beside the glyph enlarged. Ctrl+S saves the whole\n"
    "font in one step: a temporary file, flushed and renamed over the font.\n"
    "\n"
    "F is a preset (hzk12, hzk24s, asc16, ...) or a descriptor such as 24x24,columns,gb2312@B0 or\n"
    "8x16,rows,ascii@00+256; without it the format is told from the file's size, and a size no\n"
    "preset has is refused with the presets it could be (File > Open asks for the format).\n"
    "\n"
    "--from draws a new, unsaved font from a TrueType, OpenType (a collection's face by --face), PCF,\n"
    "BDF or Unifont .hex font, as karunel-fonts build would draw it: --size N is the GB2312 preset N\n"
    "dots high (12, 14, 16, 24, 32, 40, 48; 24, 40 and 48 open their symbols file in a second tab),\n"
    "--font-format any preset or descriptor. Glyphs are drawn as they are shown, the rest before the\n"
    "first save, which asks where (File > New from font... does the same).\n"
    "Exit status: 0 when closed, 1 when a font named cannot be opened or its size says no format, or\n"
    "a font to draw from cannot be drawn, 2 for a wrong option, format or size.\n";

}  // namespace

int main(int argc, char** argv) {
    if (printedHelp(argc, argv, kUsage)) return kExitDone;
    QApplication app(argc, argv);
    nameApplication("karunel-edit");
    // QApplication has already removed the Qt options it recognises from argc and argv, and argv +
    // 1 skips the program's name, so only karunel-edit's own arguments are read.
    const auto request = readEditCommandLine(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (const std::string* error = std::get_if<std::string>(&request)) {
        std::fprintf(stderr, "karunel-edit: %s\n%s", error->c_str(), kUsage);
        return kExitBadUsage;
    }
    // Every --font-format is checked before any window opens, so a bad descriptor exits with
    // kExitBadUsage (2) rather than failing part way with kExitFailed (1).
    for (const FontToEdit& font : std::get<std::vector<FontToEdit>>(request)) {
        if (!font.format) continue;
        if (const FormatReading reading = readFontFormat(*font.format); !reading.format) {
            std::fprintf(stderr, "karunel-edit: --font-format: %s\n", reading.error.c_str());
            return kExitBadUsage;
        }
    }
    EditPrompts prompts = dialogPrompts();
    // A font named on the command line that cannot be opened ends the program, saying why.
    EditPrompts startup = prompts;
    startup.tell = [](QWidget*, const QString& text) {
        std::fprintf(stderr, "karunel-edit: %s\n", text.toLocal8Bit().constData());
    };
    startup.format = [](QWidget*, const QString& why) -> std::optional<QString> {
        std::fprintf(stderr, "karunel-edit: %s (--font-format F)\n", why.toLocal8Bit().constData());
        return std::nullopt;
    };
    EditWindow window(startup);
    for (const FontToEdit& font : std::get<std::vector<FontToEdit>>(request)) {
        if (font.drawn) {
            // A font to be drawn from another font gets its own tab, and a failure ends the
            // program with kExitFailed.
            if (!window.newFromFont({font.path, font.face, font.hinting},
                                    QString::fromStdString(drawnFormatText(font))))
                return kExitFailed;
            continue;
        }
        // An empty format string leaves the format to be told from the file's size.
        if (!window.openFont(QString::fromStdString(font.path), QString::fromStdString(font.format.value_or(""))))
            return kExitFailed;
    }
    // Once every named font is open, the window goes back to the dialog prompts for the rest of
    // the session.
    window.setPrompts(prompts);
    window.show();
    return QApplication::exec();
}
