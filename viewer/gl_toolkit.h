// The GL, GLU and GLUT declarations the viewer uses, from wherever the
// system keeps them.
//
// macOS has its GLUT framework; Linux and Windows have
// freeglut, whose own header also brings GL and GLU in (on Windows after
// <windows.h>, which they need). Windows' freeglut installs no GL/glut.h,
// and is linked statically there: its build target defines FREEGLUT_STATIC.
#pragma once

#if defined(__APPLE__)
#include <GLUT/glut.h>
#else
#include <GL/freeglut_std.h>
#endif
