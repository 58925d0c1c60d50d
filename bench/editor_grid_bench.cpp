// karunel-edit's grid drawn whole at 1:1, filling a 1920 x 1080 viewport with 16-dot glyphs (a
// chs16 of every row, half the dots ink), against one fill of as many pixels, in the same run.
// The grid is the window's own, shown offscreen; each iteration repaints its viewport, and the
// fill is the paint of a window of that size that fills itself.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <random>
#include <string>

#include "bench/update_ratio.h"
#include "karunel-edit/qt/font_tab.h"

namespace {

constexpr QSize kViewport{1920, 1080};

struct FullGrid {
    std::unique_ptr<FontTab> tab;

    FullGrid() {
        FontDocument document;
        document.path = "chs16";
        document.format = kChs16Format;
        document.formatName = "chs16";
        document.bytes.resize(std::size_t{kChs16CodeCount} * 32);
        std::mt19937 random(1);
        for (std::uint8_t& byte : document.bytes) byte = static_cast<std::uint8_t>(random());
        tab = std::make_unique<FontTab>(makeFontEditor(std::move(document)), nullptr);
        GlyphGrid& grid = tab->grid();
        setGridZoom(tab->core(), 1);
        // The viewport, not the grid, is the 1920 x 1080 the glyphs fill: with both scroll bars
        // always there, the grid is that and a fixed frame.
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid.setParent(nullptr);  // a window of its own, of any size, without the editor beside it
        grid.show();
        QApplication::processEvents();
        grid.resize(kViewport + (grid.size() - grid.viewport()->size()));
        QApplication::processEvents();
    }
    ~FullGrid() { delete &tab->grid(); }
};

std::unique_ptr<FullGrid> shared;

FullGrid& fullGrid() {
    if (!shared) shared = std::make_unique<FullGrid>();
    return *shared;
}

void gridRepaint(benchmark::State& run) {
    GlyphGrid& grid = fullGrid().tab->grid();
    if (grid.viewport()->size() != kViewport) {
        const QSize size = grid.viewport()->size();
        run.SkipWithError(
            ("the viewport is " + std::to_string(size.width()) + " x " + std::to_string(size.height())).c_str());
    }
    for (auto _ : run) {
        grid.viewport()->repaint();
        benchmark::ClobberMemory();
    }
    run.counters["cells"] = grid.cellsPainted();
}

// A window of the viewport's size whose paint is one fill of itself: the same pixels, through the
// same paint and backing store as the grid.
class FilledView : public QWidget {
public:
    FilledView() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xB8, 0xB8, 0xB8));
    }
};

void viewportFill(benchmark::State& run) {
    FilledView view;
    view.resize(kViewport);
    view.show();
    QApplication::processEvents();
    for (auto _ : run) {
        view.repaint();
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Prints "update / fill = X.XX"; the target is 3 or less.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status =
        runUpdateAgainstFill(argc, argv, "GridRepaint1920x1080", &gridRepaint, "ViewportFill", &viewportFill);
    shared.reset();
    return status;
}
