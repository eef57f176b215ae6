// Starts the program on fixture bitmaps, finds its window on the X display
// and checks what the window shows against the camera model. Each test gets
// a fresh program; whatever happens, it does not outlive the test.
#pragma once

#include <X11/keysym.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/subprocess.h"
#include "common/x_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/window/camera_model.h"

// How the program was given its pair, for checking what it printed back.
struct GivenPair {
    // Regular expressions for the two names the program prints; empty for
    // this test's own fixture paths.
    std::string image;
    std::string mask;
    // The program's starter (make) prints lines of its own before it.
    bool afterStarterLines = false;
};

// `text` as a regular expression that matches it alone.
std::string Literally(const std::string& text);

// The picture shows red = column, green = row and full blue on every cell,
// so each pixel of the window tells which cell it shows; black is no cell.
class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override;     // fails, not skips, without a display
    void TearDown() override;  // kills the program if it still runs

    // Writes the picture and a mask (flat, or `terrace` raised to white),
    // starts the program, finds its window by title, moves it to (50, 50)
    // and waits for its first frame. Use with ASSERT_NO_FATAL_FAILURE.
    void Launch(const Terrace& terrace = Terrace());

    // The two halves of Launch: write the fixture pair to picturePath_ and
    // maskPath_, then start `program` with `arguments` (which must run the
    // Linux viewer on that pair, through a shell or make for instance) and
    // wait for the window's first frame.
    void WriteFixture(const Terrace& terrace = Terrace());
    void LaunchWith(const std::string& program, const std::vector<std::string>& arguments);

    // The second half of Launch alone: starts the program on picturePath_
    // and maskPath_, wherever the test has put the fixture pair since.
    void LaunchOnFixture();

    // Waits until the window shows what the camera model puts there for
    // `view`; fails with the disagreements of the last frame otherwise.
    void ExpectView(const CameraView& view);

    // Moves the pointer to the window's centre and gives it the keyboard.
    void PointAtWindow();

    // Presses the key that yields `keysym` `count` times.
    void Type(KeySym keysym, int count);

    // True while the program runs; gathers what it has printed so far.
    bool ProgramRunning();

    // What the program has printed so far, without waiting for its end.
    std::string OutputSoFar();

    // Waits for the program to end after q or Q.
    ProcessResult WaitForProgramEnd();

    // Presses `key` (q or Q) and expects the program to end the normal way:
    // no signal, status 0, nothing of its own on standard error, and on
    // standard output the loading lines for the pair it was `given`.
    void QuitAndExpectLoaded(KeySym key = XK_q, const GivenPair& given = GivenPair());

    Display* display_ = nullptr;
    Window window_ = 0;
    std::string picturePath_;
    std::string maskPath_;

private:
    // Waits for the started program's window, places it and waits for its
    // first frame.
    void AwaitWindow();

    TempDir files_;
    RunningProcess program_;
    bool programEnded_ = true;
    Terrace terrace_;
};
