#pragma once
// karunel's main window on Qt Widgets: the dialog with the five controls where karunel.exe's
// template puts them, the one-time set-up, and the routing of every event to the viewer, the
// export or the canvas, as the Win32 dialog procedure routes its messages.

#include <QDialog>
#include <memory>
#include <string>

#include "core/font_files.h"
#include "display/glyph_canvas.h"
#include "platform/qt/qt_dialog.h"
#include "viewer/viewer_state.h"

struct MainWindow;

// The dialog's own events: the first show starts the viewer, Escape does nothing (a QDialog would
// close), and a close ends the canvas and the fonts.
class MainDialog : public QDialog {
public:
    explicit MainDialog(MainWindow& window) : window_(window) {}

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindow& window_;
};

// The names the font labels give the fonts (after 字库:), in the local 8-bit charset as a command
// line gives them; empty for the stored labels, 字库:ASC16 and 字库:CHS16.
struct FontNames {
    std::string asc16;
    std::string chs16;
};

struct MainWindow {
    MainDialog dialog{*this};
    DialogWindow controls;
    FontPair fonts{};
    ViewerState state;
    std::string asc16Label;  // the texts state.fontLabels points at, when the fonts have names
    std::string chs16Label;
    GlyphCanvas canvas{};
    // The canvas does not exist before set-up nor after the close: until then, and from then on,
    // field changes, scroll actions and paints are left alone.
    bool isSetUp = false;
    bool isClosed = false;
};

// Builds the dialog for `fonts` (which it closes when the dialog closes), with its controls and
// the routing of their events; set-up runs when the dialog is first shown. Needs a QApplication.
std::unique_ptr<MainWindow> makeMainWindow(const FontPair& fonts, const FontNames& names = {});

// The program: opens the fonts at `paths`, read in `formats` (CHR.ASM stays in the working
// directory), and runs the dialog until it is closed. Returns the exit status: 0 after a close, 1 when a font could not
// be opened (after a message box that says which). Needs a QApplication.
int runKarunel(FontPaths paths = kDefaultFontPaths, FontFormats formats = kClassicFormats, const FontNames& names = {});
