/*
 * Defines the GL, GLU and toolkit functions under their real names, so a renderer linked with this
 * file calls these instead. Each one updates the global counters, and the drawing calls also
 * append to one shared list in call order. Nothing here resets that state, so it adds up over
 * successive frames until a caller clears it.
 */
#include "tests/support/gl_recorder.h"

#include <GL/freeglut_std.h>
#include <GL/glu.h>

RecordedCalls recordedCalls;
DrawCall recordedDrawCalls[kRecordedDrawCallsHeld];

namespace {

bool insideQuads = false;

void RecordDrawCall(DrawCallKind kind, float a, float b, float c)
{
    // The count goes up even when the list is full, so later calls are dropped but still counted.
    const int at = recordedCalls.drawCalls++;
    if (at < kRecordedDrawCallsHeld) {
        recordedDrawCalls[at] = {kind, {a, b, c}};
    }
}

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
    RecordDrawCall(DrawBegin, float(mode), 0.0f, 0.0f);
}

void glEnd()
{
    // Adds 1 only when the open glBegin was for GL_QUADS; other modes add 0.
    recordedCalls.quads += insideQuads;
    insideQuads = false;
    RecordDrawCall(DrawEnd, 0.0f, 0.0f, 0.0f);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    RecordDrawCall(DrawColor, red, green, blue);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    ++recordedCalls.vertices;
    RecordDrawCall(DrawVertex, x, y, z);
}

void glutSwapBuffers()
{
    ++recordedCalls.swaps;
}

// Camera calls: judged by the window tests, through the pixels.
void glMatrixMode(GLenum /*mode*/) {}
void glLoadIdentity() {}
void glTranslatef(GLfloat /*x*/, GLfloat /*y*/, GLfloat /*z*/) {}
void glRotatef(GLfloat /*angle*/, GLfloat /*x*/, GLfloat /*y*/, GLfloat /*z*/) {}
