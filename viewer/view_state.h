// The viewer's only mutable state: window size, drag state and camera.
// The toolkit calls the handlers without a context, so they share this record.
//
// rotZ, transX and transY, which the camera reads but nothing writes, belong
// to the viewer's defined state: keep them.
#pragma once

// The codes' values are fixed, part of the viewer's defined state: never renumber them.
// Enums sized as int, so that a switch that misses a code fails the build.
enum DragMode : int { DragIdle = 1, DragActive = 2 };

enum DragAction : int { ActionNone = -1, ActionRotate = 3, ActionZoom = 4 };

struct ViewState {
    int windowWidth;  // drawing area, pixels
    int windowHeight;
    int lastX;  // pointer at the last press or motion, window pixels
    int lastY;
    DragMode dragMode;
    DragAction dragAction;
    float rotX;  // degrees, each within -360 ... +360
    float rotY;
    float rotZ;
    float transX;  // camera offset, world units
    float transY;
    float transZ;        // the eye stands transZ + 50 units from the grid's centre
    float reliefFactor;  // multiplies every height when drawing; unbounded
};

// One line per group of fields, laid out by hand.
// clang-format off
constexpr ViewState kInitialViewState = {
    500, 500,            // window
    0, 0,                // last pointer position, set by every press
    DragIdle, ActionNone,
    0.0f, 0.0f, 0.0f,    // rotation
    0.0f, 0.0f, -5.0f,   // translation
    0.0f,                // flat until the user raises it
};
// clang-format on

extern ViewState viewState;
