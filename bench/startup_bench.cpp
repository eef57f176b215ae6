// startup: from starting ORVANE2 on the sample to its first frame on screen;
// baseline: a bare program of the same toolkit opening the same window and
// clearing it. Both are watched from outside, through the X server: the
// window is found by its title, then one pixel of it is read until it shows
// the first frame's colour.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include "bench/figures.h"
#include "bench/startup_colour.h"
#include "relief/bitmap_pair_reader.h"
#include "relief/relief_grid.h"
#include "testkit/x_driver.h"

extern char** environ;

namespace {

constexpr int kRepetitions = 21;
constexpr int kTimeoutMs = 20000;
constexpr int kTolerance = 2;  // per channel, 0 ... 255
constexpr int kProbeIntervalUs = 500;

using Clock = std::chrono::steady_clock;

Display* display = nullptr;

// Starts `arguments[0]` with its output thrown away; -1 on failure.
pid_t Spawn(const std::vector<std::string>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

int Level(unsigned long value, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    return int(((value & mask) >> shift) * 255 / maximum);
}

// One pixel read from the server: a whole-window grab would cost more than
// the start-up steps being timed. False while the window cannot be read.
bool ProbeShowsFirstFrame(Window window)
{
    XImage* image = XGetImage(display, window, kProbeX, kProbeY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long value = XGetPixel(image, 0, 0);
    const int seen[3] = {Level(value, image->red_mask), Level(value, image->green_mask), Level(value, image->blue_mask)};
    XDestroyImage(image);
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

// How long the program takes from its start to its window and to its first
// frame; negative times when it did not get there. The program is ended
// after, and its window is gone before the next start.
Startup TimeToFirstFrame(const std::vector<std::string>& arguments)
{
    Startup startup;
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(arguments);
    if (pid < 0) {
        return startup;
    }
    const Window window = xdriver::FindWindowByTitle(display, kWindowTitle, kTimeoutMs);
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
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    xdriver::Geometry geometry;
    while (window != None && xdriver::GetGeometry(display, window, geometry)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return startup;
}

void TimeStartups(benchmark::State& state, const std::vector<std::string>& arguments)
{
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        const Startup startup = TimeToFirstFrame(arguments);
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
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("startup_baseline", [bare](benchmark::State& state) { TimeStartups(state, bare); })
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly();
}
