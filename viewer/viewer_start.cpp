// Opens the program's one window and hands control to the toolkit.
#include "viewer/event_handlers.h"
#include "viewer/gl_toolkit.h"
#include "viewer/graphics_memory.h"
#include "viewer/renderer.h"
#include "viewer/view_state.h"
#include "viewer/viewer.h"
#include "viewer/window_opening.h"

namespace {

const char kWindowTitle[] = "ORVANE V2.0 - Utilisez [+/-] pour changer le facteur de relief";

}  // namespace

void InitGlState()
{
    // Everything else keeps its defaults: black clear colour, smooth
    // shading, less-than depth test, no lighting, no culling.
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void StartViewer(char* programName)
{
    KeepGraphicsScratchMemory();
    OpenWindow(programName, viewState.windowWidth, viewState.windowHeight, kWindowTitle);

    glutKeyboardFunc(OnKeyboard);
    glutDisplayFunc(OnDisplay);
    glutReshapeFunc(OnReshape);
    glutMotionFunc(OnMotion);
    glutMouseFunc(OnMouse);

    InitGlState();
    glutMainLoop();
}
