// Draws one frame of the relief from the view state and the relief grid.
#include "viewer/gl_toolkit.h"
#include "relief/relief_grid.h"
#include "viewer/view_state.h"
#include "viewer/window_callbacks.h"

namespace {

constexpr double kFieldOfView = 90.0;    // degrees, vertical
constexpr double kNearPlane = 1.0;       // world units
constexpr double kFarPlane = 9999.0;
constexpr float kEyeDistance = 50.0f;    // from the grid's centre, before transZ

void EmitCorner(const ReliefVertex& cell, float reliefFactor)
{
    glColor3f(cell.red, cell.green, cell.blue);
    glVertex3f(cell.x, cell.y, cell.z * reliefFactor);
}

// One quad per cell, its corners counter-clockwise seen from +z; the last
// row and column serve only as far corners.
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
    glViewport(0, 0, view.windowWidth, view.windowHeight);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, double(view.windowWidth) / view.windowHeight, kNearPlane, kFarPlane);

    // Turn the grid about its centre, then push it away from the eye.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-view.transX, -view.transY, -(view.transZ + kEyeDistance));
    glRotatef(view.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(view.rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(view.rotZ, 0.0f, 0.0f, 1.0f);

    DrawRelief();
    glutSwapBuffers();
}
