// Opens the program's one window and hands control to the toolkit.
#include "viewer/gl_toolkit.h"
#include "viewer/graphics_memory.h"
#include "viewer/view_state.h"
#include "viewer/viewer.h"
#include "viewer/window_callbacks.h"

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

    // The toolkit is given the program's name alone: the two paths are file
    // names, never toolkit options such as -display or -iconic.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {programName, nullptr};
    glutInit(&toolkitArgc, toolkitArgv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(viewState.windowWidth, viewState.windowHeight);
    glutCreateWindow(kWindowTitle);

    glutKeyboardFunc(OnKeyboard);
    glutDisplayFunc(OnDisplay);
    glutReshapeFunc(OnReshape);
    glutMotionFunc(OnMotion);
    glutMouseFunc(OnMouse);

    InitGlState();
    glutMainLoop();
}
