// What a person can do with the relief:
//
//   left drag    turn it, 1.8 degrees per pixel (down: about x, right: about y)
//   right drag   move it nearer (up) or farther (down), 1.8 units per pixel
//   + and -      raise or lower the relief by 0.5
//   q or Q       quit
//
// Each handler changes the view state and asks for a frame; only the
// display handler draws.
#include <cstdlib>

#include "viewer/event_handlers.h"
#include "viewer/gl_toolkit.h"
#include "viewer/redisplay.h"
#include "viewer/view_state.h"

namespace {

constexpr double kDragRate = 180 * 0.01;  // degrees, or world units, per pixel
constexpr double kAngleLimit = 360.0;     // degrees
constexpr double kReliefStep = 0.5;       // relief factor per key press

void ResetOutOfRangeAngle(float& angle)
{
    if (angle > kAngleLimit || angle < -kAngleLimit) {
        angle = 0.0f;
    }
}

}  // namespace

void ResetOutOfRangeAngles(float& rotX, float& rotY, float& rotZ)
{
    ResetOutOfRangeAngle(rotX);
    ResetOutOfRangeAngle(rotY);
    ResetOutOfRangeAngle(rotZ);
}

void OnReshape(int width, int height)
{
    viewState.windowWidth = width;
    viewState.windowHeight = height;
    RequestRedisplay();
}

void OnMouse(int button, int state, int x, int y)
{
    if (state == GLUT_DOWN) {
        if (button == GLUT_LEFT_BUTTON || button == GLUT_RIGHT_BUTTON) {
            viewState.dragMode = DragActive;
            viewState.dragAction = button == GLUT_LEFT_BUTTON ? ActionRotate : ActionZoom;
            viewState.lastX = x;
            viewState.lastY = y;
        }
    } else if (state == GLUT_UP) {
        // Releasing any button ends the drag, even with another still held.
        viewState.dragMode = DragIdle;
        viewState.dragAction = ActionNone;
    }
}

void OnMotion(int x, int y)
{
    ViewState& view = viewState;
    if (view.dragMode == DragActive) {
        switch (view.dragAction) {
        case ActionRotate:
            view.rotX = float(view.rotX - (double(view.lastY) - y) * kDragRate);
            view.rotY = float(view.rotY - (double(view.lastX) - x) * kDragRate);
            ResetOutOfRangeAngles(view.rotX, view.rotY, view.rotZ);
            RequestRedisplay();
            break;
        case ActionZoom:
            view.transZ = float(view.transZ - (double(view.lastY) - y) * kDragRate);
            RequestRedisplay();
            break;
        case ActionNone:
            break;
        }
    }
    view.lastX = x;
    view.lastY = y;
}

void OnKeyboard(unsigned char key, int /*x*/, int /*y*/)
{
    switch (key) {
    case '+':
        viewState.reliefFactor = float(viewState.reliefFactor + kReliefStep);
        break;
    case '-':
        viewState.reliefFactor = float(viewState.reliefFactor - kReliefStep);
        break;
    case 'q':
    case 'Q':
        std::exit(0);  // the normal exit path flushes standard output
    default:
        break;
    }
    RequestRedisplay();
}
