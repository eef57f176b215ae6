#include "viewer/redisplay.h"

#include <GL/glut.h>

void RequestRedisplay()
{
    glutPostRedisplay();
}
