#pragma once
// A view update against the cheapest thing it has to do anyway, one fill of the glyph area, both
// measured in the same run: the ratio holds from one machine to another where times do not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace update_ratio {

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
inline std::optional<benchmark::IterationCount> takeFixedIterations(int& argc, char** argv) {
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

}  // namespace update_ratio

// Runs `update` and `fill` as benchmarks and prints "update / fill = X.XX", the ratio of their
// median CPU times. Takes "--fixed_iterations=N" besides Google Benchmark's own flags. Returns the
// exit status: 1 when a benchmark failed, 0 otherwise.
inline int runUpdateAgainstFill(int argc, char** argv, const char* updateName, void (*update)(benchmark::State&),
                                const char* fillName, void (*fill)(benchmark::State&)) {
    using namespace update_ratio;
    const std::optional<benchmark::IterationCount> fixedIterations = takeFixedIterations(argc, argv);
    for (auto [name, body] : {std::pair{updateName, update}, std::pair{fillName, fill}}) {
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
    const std::optional<double> updateTime = reporter.median(updateName);
    const std::optional<double> fillTime = reporter.median(fillName);
    if (!updateTime || !fillTime || *fillTime <= 0) {
        std::fprintf(stderr, "no ratio: the filter left out one of the two benchmarks\n");
        return 0;
    }
    std::printf("update / fill = %.2f\n", *updateTime / *fillTime);
    return 0;
}
