#include "tests/support/gl_recorder.h"

#include <GL/freeglut_std.h>
#include <GL/glu.h>

RecordedCalls recordedCalls;

namespace {

bool insideQuads = false;

}  // namespace

void glClear(GLbitfield /*mask*/)
{
    ++recordedCalls.clears;
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ++recordedCalls.viewports;
    recordedCalls.viewport[0] = x;
    recordedCalls.viewport[1] = y;
    recordedCalls.viewport[2] = width;
    recordedCalls.viewport[3] = height;
}

void gluPerspective(GLdouble /*fovy*/, GLdouble aspect, GLdouble /*zNear*/, GLdouble /*zFar*/)
{
    ++recordedCalls.perspectives;
    recordedCalls.aspect = aspect;
}

void glBegin(GLenum mode)
{
    insideQuads = mode == GL_QUADS;
}

void glEnd()
{
    recordedCalls.quads += insideQuads;
    insideQuads = false;
}

void glVertex3f(GLfloat /*x*/, GLfloat /*y*/, GLfloat /*z*/)
{
    ++recordedCalls.vertices;
}

void glutSwapBuffers()
{
    ++recordedCalls.swaps;
}

// Camera and colour calls: judged by the window tests, through the pixels.
void glMatrixMode(GLenum /*mode*/) {}
void glLoadIdentity() {}
void glTranslatef(GLfloat /*x*/, GLfloat /*y*/, GLfloat /*z*/) {}
void glRotatef(GLfloat /*angle*/, GLfloat /*x*/, GLfloat /*y*/, GLfloat /*z*/) {}
void glColor3f(GLfloat /*red*/, GLfloat /*green*/, GLfloat /*blue*/) {}
