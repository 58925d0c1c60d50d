// karunel's start-up as far as its first painted frame: the same entry, fonts and window as the
// program, ending as soon as the canvas has been painted once. bench/qt_startup_ratio.sh times it
// against `true`.
//
//   qt_first_frame       (in a folder that holds Asc16 and chs16)

#include <QApplication>
#include <variant>

#include "bench/first_paint.h"
#include "karunel/qt/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto opened = openFonts();
    if (!std::holds_alternative<FontPair>(opened)) return 1;
    const std::unique_ptr<MainWindow> window = makeMainWindow(std::get<FontPair>(opened));
    FirstPaint firstPaint;
    window->controls.canvasView->installEventFilter(&firstPaint);
    window->dialog.show();
    QApplication::exec();
    window->dialog.close();
    return firstPaint.seen ? 0 : 1;
}
