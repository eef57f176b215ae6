// The real window under a flood of input, the way a hasty person or a
// misbehaving desktop sends it: thousands of pointer movements while buttons
// are held, presses and releases in every order, hundreds of key presses and
// a storm of resizes down to a single pixel.
//
// The program must stay alive through all of it and keep up: at checkpoints
// inside the flood the window shows what the last event asked for.
//
// Afterwards it still answers a drag,
// ends with status 0 on q, and prints nothing beyond its loading messages and
// nothing at all on standard error.
#include <X11/keysym.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/frame_measures.h"
#include "tests/window/viewer_window.h"

namespace {

constexpr int kWindowSide = 500;  // pixels, the window's starting size
constexpr int kCentre = kWindowSide / 2;
constexpr int kLoopReach = 150;  // pixels from the centre; 270 degrees, short of the reset at 360
constexpr int kMotionsPerLoop = 150;
constexpr int kMotionsPerSingleDrag = 400;
constexpr int kClicks = 120;
constexpr int kKeyRounds = 150;  // each types + + -, then as many - follow
constexpr int kResizeBursts = 100;
constexpr int kTimeoutMs = 10000;  // for anything the program must do

using xdriver::ChangedShare;
using xdriver::kLeftButton;
using xdriver::kMiddleButton;
using xdriver::kRightButton;
using xdriver::LitShare;

class WindowStressTest : public ViewerWindowTest {
protected:
    // The fixture's picture over a flat mask with one raised square, so a
    // face-on view fills the window and + and - have something to raise.
    // The first frame is kept as the face-on view to come back to.
    void Launch()
    {
        ASSERT_NO_FATAL_FAILURE(ViewerWindowTest::Launch(Terrace{64, 191, 1.0}));
        ASSERT_TRUE(xdriver::WaitForFrame(
            display_, window_, [](const xdriver::Frame& frame) { return LitShare(frame) > 0.9; }, kTimeoutMs, &faceOn_))
            << "the first frame does not fill the window; lit share " << LitShare(faceOn_);
        ASSERT_NO_FATAL_FAILURE(PointAtWindow());
    }

    // Fails at once, with what the program left behind, when it has ended.
    void ExpectAlive(const char* after)
    {
        if (!ProgramRunning()) {
            const ProcessResult result = WaitForProgramEnd();
            FAIL() << "the program ended after " << after << ": status " << result.exitStatus << ", signal "
                   << result.terminatingSignal << ", standard error:\n"
                   << result.standardError;
        }
    }

    // Waits until the window shows the first frame again, give or take the
    // rounding that thousands of small turns leave behind.
    void ExpectFaceOn(const char* when)
    {
        xdriver::Sync(display_);
        xdriver::Frame last;
        const xdriver::Frame& faceOn = faceOn_;
        EXPECT_TRUE(xdriver::WaitForFrame(
            display_, window_, [&faceOn](const xdriver::Frame& frame) { return ChangedShare(faceOn, frame) < 0.01; },
            kTimeoutMs, &last))
            << when << ": not the first frame again; changed share " << ChangedShare(faceOn_, last);
    }

    // Waits until the grid is seen edge-on: hardly anything lit.
    void ExpectEdgeOn(const char* when)
    {
        xdriver::Sync(display_);
        xdriver::Frame last;
        EXPECT_TRUE(xdriver::WaitForFrame(
            display_, window_, [](const xdriver::Frame& frame) { return LitShare(frame) < 0.1; }, kTimeoutMs, &last))
            << when << ": the grid is not edge-on; lit share " << LitShare(last);
    }

    // A figure of eight through the centre, ending where it started, so the
    // turn or move it makes while a button is held adds up to nothing.
    void Loop(int motions)
    {
        const double kTwoPi = 2 * std::acos(-1.0);
        for (int step = 1; step <= motions; ++step) {
            const double angle = kTwoPi * step / motions;
            const int x = kCentre + int(std::lround(kLoopReach * std::sin(angle)));
            const int y = kCentre + int(std::lround(kLoopReach * std::sin(2 * angle) / 2));
            ASSERT_TRUE(xdriver::MovePointer(display_, window_, x, y)) << "the window is gone";
        }
    }

    xdriver::Frame faceOn_;
};

TEST_F(WindowStressTest, SurvivesAFloodOfInputAndStillAnswersADrag)
{
    ASSERT_NO_FATAL_FAILURE(Launch());

    // Single-button drags. At the end of the left one, fifty pixels to the
    // right turn the grid edge-on and back: the program kept up.
    for (unsigned button : {kLeftButton, kRightButton, kMiddleButton}) {
        xdriver::PressButton(display_, button);
        ASSERT_NO_FATAL_FAILURE(Loop(kMotionsPerSingleDrag));
        if (button == kLeftButton) {
            ASSERT_TRUE(xdriver::MovePointer(display_, window_, kCentre + 50, kCentre));
            ExpectEdgeOn("fifty pixels right at the end of a long drag");
            ASSERT_TRUE(xdriver::MovePointer(display_, window_, kCentre, kCentre));
            ExpectFaceOn("back at the drag's start");
        }
        xdriver::ReleaseButton(display_, button);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAlive("single-button drags"));

    // Both buttons held, pressed and released in every order, moving in
    // between and after.
    const struct {
        unsigned firstDown, secondDown, firstUp, secondUp;
    } orders[] = {
        {kLeftButton, kRightButton, kLeftButton, kRightButton},
        {kLeftButton, kRightButton, kRightButton, kLeftButton},
        {kRightButton, kLeftButton, kLeftButton, kRightButton},
        {kRightButton, kLeftButton, kRightButton, kLeftButton},
    };
    for (const auto& order : orders) {
        xdriver::PressButton(display_, order.firstDown);
        ASSERT_NO_FATAL_FAILURE(Loop(kMotionsPerLoop));
        xdriver::PressButton(display_, order.secondDown);
        ASSERT_NO_FATAL_FAILURE(Loop(kMotionsPerLoop));
        xdriver::ReleaseButton(display_, order.firstUp);
        ASSERT_NO_FATAL_FAILURE(Loop(kMotionsPerLoop));
        xdriver::ReleaseButton(display_, order.secondUp);
        ASSERT_NO_FATAL_FAILURE(Loop(kMotionsPerLoop));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAlive("two-button drags"));

    // Clicks without movement, every button in turn, and the wheel.
    const unsigned kEveryButton[] = {kLeftButton, kMiddleButton, kRightButton, xdriver::kWheelUp, xdriver::kWheelDown};
    for (int i = 0; i < kClicks; ++i) {
        const unsigned button = kEveryButton[i % 5];
        xdriver::PressButton(display_, button);
        xdriver::ReleaseButton(display_, button);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAlive("clicks"));

    ExpectFaceOn("after the drags and clicks");

    // Hundreds of + and -: the square rises far, then comes down as far as
    // it went up. Keys the program ignores change nothing.
    for (int i = 0; i < kKeyRounds; ++i) {
        ASSERT_NO_FATAL_FAILURE(Type(XK_plus, 2));
        ASSERT_NO_FATAL_FAILURE(Type(XK_minus, 1));
    }
    {
        xdriver::Sync(display_);
        xdriver::Frame last;
        const xdriver::Frame& faceOn = faceOn_;
        EXPECT_TRUE(xdriver::WaitForFrame(
            display_, window_, [&faceOn](const xdriver::Frame& frame) { return ChangedShare(faceOn, frame) > 0.05; },
            kTimeoutMs, &last))
            << "the raised square did not rise; changed share " << ChangedShare(faceOn_, last);
    }
    ASSERT_NO_FATAL_FAILURE(Type(XK_minus, kKeyRounds));
    for (const KeySym ignored : {KeySym(XK_a), KeySym(XK_space), KeySym(XK_Escape), KeySym(XK_Return), KeySym(XK_Tab),
                                 KeySym(XK_F1), KeySym(XK_Left)}) {
        ASSERT_NO_FATAL_FAILURE(Type(ignored, 5));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAlive("key presses"));
    ExpectFaceOn("after as many - as +");

    // Resizes down to one pixel and back, each waited for, then a burst the
    // program sees only the end of.
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {2, 2}, {1, 500}, {500, 1}, {3, 7}, {1, 1}, {1100, 900}, {640, 480}, {1, 1}, {500, 500}};
    for (int round = 0; round < 4; ++round) {
        for (const auto& size : sizes) {
            ASSERT_TRUE(xdriver::ResizeWindow(display_, window_, size.width, size.height, kTimeoutMs))
                << size.width << " x " << size.height;
        }
    }
    for (int i = 0; i < kResizeBursts; ++i) {
        const int side = i % 2 == 0 ? 1 : 1 + 7 * i;
        xdriver::ResizeWindow(display_, window_, side, side, 0);  // not waited for
    }
    ASSERT_TRUE(xdriver::ResizeWindow(display_, window_, kWindowSide, kWindowSide, kTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(ExpectAlive("resizes"));

    // Back at its first size the window shows its first frame, and a new
    // drag fifty pixels to the right still turns the grid edge-on.
    ExpectFaceOn("after the resizes");
    ASSERT_TRUE(xdriver::Drag(display_, window_, kLeftButton, kCentre, kCentre, kCentre + 50, kCentre, 10));
    ExpectEdgeOn("a drag after the flood");

    QuitAndExpectLoaded();
}

}  // namespace
