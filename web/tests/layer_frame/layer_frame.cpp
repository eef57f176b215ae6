// The viewer's own frame of a grid made here rather than loaded: its
// colours fall between the byte steps and outside 0 ... 1 (and one is NaN),
// where a picture's byte / 255 never does, so that every way of turning a
// colour into a byte other than the GL emulation's (clamped, times 255,
// truncated) shows in the frame. Built for the page's tests twice: on the
// web build's GL layer and on emscripten's GL emulation. The page changes
// the colours of a few rows between frames (ChangeColours), so that some of
// a frame's draws change and the others do not.
#include <emscripten.h>

#include <cmath>

#include "relief/relief_grid.h"
#include "viewer/gl_toolkit.h"
#include "viewer/view_state.h"
#include "viewer/viewer.h"

namespace {

// A colour channel of cell `index`: mostly between two byte steps, a few
// below 0, above 1 or NaN.
float ChannelAt(int index)
{
    const int step = index % 1031;
    if (step == 0) {
        return std::nanf("");
    }
    return float(step) / 1000.0f - 0.015f;
}

}  // namespace

// The colours of the rows from `firstRow` on, `rows` of them, moved by `step`
// thousandths (a byte step, or less, in one channel or all), then a frame.
extern "C" EMSCRIPTEN_KEEPALIVE void ChangeColours(int firstRow, int rows, int channel, int step)
{
    for (int row = firstRow; row < firstRow + rows && row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            ReliefVertex& cell = GridCell(reliefGrid, column, row);
            float* channels[] = {&cell.red, &cell.green, &cell.blue};
            for (int which = 0; which < 3; ++which) {
                if (channel == which || channel == 3) {
                    *channels[which] += float(step) / 1000.0f;
                }
            }
        }
    }
    glutPostRedisplay();
}

int main(int, char** argv)
{
    for (int column = 0; column < kGridSize; ++column) {
        for (int row = 0; row < kGridSize; ++row) {
            ReliefVertex& cell = GridCell(reliefGrid, column, row);
            const int index = column * kGridSize + row;
            cell.x = float(column * kGridSpan / (kGridSize - 1) - kGridSpan / 2);
            cell.y = float(row * kGridSpan / (kGridSize - 1) - kGridSpan / 2);
            // Squares at four heights, so that the raised grid hides parts of itself.
            cell.z = float((column / 16 + row / 16) % 4) / 4.0f;
            cell.red = ChannelAt(index);
            cell.green = ChannelAt(index * 7 + 3);
            cell.blue = ChannelAt(index * 13 + 5);
        }
    }
    viewState.reliefFactor = 4.0f;
    viewState.rotX = 30.0f;  // degrees
    viewState.rotY = 30.0f;
    StartViewer(argv[0]);
    return 0;
}
