// Takes the README's screenshot: starts ORVANE2 on a pair inside the current
// X server, raises and turns the relief with real key presses and a real
// drag, and writes what the window shows as a binary PPM.
//
//   take_screenshot ORVANE2 island.bmp island_mask.bmp shot.ppm
//
// tools/screenshot.sh runs it under a private Xvfb and turns the PPM into
// docs/screenshot.png.
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/frame_measures.h"
#include "common/subprocess.h"
#include "common/window_title.h"
#include "common/x_driver.h"

namespace {

constexpr int kTimeoutMs = 10000;
constexpr int kReliefPresses = 36;  // + presses, 0.5 each: heights times 18
constexpr int kDragStartX = 250;    // window pixels
constexpr int kDragStartY = 300;
constexpr int kDragX = 8;     // pixels right: about 14 degrees about y
constexpr int kDragY = -28;   // pixels up: about -50 degrees about x
constexpr int kFartherY = 6;  // pixels down with the right button: 11 units farther
constexpr int kDragSteps = 10;
constexpr int kSettleMs = 150;  // the frame must stay the same this long

// Waits until the window has drawn everything it was asked to: two grabs
// a little apart that show the same picture.
bool GrabSettledFrame(Display* display, Window window, xdriver::Frame& frame)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    xdriver::Frame previous;
    if (!xdriver::GrabWindow(display, window, previous)) {
        return false;
    }
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        if (!xdriver::GrabWindow(display, window, frame)) {
            return false;
        }
        if (xdriver::ChangedShare(previous, frame, 0) == 0.0) {
            return true;
        }
        previous = frame;
    }
    return false;
}

bool WritePpm(const std::string& path, const xdriver::Frame& frame)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
    for (const xdriver::Pixel& pixel : frame.pixels) {
        const unsigned char rgb[3] = {pixel.red, pixel.green, pixel.blue};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

bool Fail(const char* what)
{
    std::fprintf(stderr, "take_screenshot: %s\n", what);
    return false;
}

// Raises, turns and moves back the relief, then grabs it.
bool Shoot(Display* display, Window window, xdriver::Frame& frame)
{
    // Nothing placed the window; put it wholly on screen where it can be read.
    if (!xdriver::MoveWindow(display, window, 0, 0, kTimeoutMs)) {
        return Fail("the window cannot be placed");
    }
    if (!xdriver::WaitForFrame(display, window, xdriver::HasNonBlackPixel, kTimeoutMs)) {
        return Fail("the window never showed the relief");
    }
    xdriver::FocusWindow(display, window);
    if (!xdriver::MovePointer(display, window, kDragStartX, kDragStartY)) {
        return Fail("the pointer cannot reach the window");
    }
    for (int press = 0; press < kReliefPresses; ++press) {
        if (!xdriver::TypeKey(display, XK_plus)) {
            return Fail("no key types +");
        }
    }
    if (!xdriver::Drag(display, window, xdriver::kLeftButton, kDragStartX, kDragStartY, kDragStartX + kDragX,
                       kDragStartY + kDragY, kDragSteps)) {
        return Fail("the drag did not reach the window");
    }
    if (!xdriver::Drag(display, window, xdriver::kRightButton, kDragStartX, kDragStartY, kDragStartX,
                       kDragStartY + kFartherY, kDragSteps)) {
        return Fail("the drag did not reach the window");
    }
    xdriver::Sync(display);
    if (!GrabSettledFrame(display, window, frame)) {
        return Fail("the window did not settle on a picture");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: take_screenshot ORVANE2 picture.bmp mask.bmp shot.ppm\n", stderr);
        return 2;
    }
    Display* display = xdriver::OpenDisplay();
    if (display == nullptr) {
        std::fputs("take_screenshot: no X display (run it through tools/with-xvfb.sh)\n", stderr);
        return 1;
    }
    RunningProcess program;
    if (!StartProcess(argv[1], {argv[2], argv[3]}, program)) {
        std::fprintf(stderr, "take_screenshot: cannot start %s\n", argv[1]);
        return 1;
    }
    xdriver::Frame frame;
    const Window window = xdriver::FindWindowByTitle(display, kViewerWindowTitle, kTimeoutMs);
    bool shot = window != None ? Shoot(display, window, frame) : Fail("the window never appeared");

    // Quit the way a person does; a program still running after that is killed.
    if (window != None) {
        xdriver::TypeKey(display, XK_q);
        xdriver::Sync(display);
    }
    if (WaitForExit(program, kTimeoutMs).exitStatus != 0) {
        shot = Fail("q did not end the program");
    }
    xdriver::CloseDisplay(display);
    if (shot && !WritePpm(argv[4], frame)) {
        shot = Fail("cannot write the picture");
    }
    return shot ? 0 : 1;
}
