#include "viewer/window_opening.h"

#include "viewer/gl_toolkit.h"

void OpenWindow(char* programName, int width, int height, const char* title)
{
    // The toolkit is given the program's name alone: the program's two
    // paths are file names, never toolkit options such as -display or
    // -iconic.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {programName, nullptr};
    glutInit(&toolkitArgc, toolkitArgv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow(title);
}
