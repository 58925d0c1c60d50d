// How much a full view update costs next to the cheapest thing it has to do anyway: one fill of
// the glyph area. The update reads a Chs16 glyph whose every dot is ink and draws it through the
// in-memory dialog and surface, so it pays for the file read, the labels, the clear and all 256
// cells. Both run in the same process, so the ratio holds from one machine to another where the
// absolute times do not.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bench/scratch_fonts.h"
#include "bench/update_ratio.h"
#include "display/glyph_canvas.h"
#include "platform/memory/memory_dialog.h"
#include "viewer/viewer_state.h"

namespace {

constexpr char kUpdateName[] = "FullInkChs16Update";
constexpr char kFillName[] = "GlyphAreaFill";

using bench_fonts::ScratchDir;
using bench_fonts::writeBytes;

// A viewer on a blank Asc16 and a chs16 whose glyphs are solid ink, showing Chs16 glyph 0.
struct FullInkViewer {
    ScratchDir dir;
    FontPair fonts{};
    ViewerState state;
    DialogWindow dialog;
    GlyphCanvas canvas{};

    FullInkViewer() {
        const std::string asc16 = (dir.path / "Asc16").string();
        const std::string chs16 = (dir.path / "chs16").string();
        writeBytes(asc16, 256 * 16, 0);
        writeBytes(chs16, 94 * 32, static_cast<char>(0xFF));
        auto opened = openFontsFrom(FontPaths{asc16.c_str(), chs16.c_str()});
        if (!std::holds_alternative<FontPair>(opened)) {
            throw std::runtime_error(std::get<StartupFailure>(opened).text);
        }
        fonts = std::get<FontPair>(opened);
        ViewerContext viewer{state, fonts, canvas, &dialog};
        startViewer(viewer);
        state.kind = FontKind::Chs16;
        state.currentIndex = 0;
    }
    ~FullInkViewer() {
        destroyGlyphCanvas(canvas);
        closeFonts(fonts);
    }
};

FullInkViewer& viewer() {
    static FullInkViewer shared;
    return shared;
}

void fullInkChs16Update(benchmark::State& run) {
    FullInkViewer& v = viewer();
    ViewerContext context{v.state, v.fonts, v.canvas, &v.dialog};
    for (auto _ : run) {
        updateView(context);
        benchmark::DoNotOptimize(surfacePixels(v.canvas.surface).pixels.data());
    }
    // A read that came back short would draw nothing and make the update look cheap. The buffer has
    // room for the largest glyph; a chs16 glyph fills its first 32 bytes.
    const auto shown = v.state.glyph.begin();
    if (std::any_of(shown, shown + glyphSize(FontKind::Chs16), [](std::uint8_t b) { return b != 0xFF; })) {
        run.SkipWithError("the glyph read back is not solid ink");
    }
}

void glyphAreaFill(benchmark::State& run) {
    FullInkViewer& v = viewer();
    for (auto _ : run) {
        drawRectangle(v.canvas.surface, kGlyphArea);
        benchmark::DoNotOptimize(surfacePixels(v.canvas.surface).pixels.data());
    }
}

}  // namespace

// Runs both and prints "update / fill = X.XX", the ratio of their median CPU times; the target is
// 3 or less.
int main(int argc, char** argv) {
    return runUpdateAgainstFill(argc, argv, kUpdateName, &fullInkChs16Update, kFillName, &glyphAreaFill);
}
