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

#include "display/glyph_canvas.h"
#include "platform/memory/memory_dialog.h"
#include "viewer/viewer_state.h"

namespace {

constexpr char kUpdateName[] = "FullInkChs16Update";
constexpr char kFillName[] = "GlyphAreaFill";

// A folder of its own, removed at exit.
struct ScratchDir {
    std::filesystem::path path;

    ScratchDir() {
        // tmpfs where there is one, so the reads never wait on a disk.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "karunel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void writeBytes(const std::filesystem::path& file, std::size_t count, char value) {
    const std::vector<char> bytes(count, value);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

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
        setUpViewer(state, fonts);
        canvas = createGlyphCanvas(&dialog);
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
    // A read that came back short would draw nothing and make the update look cheap.
    if (std::any_of(v.state.glyph.begin(), v.state.glyph.end(), [](std::uint8_t b) { return b != 0xFF; })) {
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

// Keeps the CPU time of every repetition for the ratio, and shows only the summary lines when
// there are repetitions to sum up.
struct RatioReporter : benchmark::ConsoleReporter {
    std::map<std::string, std::vector<double>> cpuTimes;
    bool failed = false;

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> summaries;
        for (const Run& r : runs) {
            if (r.error_occurred) {
                failed = true;
                continue;
            }
            if (r.run_type == Run::RT_Iteration) {
                cpuTimes[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
            }
            if (r.run_type == Run::RT_Aggregate) summaries.push_back(r);
        }
        ConsoleReporter::ReportRuns(summaries.empty() ? runs : summaries);
    }

    // The median CPU time per iteration of `name`, or nothing when it did not run.
    std::optional<double> median(const std::string& name) const {
        const auto found = cpuTimes.find(name);
        if (found == cpuTimes.end() || found->second.empty()) return std::nullopt;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
};

// "--fixed_iterations=N" (taken out of the arguments): one repetition of exactly N iterations
// each, so an instruction count under callgrind is the same from run to run.
std::optional<benchmark::IterationCount> takeFixedIterations(int& argc, char** argv) {
    static constexpr std::string_view kFlag = "--fixed_iterations=";
    std::optional<benchmark::IterationCount> count;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i > 0 && arg.starts_with(kFlag)) {
            count = std::stoll(std::string(arg.substr(kFlag.size())));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return count;
}

}  // namespace

// Runs both and prints "update / fill = X.XX", the ratio of their median CPU times; the target is
// 3 or less.
int main(int argc, char** argv) {
    const std::optional<benchmark::IterationCount> fixedIterations = takeFixedIterations(argc, argv);
    for (auto [name, body] : {std::pair{kUpdateName, &fullInkChs16Update}, std::pair{kFillName, &glyphAreaFill}}) {
        benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(name, body);
        if (fixedIterations) {
            bench->Iterations(*fixedIterations);
        } else {
            // A median of several repetitions is one that a busy moment of the machine cannot move much.
            bench->Repetitions(9);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (reporter.failed) return 1;
    const std::optional<double> update = reporter.median(kUpdateName);
    const std::optional<double> fill = reporter.median(kFillName);
    if (!update || !fill || *fill <= 0) {
        std::fprintf(stderr, "no ratio: the filter left out one of the two benchmarks\n");
        return 0;
    }
    std::printf("update / fill = %.2f\n", *update / *fill);
    return 0;
}
