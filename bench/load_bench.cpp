// load: the reader on the sample pair; baseline: the same two files read
// whole, one read call each, which is as little as the I/O can cost.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/figures.h"
#include "relief/bitmap_pair_reader.h"

namespace {

// Each repetition gives the mean of 100 loads; the median is taken over 25 such means.
constexpr int kIterations = 100;
constexpr int kRepetitions = 25;
constexpr size_t kLargestFile = 1 << 20;  // bytes; the sample files are 196662

// One read into a buffer the caller has already sized, since its size caps the request; a failed
// open, a read error and an empty file all give 0.
size_t ReadWhole(const std::string& path, std::vector<char>& buffer)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    close(fd);
    return got > 0 ? size_t(got) : 0;
}

}  // namespace

void RegisterLoadBenchmarks(const SamplePair& pair)
{
    // The pair is captured by value: the benchmarks run only after this function has returned.
    benchmark::RegisterBenchmark(
        "load",
        [pair](benchmark::State& state) {
        for (auto _ : state) {
            if (LoadBitmapPair(pair.image.c_str(), pair.mask.c_str()) != LoadOk) {
                // The library needs the loop left by hand after an error; the failed run then
                // leaves no median to report.
                state.SkipWithError("the sample pair does not load");
                break;
            }
        }
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();

    benchmark::RegisterBenchmark(
        "load_baseline",
        [pair](benchmark::State& state) {
        // Allocated and zero-filled before the timed loop, so neither allocation nor first touch
        // of the pages counts.
        std::vector<char> image(kLargestFile);
        std::vector<char> mask(kLargestFile);
        for (auto _ : state) {
            const size_t bytes = ReadWhole(pair.image, image) + ReadWhole(pair.mask, mask);
            benchmark::DoNotOptimize(bytes);
            benchmark::ClobberMemory();
        }
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
}
