// The startup baseline: the program's window, opened and cleared, nothing
// loaded or drawn. It clears to the deep-sea blue in the corner of the
// sample's first frame, so both are seen on screen by the same test.
#include "bench/startup_colour.h"
#include "common/window_title.h"
#include "viewer/gl_toolkit.h"
#include "viewer/view_state.h"
#include "viewer/window_opening.h"

namespace {

void OnDisplay()
{
    glClearColor(kFirstFrameCorner[0] / 255.0f, kFirstFrameCorner[1] / 255.0f, kFirstFrameCorner[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

}  // namespace

int main(int, char** argv)
{
    // Found the way the program's window is, by its title.
    OpenWindow(argv[0], kInitialViewState.windowWidth, kInitialViewState.windowHeight, kViewerWindowTitle);
    glutDisplayFunc(OnDisplay);
    glEnable(GL_DEPTH_TEST);
    glutMainLoop();
    return 0;
}
