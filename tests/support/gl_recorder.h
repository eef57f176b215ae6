// Stands in for GL, GLU and the toolkit in renderer tests: records what the
// renderer asked of them, so a frame can be judged without a window.
#pragma once

struct RecordedCalls {
    int clears = 0;
    int viewports = 0;
    int viewport[4] = {};  // x, y, width, height of the last one
    int perspectives = 0;
    double aspect = 0.0;  // of the last one
    int quads = 0;        // glBegin(GL_QUADS) ... glEnd pairs
    int vertices = 0;
    int swaps = 0;
    int drawCalls = 0;  // entries of recordedDrawCalls, more than it holds when it overflowed
};

extern RecordedCalls recordedCalls;

// The drawing calls of the frame, in the order made, each with its values:
// glBegin's mode, glColor3f's red, green and blue, glVertex3f's x, y and z.
enum DrawCallKind { DrawBegin, DrawColor, DrawVertex, DrawEnd };

struct DrawCall {
    DrawCallKind kind;
    float values[3];
};

// One frame of the whole grid: 255 x 255 cells of a glBegin, four colours,
// four vertices and a glEnd, with room to spare.
constexpr int kRecordedDrawCallsHeld = 256 * 256 * 10;
extern DrawCall recordedDrawCalls[kRecordedDrawCallsHeld];
