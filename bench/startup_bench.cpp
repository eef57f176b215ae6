// startup: from starting ORVANE2 on the sample to its first frame on screen;
// baseline: a bare program of the same toolkit opening the same window and
// clearing it.
//
// Both are watched from outside, through the X server: the window is found
// by its title, then one pixel of it is read until it shows the first
// frame's colour.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/figures.h"
#include "bench/startup_colour.h"
#include "common/subprocess.h"
#include "common/window_title.h"
#include "common/x_driver.h"
#include "relief/bitmap_pair_reader.h"
#include "relief/relief_grid.h"

namespace {

constexpr int kRepetitions = 21;
constexpr int kTimeoutMs = 20000;
constexpr int kTolerance = 2;  // per channel, 0 ... 255
constexpr int kProbeIntervalUs = 500;

using Clock = std::chrono::steady_clock;

Display* display = nullptr;

// One pixel read from the server: a whole-window grab would cost more than
// the start-up steps being timed. False while the window cannot be read.
bool ProbeShowsFirstFrame(Window window)
{
    xdriver::Pixel pixel;
    if (!xdriver::ReadPixel(display, window, kProbeX, kProbeY, pixel)) {
        return false;
    }
    const int seen[3] = {pixel.red, pixel.green, pixel.blue};
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(seen[channel] - int(kFirstFrameCorner[channel])) > kTolerance) {
            return false;
        }
    }
    return true;
}

struct Startup {
    double windowSeconds = -1.0;  // until the window exists
    double frameSeconds = -1.0;   // until its first frame is on screen
};

// How long `command` (a program and its arguments) takes from its start to
// its window and to its first frame; negative times when it did not get
// there. The program is ended after, and its window gone before the next.
Startup TimeToFirstFrame(const std::vector<std::string>& command)
{
    Startup startup;
    const Clock::time_point start = Clock::now();
    RunningProcess process;
    if (!StartProcess(command[0], {command.begin() + 1, command.end()}, process)) {
        return startup;
    }
    const Window window = xdriver::FindWindowByTitle(display, kViewerWindowTitle, kTimeoutMs);
    if (window != None) {
        startup.windowSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        while (Clock::now() - start < std::chrono::milliseconds(kTimeoutMs)) {
            if (ProbeShowsFirstFrame(window)) {
                startup.frameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
            // Leaves the server free to serve the program between looks.
            std::this_thread::sleep_for(std::chrono::microseconds(kProbeIntervalUs));
        }
    }
    WaitForExit(process, 0);  // kills it
    xdriver::Geometry geometry;
    while (window != None && xdriver::GetGeometry(display, window, geometry)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return startup;
}

void TimeStartups(benchmark::State& state, const std::vector<std::string>& command)
{
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        const Startup startup = TimeToFirstFrame(command);
        if (startup.frameSeconds < 0.0) {
            state.SkipWithError("the first frame never showed");
            break;
        }
        state.SetIterationTime(startup.frameSeconds);
        // Not the figure: how much of it passes before the window exists.
        state.counters["window_ms"] = startup.windowSeconds * 1000.0;
    }
}

// The probe looks at grid point (22, 233) in the flat first frame: its
// colour must be the one the bare window clears to.
bool SampleShowsCornerColour(const SamplePair& pair)
{
    if (LoadBitmapPair(pair.image.c_str(), pair.mask.c_str()) != LoadOk) {
        return false;
    }
    const ReliefVertex& cell = GridCell(reliefGrid, kProbeColumn, kProbeRow);
    const float seen[3] = {cell.red, cell.green, cell.blue};
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(int(seen[channel] * 255.0f + 0.5f) - int(kFirstFrameCorner[channel])) > kTolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

void RegisterStartupBenchmarks(const std::string& program, const std::string& bareWindow, const SamplePair& pair)
{
    if (!SampleShowsCornerColour(pair)) {
        std::fprintf(stderr, "startup: the sample's first frame does not show the colour looked for\n");
        return;
    }
    display = xdriver::OpenDisplay();
    const std::vector<std::string> viewer = {program, pair.image, pair.mask};
    const std::vector<std::string> bare = {bareWindow};
    benchmark::RegisterBenchmark("startup", [viewer](benchmark::State& state) { TimeStartups(state, viewer); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("startup_baseline", [bare](benchmark::State& state) { TimeStartups(state, bare); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
}
