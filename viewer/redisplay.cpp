/*
 * Marks the current window for redrawing; GLUT may merge several requests into one later display
 * call.
 */
#include "viewer/redisplay.h"

#include "viewer/gl_toolkit.h"

void RequestRedisplay()
{
    glutPostRedisplay();
}
