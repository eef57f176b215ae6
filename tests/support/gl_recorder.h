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
};

extern RecordedCalls recordedCalls;
