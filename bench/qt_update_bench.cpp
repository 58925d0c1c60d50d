// The full-ink chs16 view update through the Qt bindings (the read, the canvas in a QImage, both
// labels, the scroll bar) against one fill of the glyph area in that QImage, in the same run. The
// window is karunel's own, shown offscreen.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bench/scratch_fonts.h"
#include "bench/update_ratio.h"
#include "karunel/qt/main_window.h"

namespace {

using bench_fonts::ScratchDir;
using bench_fonts::writeBytes;

// karunel's window on a blank Asc16 and a chs16 of solid ink, showing chs16 glyph 0.
struct FullInkWindow {
    ScratchDir dir;
    std::unique_ptr<MainWindow> window;

    FullInkWindow() {
        const std::string asc16 = (dir.path / "Asc16").string();
        const std::string chs16 = (dir.path / "chs16").string();
        writeBytes(asc16, 256 * 16, 0);
        writeBytes(chs16, 94 * 32, static_cast<char>(0xFF));
        auto opened = openFontsFrom(FontPaths{asc16.c_str(), chs16.c_str()});
        if (!std::holds_alternative<FontPair>(opened)) throw std::runtime_error(std::get<StartupFailure>(opened).text);
        window = makeMainWindow(std::get<FontPair>(opened));
        window->dialog.show();
        QApplication::processEvents();
        window->state.kind = FontKind::Chs16;
        window->state.currentIndex = 0;
    }
};

// Made on first use and ended in main, while the QApplication still exists.
std::unique_ptr<FullInkWindow> shared;

FullInkWindow& fullInk() {
    if (!shared) shared = std::make_unique<FullInkWindow>();
    return *shared;
}

void fullInkChs16Update(benchmark::State& run) {
    MainWindow& w = *fullInk().window;
    ViewerContext context{w.state, w.fonts, w.canvas, &w.controls};
    for (auto _ : run) {
        updateView(context);
        benchmark::ClobberMemory();
    }
    // A read that came back short would draw nothing and make the update look cheap. The buffer has
    // room for the largest glyph; a chs16 glyph fills its first 32 bytes.
    const auto shown = w.state.glyph.begin();
    if (std::any_of(shown, shown + glyphSize(FontKind::Chs16), [](std::uint8_t b) { return b != 0xFF; })) {
        run.SkipWithError("the glyph read back is not solid ink");
    }
}

void glyphAreaFill(benchmark::State& run) {
    MainWindow& w = *fullInk().window;
    for (auto _ : run) {
        drawRectangle(w.canvas.surface, kGlyphArea);
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Prints "update / fill = X.XX"; the target is 3 or less.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status =
        runUpdateAgainstFill(argc, argv, "FullInkChs16Update", &fullInkChs16Update, "GlyphAreaFill", &glyphAreaFill);
    shared.reset();
    return status;
}
