// make bench: every figure measured side by side with its baseline in one
// run, repetitions of all of them shuffled together, medians reported.
//
//   orvane2_bench island.bmp island_mask.bmp [benchmark flags]
//
// Prints one line as the figures start (--benchmark_out=FILE
// --benchmark_out_format=console keeps the full table) and ends with one line
// per figure:
//
//   load: X ms, baseline Y ms, ratio Z
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/figures.h"

namespace {

// Keeps the median of every benchmark and prints nothing: the full table,
// with the library's notes on the machine, goes to the file that
// --benchmark_out names.
class MedianReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();  // milliseconds
            }
        }
    }

    std::map<std::string, double> medians;
};

// False when either side has no median (it failed or was filtered out).
bool PrintFigure(const MedianReporter& reporter, const std::string& name)
{
    const auto measured = reporter.medians.find(name);
    const auto baseline = reporter.medians.find(name + "_baseline");
    if (measured == reporter.medians.end() || baseline == reporter.medians.end() || baseline->second <= 0.0) {
        std::printf("%s: not measured\n", name.c_str());
        return false;
    }
    std::printf("%s: %.3f ms, baseline %.3f ms, ratio %.2f\n", name.c_str(), measured->second, baseline->second,
                measured->second / baseline->second);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvane2_bench picture.bmp mask.bmp [benchmark flags]\n");
        return 2;
    }
    const SamplePair pair = {argv[1], argv[2]};

    // The pair's paths are ours; shuffled repetitions come first so that a
    // flag on the command line can still turn them off.
    std::vector<char*> arguments = {argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 2;
    }
    if (!PrepareFrameBenchmarks(argv[0], pair)) {
        return 1;
    }
    RegisterLoadBenchmarks(pair);
    RegisterFrameBenchmarks();
    RegisterStartupBenchmarks(ORVANE2_PROGRAM, BARE_WINDOW_PROGRAM, pair);

    // The three run together, so they start together.
    std::printf("measuring load, frame and startup, each beside its baseline, their repetitions shuffled together\n");
    std::fflush(stdout);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fflush(stdout);
    bool complete = PrintFigure(reporter, "load");
    complete = PrintFigure(reporter, "frame") && complete;
    complete = PrintFigure(reporter, "startup") && complete;
    return complete ? 0 : 1;
}
