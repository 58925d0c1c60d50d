// karunel: the glyph viewer as a native Qt program.

#include <QApplication>

#include "desktop/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("karunel");
    QApplication::setDesktopFileName("karunel");
    return runKarunel();
}
