// Draws one frame of the relief from the view state and the relief grid.
#include "viewer/renderer.h"
#include "relief/relief_grid.h"
#include "viewer/camera.h"
#include "viewer/gl_toolkit.h"
#include "viewer/view_state.h"

namespace {

void EmitCorner(const ReliefVertex& cell, float reliefFactor)
{
    glColor3f(cell.red, cell.green, cell.blue);
    glVertex3f(cell.x, cell.y, cell.z * reliefFactor);
}

// One quad per cell, its corners counter-clockwise seen from +z; the last
// row and column serve only as far corners.
// The frame is exactly these calls in this order, a glBegin/glEnd per cell: never batch them (docs/performance.md).
void DrawRelief()
{
    const float reliefFactor = viewState.reliefFactor;
    for (int row = 0; row < kGridSize - 1; ++row) {
        for (int column = 0; column < kGridSize - 1; ++column) {
            glBegin(GL_QUADS);
            EmitCorner(GridCell(reliefGrid, column, row), reliefFactor);
            EmitCorner(GridCell(reliefGrid, column + 1, row), reliefFactor);
            EmitCorner(GridCell(reliefGrid, column + 1, row + 1), reliefFactor);
            EmitCorner(GridCell(reliefGrid, column, row + 1), reliefFactor);
            glEnd();
        }
    }
}

}  // namespace

void OnDisplay()
{
    const ViewState& view = viewState;
    if (view.windowHeight == 0) {
        return;  // a minimised window: nothing to draw, and no aspect ratio
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetUpCamera(view);
    DrawRelief();
    glutSwapBuffers();
}
