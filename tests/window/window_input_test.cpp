// The mouse and the keys as a person uses them, through real X events:
// each drag or key press must leave the window showing what the camera
// model puts there for the view it should have produced.
#include <X11/keysym.h>

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "common/frame_measures.h"
#include "tests/window/viewer_window.h"

namespace {

using xdriver::kLeftButton;
using xdriver::kMiddleButton;
using xdriver::kRightButton;

struct DragMove {
    unsigned int button;
    int fromX;
    int fromY;
    int dx;  // pixels of pointer travel
    int dy;
    int steps;  // motion events on the way
};

struct DragCase {
    const char* name;
    std::vector<DragMove> moves;
    CameraView expected;
};

CameraView View(double rotX, double rotY, double transZ)
{
    CameraView view;
    view.rotX = rotX;
    view.rotY = rotY;
    view.transZ = transZ;
    return view;
}

// What the window adds to the handlers' own table of event sequences: which
// X button does what, which pointer axis turns about which grid axis, and
// the camera that shows the result. 1.8 degrees, or 1.8 units of distance,
// per pixel of travel.
const DragCase kDragCases[] = {
    // Both angles at once: horizontal travel turns about y, vertical about
    // x, and x is applied before y.
    {"LeftDragUpAndLeftTurnsAboutBoth", {{kLeftButton, 250, 250, -15, -10, 5}}, View(-18, -27, -5)},
    {"RightDragDownMovesFarther", {{kRightButton, 250, 250, 0, 10, 5}}, View(0, 0, 13)},
    // The middle button neither turns nor moves; the left drag after it
    // must act alone.
    {"MiddleDragChangesNothing",
     {{kMiddleButton, 200, 200, 40, 40, 4}, {kLeftButton, 250, 250, 10, 0, 5}},
     View(0, 18, -5)},
    // The wheel (X buttons 4 to 7) and the side buttons (8, 9) neither.
    {"WheelAndSideButtonsChangeNothing",
     {{4, 200, 200, 40, 40, 4},
      {5, 200, 200, 0, -40, 4},
      {6, 200, 200, -30, 0, 3},
      {7, 200, 200, 30, 30, 3},
      {8, 200, 200, 0, 40, 4},
      {9, 200, 200, 20, -20, 2},
      {kLeftButton, 250, 250, 10, 0, 5}},
     View(0, 18, -5)},
    // Tilted, then brought within 1.8 units of the eye: the grid shows up
    // to the near clipping plane, 1 unit from the eye, and no nearer.
    {"CloseUpIsCutAtTheNearPlane",
     {{kLeftButton, 250, 250, 0, -25, 5}, {kRightButton, 250, 250, 0, -24, 6}},
     View(-45, 0, -48.2)},
    // Pushed more than a thousand units away, the grid still shows, a
    // small square: the far clipping plane is much farther.
    {"FarAwayIsStillInFrontOfTheFarPlane",
     {{kRightButton, 250, 60, 0, 293, 8}, {kRightButton, 250, 60, 0, 293, 8}},
     View(0, 0, 1049.8)},
};

void PrintTo(const DragCase& dragCase, std::ostream* out)
{
    *out << dragCase.name;
}

class DragTest : public ViewerWindowTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, LeavesTheViewTheCameraPredicts)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ExpectView(CameraView());
    for (const DragMove& move : GetParam().moves) {
        ASSERT_TRUE(xdriver::Drag(display_, window_, move.button, move.fromX, move.fromY, move.fromX + move.dx,
                                  move.fromY + move.dy, move.steps));
    }
    ExpectView(GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(WindowMouse, DragTest, ::testing::ValuesIn(kDragCases),
                         [](const ::testing::TestParamInfo<DragCase>& named) { return named.param.name; });

using WindowMouseTest = ViewerWindowTest;

// 50 pixels right turn the flat grid by 90 degrees: seen edge-on, it all
// but vanishes.
TEST_F(WindowMouseTest, FiftyPixelsRightShowTheGridEdgeOn)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ExpectView(CameraView());
    ASSERT_TRUE(xdriver::Drag(display_, window_, kLeftButton, 200, 250, 250, 250, 5));
    const auto nearlyBlack = [](const xdriver::Frame& frame) { return xdriver::LitShare(frame) < 0.005; };
    EXPECT_TRUE(xdriver::WaitForFrame(display_, window_, nearlyBlack, 5000));
}

// A square of cells 60 ... 140 raised to white, over a black ground; the
// relief factor moves it 0.5 x its height (1) per press.
using WindowKeysTest = ViewerWindowTest;

TEST_F(WindowKeysTest, PlusAndMinusMoveARaisedSquareByHalfItsHeightPerPress)
{
    ASSERT_NO_FATAL_FAILURE(Launch(Terrace{60, 140, 1.0}));
    ExpectView(CameraView());  // flat until raised
    ASSERT_NO_FATAL_FAILURE(PointAtWindow());

    // Nearer the eye, the square grows and moves out from the centre.
    ASSERT_NO_FATAL_FAILURE(Type(XK_plus, 20));
    CameraView raised;
    raised.reliefFactor = 10.0;
    ExpectView(raised);

    // Below the ground it shrinks back towards the centre.
    ASSERT_NO_FATAL_FAILURE(Type(XK_minus, 30));
    CameraView sunk;
    sunk.reliefFactor = -5.0;
    ExpectView(sunk);
}

}  // namespace
