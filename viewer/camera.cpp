#include "viewer/camera.h"

#include "viewer/gl_toolkit.h"

namespace {

constexpr double kFieldOfView = 90.0;  // degrees, vertical
constexpr double kNearPlane = 1.0;     // world units
constexpr double kFarPlane = 9999.0;
constexpr float kEyeDistance = 50.0f;  // from the grid's centre, before transZ

}  // namespace

void SetUpCamera(const ViewState& view)
{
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
}
