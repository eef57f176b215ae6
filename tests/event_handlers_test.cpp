// The handlers' arithmetic and drag states, driven by the event sequences a
// person produces, without a window.
#include <ostream>
#include <vector>

#include <GL/freeglut_std.h>
#include <gtest/gtest.h>

#include "tests/support/redisplay_counter.h"
#include "viewer/event_handlers.h"
#include "viewer/view_state.h"

namespace {

// Runs recorded mouse and keyboard sequences through the viewer's handlers and checks the view,
// drag state and redraw requests they leave. A sequence is a list of small event records, which
// Replay turns into direct handler calls in the order given, so no GLUT main loop is involved. The
// handlers work on the global viewState, and redraws are counted in the global redisplayRequests;
// both carry over between tests, so they must be reset before a sequence is replayed.
enum EventKind { Press, Release, Move, Key };

struct Event {
    EventKind kind;
    int a;  // button, or key
    int x;
    int y;
};

Event Down(int button, int x, int y)
{
    return {Press, button, x, y};
}
Event Up(int button, int x, int y)
{
    return {Release, button, x, y};
}
Event MoveTo(int x, int y)
{
    // A motion names no button, as in GLUT's own motion callback: what the move does depends on
    // the drag state left by earlier presses and releases. Replay never reads this 0.
    return {Move, 0, x, y};
}
Event Type(unsigned char key)
{
    // The key widens to int without loss, and Replay's cast gives back the same byte.
    return {Key, key, 0, 0};
}

const int L = GLUT_LEFT_BUTTON;
const int M = GLUT_MIDDLE_BUTTON;
const int R = GLUT_RIGHT_BUTTON;

void Replay(const std::vector<Event>& events)
{
    for (const Event& e : events) {
        switch (e.kind) {
        case Press:
            OnMouse(e.a, GLUT_DOWN, e.x, e.y);
            break;
        case Release:
            OnMouse(e.a, GLUT_UP, e.x, e.y);
            break;
        case Move:
            OnMotion(e.x, e.y);
            break;
        case Key:
            OnKeyboard(static_cast<unsigned char>(e.a), e.x, e.y);
            break;
        }
    }
}

// Filled by position in the table, so a reordered or inserted field silently shifts the numbers of
// every case.
struct Expected {
    // Drags in the table come to 1.8 units a pixel: moving 10 right and 20 down turns rotY by 18
    // and rotX by 36, and a zoom drag 10 down takes transZ from -5 to 13.
    float rotX, rotY, transZ, reliefFactor;
    // The state after the last event, so a case that never releases its button ends in DragActive.
    DragMode dragMode;
    DragAction dragAction;
    // An exact count: one for each motion during a drag and one for each key, none for presses,
    // releases or motions while idle.
    int redisplays;
};

struct SequenceCase {
    const char* name;
    std::vector<Event> events;
    Expected expected;
    // Lets one short move cross the limit: from 359, one pixel adds 1.8, and 360.8 is reset to 0.
    float startRotY = 0.0f;
};

// A case is named, not dumped byte by byte, where a test prints it.
void PrintTo(const SequenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewState = kInitialViewState;
        redisplayRequests = 0;
    }
};

// Each case starts from the first view (rotY as the case says) with no
// frame asked for yet.
const SequenceCase kSequenceCases[] = {
    {"LeftDragRightTurnsAboutY", {Down(L, 100, 100), MoveTo(110, 100)}, {0, 18, -5, 0, DragActive, ActionRotate, 1}},
    {"LeftDragUpTurnsAboutX", {Down(L, 100, 100), MoveTo(100, 90)}, {-18, 0, -5, 0, DragActive, ActionRotate, 1}},
    {"LeftDragAddsUpOverMotions",
     {Down(L, 0, 0), MoveTo(5, 10), MoveTo(10, 20), Up(L, 10, 20)},
     {36, 18, -5, 0, DragIdle, ActionNone, 2}},
    {"RightDragDownMovesFarther", {Down(R, 100, 100), MoveTo(100, 110)}, {0, 0, 13, 0, DragActive, ActionZoom, 1}},
    {"RightDragIgnoresSideways", {Down(R, 100, 100), MoveTo(300, 100)}, {0, 0, -5, 0, DragActive, ActionZoom, 1}},
    {"RightDragUpPassesTheEye", {Down(R, 0, 100), MoveTo(0, 50)}, {0, 0, -95, 0, DragActive, ActionZoom, 1}},
    {"AngleBeyond360SnapsToZero", {Down(L, 0, 0), MoveTo(1, 0)}, {0, 0, -5, 0, DragActive, ActionRotate, 1}, 359.0f},
    {"AngleOfExactly360Stays", {Down(L, 0, 0), MoveTo(-200, 0)}, {0, -360, -5, 0, DragActive, ActionRotate, 1}},
    {"MiddleButtonChangesNothing",
     {Down(M, 100, 100), MoveTo(150, 170), Up(M, 150, 170)},
     {0, 0, -5, 0, DragIdle, ActionNone, 0}},
    {"MiddlePressDuringDragKeepsTurning",
     {Down(L, 0, 0), Down(M, 0, 0), MoveTo(10, 0)},
     {0, 18, -5, 0, DragActive, ActionRotate, 1}},
    // The wheel (3 and 4, 5 and 6 sideways) and the side buttons (7, 8)
    // neither start a drag nor move the point a drag started from.
    {"WheelAndSideButtonsChangeNothing",
     {Down(3, 0, 0), MoveTo(30, 40), Up(3, 30, 40), Down(4, 30, 40), MoveTo(0, 90), Up(4, 0, 90), Down(5, 0, 0),
      MoveTo(9, 9), Down(6, 9, 9), MoveTo(1, 1), Down(7, 1, 1), MoveTo(50, 5), Down(8, 50, 5), MoveTo(7, 70),
      Up(8, 7, 70)},
     {0, 0, -5, 0, DragIdle, ActionNone, 0}},
    {"WheelPressDuringDragKeepsItsStart",
     {Down(L, 0, 0), Down(3, 50, 50), Down(8, 60, 60), MoveTo(10, 0)},
     {0, 18, -5, 0, DragActive, ActionRotate, 1}},
    {"MiddleReleaseEndsTheDrag",
     {Down(L, 0, 0), Down(M, 0, 0), Up(M, 0, 0), MoveTo(10, 0)},
     {0, 0, -5, 0, DragIdle, ActionNone, 0}},
    {"SecondButtonTakesOver",
     {Down(L, 0, 0), MoveTo(10, 0), Down(R, 10, 0), MoveTo(10, 10)},
     {0, 18, 13, 0, DragActive, ActionZoom, 2}},
    {"ReleasingEitherButtonEndsTheDrag",
     {Down(L, 0, 0), Down(R, 0, 0), Up(L, 0, 0), MoveTo(0, 50)},
     {0, 0, -5, 0, DragIdle, ActionNone, 0}},
    {"MotionWithoutPressStillTracksThePointer",
     {MoveTo(40, 40), Down(L, 50, 50), MoveTo(60, 50)},
     {0, 18, -5, 0, DragActive, ActionRotate, 1}},
    {"ThreePluses", {Type('+'), Type('+'), Type('+')}, {0, 0, -5, 1.5f, DragIdle, ActionNone, 3}},
    {"FourMinuses", {Type('-'), Type('-'), Type('-'), Type('-')}, {0, 0, -5, -2.0f, DragIdle, ActionNone, 4}},
    {"UnlistedKeysOnlyRedraw", {Type('a'), Type(' '), Type('='), Type(27)}, {0, 0, -5, 0, DragIdle, ActionNone, 4}},
};

class EventSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(EventSequenceTest, ChangesTheViewAsAPersonExpects)
{
    const SequenceCase& c = GetParam();
    // This fixture does not derive from HandlerTest, so it does the reset itself. The whole state
    // is copied first, or the copy would wipe out the case's starting angle.
    viewState = kInitialViewState;
    viewState.rotY = c.startRotY;
    redisplayRequests = 0;
    Replay(c.events);
    EXPECT_FLOAT_EQ(c.expected.rotX, viewState.rotX);
    EXPECT_FLOAT_EQ(c.expected.rotY, viewState.rotY);
    // No event here turns the view about Z, so the expectation is fixed rather than a field of
    // each case.
    EXPECT_FLOAT_EQ(0.0f, viewState.rotZ);
    EXPECT_FLOAT_EQ(c.expected.transZ, viewState.transZ);
    EXPECT_FLOAT_EQ(c.expected.reliefFactor, viewState.reliefFactor);
    EXPECT_EQ(c.expected.dragMode, viewState.dragMode);
    EXPECT_EQ(c.expected.dragAction, viewState.dragAction);
    EXPECT_EQ(c.expected.redisplays, redisplayRequests);
}

// Case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Handlers, EventSequenceTest, ::testing::ValuesIn(kSequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& named) { return named.param.name; });

TEST_F(HandlerTest, ResetsEachAngleOnItsOwn)
{
    const struct {
        float in, out;
    } cases[] = {{360.0f, 360.0f}, {-360.0f, -360.0f}, {360.01f, 0.0f},
                 {-360.5f, 0.0f},  {359.9f, 359.9f},   {720.0f, 0.0f}};
    for (const auto& c : cases) {
        // x and z get mirrored values, so each row tries both signs, while y stays in range and
        // must survive its neighbours' reset.
        float x = c.in, y = 1.0f, z = -c.in;
        ResetOutOfRangeAngles(x, y, z);
        EXPECT_EQ(c.out, x) << c.in;
        EXPECT_EQ(1.0f, y);
        EXPECT_EQ(-c.out, z) << c.in;
    }
}

TEST_F(HandlerTest, ReshapeStoresTheSizeAndRedraws)
{
    OnReshape(800, 500);
    EXPECT_EQ(800, viewState.windowWidth);
    EXPECT_EQ(500, viewState.windowHeight);
    // A size of zero is stored as it comes and still asks for a redraw.
    OnReshape(0, 0);
    EXPECT_EQ(0, viewState.windowHeight);
    EXPECT_EQ(2, redisplayRequests);
}

TEST_F(HandlerTest, QuitKeysEndTheProcessWithStatusZero)
{
    // EXPECT_EXIT runs the handler in a child process, so the exit does not end the test program.
    EXPECT_EXIT(OnKeyboard('q', 0, 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(OnKeyboard('Q', 3, 4), ::testing::ExitedWithCode(0), "");
}

}  // namespace
