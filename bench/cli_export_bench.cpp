// Exporting every chs16 glyph, and every glyph of a 48-dot hzk48s, as CHR.ASM records into a file, against one durable
// write of as many bytes through the same routine (write, flush to disk, put in place, flush the folder: what any
// export that survives a power loss must do), in the same run. Prints the ratio, the goal is at most 5; and, for
// orientation, the ratio against a plain write that a power loss could tear.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/gb2312_grid.h"
#include "core/output_file.h"
#include "karunel-export/export_run.h"

namespace {

struct Workspace {
    std::filesystem::path folder;
    ExportRequest request;
    std::size_t outputBytes = 0;
};

// The size of a whole hzk48s, as the classic files have it.
constexpr std::uint32_t kHzk48sBytes = 1949184;

std::filesystem::path madeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "karunel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void writeFont(const std::filesystem::path& path, std::uint32_t bytes) {
    std::vector<char> font(bytes);
    for (std::uint32_t i = 0; i < bytes; ++i) font[i] = static_cast<char>(i * 131 >> 3);
    std::ofstream(path, std::ios::binary).write(font.data(), static_cast<std::streamsize>(bytes));
}

// The size of what one run of `request` writes, for the baseline.
std::size_t exportedBytes(const ExportRequest& request) {
    if (runExport(request).status != kExitDone) std::abort();
    const std::size_t bytes = std::filesystem::file_size(request.output);
    std::filesystem::remove(request.output);
    return bytes;
}

// A folder with an Asc16 and a full chs16 of varied bytes, and the request for all of chs16.
Workspace& workspace() {
    static Workspace space = [] {
        Workspace made;
        made.folder = madeFolder();
        writeFont(made.folder / "Asc16", 256 * 16);
        writeFont(made.folder / "chs16", kChs16CodeCount * glyphSize(FontKind::Chs16));
        made.request.asc16Path = (made.folder / "Asc16").string();
        made.request.chs16Path = (made.folder / "chs16").string();
        made.request.output = (made.folder / "CHR.ASM").string();
        made.request.selection.emplace_back(FontKind::Chs16);
        made.outputBytes = exportedBytes(made.request);
        return made;
    }();
    return space;
}

// A folder with an hzk48s of made-up glyphs (rows B0 to F7 of 288 bytes), and the request for all
// of it, read through its format as the size gives it.
Workspace& hzk48sWorkspace() {
    static Workspace space = [] {
        Workspace made;
        made.folder = madeFolder();
        writeFont(made.folder / "HZK48S", kHzk48sBytes);
        made.request.hanziPath = (made.folder / "HZK48S").string();
        made.request.output = (made.folder / "CHR.ASM").string();
        made.request.selection.emplace_back(FileRange{FontRole::Hanzi, 0, 0, true});
        made.outputBytes = exportedBytes(made.request);
        return made;
    }();
    return space;
}

void exportAll(benchmark::State& state, Workspace& space) {
    for (auto _ : state) {
        const ExportResult result = runExport(space.request);
        benchmark::DoNotOptimize(result.status);
        std::filesystem::remove(space.request.output);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * space.outputBytes));
}

void ExportAllChs16AsAsm(benchmark::State& state) { exportAll(state, workspace()); }
void ExportAllHzk48sAsAsm(benchmark::State& state) { exportAll(state, hzk48sWorkspace()); }

void WriteSameBytesOnce(benchmark::State& state) {
    Workspace& space = workspace();
    const std::vector<char> bytes(space.outputBytes, 'D');
    for (auto _ : state) {
        const int fd = open(space.request.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        close(fd);
        std::filesystem::remove(space.request.output);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * space.outputBytes));
}

// The same bytes written as every program writes a file that must survive a power loss: into a
// nameless file, flushed, given its name, the folder flushed.
void writeDurably(benchmark::State& state, Workspace& space) {
    const std::vector<std::uint8_t> bytes(space.outputBytes, 'D');
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeWholeFiles({{space.request.output, bytes}}).done);
        std::filesystem::remove(space.request.output);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * space.outputBytes));
}

void WriteSameBytesDurably(benchmark::State& state) { writeDurably(state, workspace()); }
void WriteHzk48sBytesDurably(benchmark::State& state) { writeDurably(state, hzk48sWorkspace()); }

// Repeated, and compared by medians: the two are measured one after the other, and a machine
// that is busy with something else for a moment should not decide the ratio.
BENCHMARK(ExportAllChs16AsAsm)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WriteSameBytesDurably)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WriteSameBytesOnce)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(ExportAllHzk48sAsAsm)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WriteHzk48sBytesDurably)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps every repetition's time per iteration, to print the ratio of the medians at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            if (name.rfind("ExportAllChs16AsAsm", 0) == 0) exportTimes.push_back(run.GetAdjustedRealTime());
            if (name.rfind("WriteSameBytesDurably", 0) == 0) durableTimes.push_back(run.GetAdjustedRealTime());
            if (name.rfind("WriteSameBytesOnce", 0) == 0) writeTimes.push_back(run.GetAdjustedRealTime());
            if (name.rfind("ExportAllHzk48sAsAsm", 0) == 0) hzk48sTimes.push_back(run.GetAdjustedRealTime());
            if (name.rfind("WriteHzk48sBytesDurably", 0) == 0) hzk48sDurableTimes.push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<double> exportTimes;
    std::vector<double> durableTimes;
    std::vector<double> writeTimes;
    std::vector<double> hzk48sTimes;
    std::vector<double> hzk48sDurableTimes;
};

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!reporter.exportTimes.empty() && !reporter.durableTimes.empty() && !reporter.writeTimes.empty()) {
        const double exportTime = median(reporter.exportTimes);
        std::printf("\nexport of %u chs16 glyphs (%zu bytes of CHR.ASM), medians:\n", kChs16CodeCount,
                    workspace().outputBytes);
        std::printf("  / one durable write of as many bytes: %.2f (goal <= 5)\n",
                    exportTime / median(reporter.durableTimes));
        std::printf("  / one plain write that a power loss could tear: %.2f\n",
                    exportTime / median(reporter.writeTimes));
    }
    if (!reporter.hzk48sTimes.empty() && !reporter.hzk48sDurableTimes.empty()) {
        std::printf("\nexport of a whole hzk48s (%u bytes, %zu bytes of CHR.ASM), medians:\n", kHzk48sBytes,
                    hzk48sWorkspace().outputBytes);
        std::printf("  / one durable write of as many bytes: %.2f (goal <= 5)\n",
                    median(reporter.hzk48sTimes) / median(reporter.hzk48sDurableTimes));
    }
    std::error_code ignored;
    std::filesystem::remove_all(workspace().folder, ignored);
    std::filesystem::remove_all(hzk48sWorkspace().folder, ignored);
    benchmark::Shutdown();
    return 0;
}
