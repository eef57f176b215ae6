// Times the program's own frame with nothing around it: one OnDisplay of
// the benchmarks' view (bench_view.h), finished with glFinish, in a window
// of the program's toolkit.
//
// Built for Linux and for Windows alike, so that make bench-windows can time
// the same frame natively and under wine on one machine.
//
//   frame_time island.bmp island_mask.bmp
//
// Prints "frame: X ms" (the median of the timed frames) and ends.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_view.h"
#include "relief/bitmap_pair_reader.h"
#include "viewer/event_handlers.h"
#include "viewer/gl_toolkit.h"
#include "viewer/graphics_memory.h"
#include "viewer/renderer.h"
#include "viewer/view_state.h"
#include "viewer/viewer.h"
#include "viewer/window_opening.h"

namespace {

constexpr int kWarmUpFrames = 5;
constexpr int kTimedFrames = 40;

double frameMs[kTimedFrames];

double DrawOneFrame()
{
    const auto start = std::chrono::steady_clock::now();
    OnDisplay();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs once the window is on screen: every frame is drawn here, then the
// median is printed and the process ends.
void TimeFrames()
{
    for (int i = 0; i < kWarmUpFrames; ++i) {
        DrawOneFrame();
    }
    for (double& ms : frameMs) {
        ms = DrawOneFrame();
    }
    std::sort(frameMs, frameMs + kTimedFrames);
    std::printf("frame: %.3f ms\n", (frameMs[kTimedFrames / 2 - 1] + frameMs[kTimedFrames / 2]) / 2);
    std::fflush(stdout);
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || LoadBitmapPair(argv[1], argv[2]) != LoadOk) {
        std::printf("usage: frame_time island.bmp island_mask.bmp (a pair the program accepts)\n");
        return 1;
    }
    // As the program's own start does: the renderer's scratch memory is kept
    // between frames (on Linux; the Windows build leaves it to its C library).
    KeepGraphicsScratchMemory();
    OpenWindow(argv[0], viewState.windowWidth, viewState.windowHeight, "ORVANE2 frame time");
    glutDisplayFunc(TimeFrames);
    glutReshapeFunc(OnReshape);
    InitGlState();
    viewState = BenchView();
    glutMainLoop();
    return 0;
}
