// Opens the program's one window and hands control to the toolkit.
#include <GL/glut.h>

#include "viewer/view_state.h"
#include "viewer/viewer.h"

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

void StartViewer(int& argc, char** argv)
{
    glutInit(&argc, argv);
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
