// karunel-edit's start-up as far as the first painted frame of its grid, for a new font drawn from
// a font file, or of an empty window; with --draw-all, every glyph of the new fonts drawn after
// that frame. Prints the peak resident memory on standard error. bench/edit_first_frame_ratio.sh
// times it both ways.
//
//   edit_first_frame                                      an empty window
//   edit_first_frame --from FONT --size N [--draw-all]    a new font, as karunel-edit --from draws it

#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "bench/first_paint.h"
#include "karunel-edit/qt/edit_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    EditWindow window;
    std::string from, size;
    bool drawAll = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--from" && i + 1 < argc) from = argv[++i];
        if (argument == "--size" && i + 1 < argc) size = argv[++i];
        if (argument == "--draw-all") drawAll = true;
    }
    if (!from.empty() && !window.newFromFont({from}, QString::fromStdString(size))) return 1;
    FirstPaint firstPaint;
    QWidget* watched = window.currentTab() ? window.currentTab()->grid().viewport() : static_cast<QWidget*>(&window);
    watched->installEventFilter(&firstPaint);
    window.show();
    QApplication::exec();
    for (int i = 0; drawAll && i < window.tabCount(); ++i) drawAllGlyphs(window.tab(i)->core());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak resident memory: %ld KiB\n", usage.ru_maxrss);
    return firstPaint.seen ? 0 : 1;
}
