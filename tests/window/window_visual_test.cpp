// The kind of window the viewer asks for: RGBA, double-buffered, with a
// depth buffer. A single-buffered window draws the same final pixels, so
// only the window's own GL visual tells whether every frame is shown whole.
// The Linux program only: under wine the X window is wine's.
#include <gtest/gtest.h>

#include "tests/window/viewer_window.h"

// After GoogleTest: Xlib's macros (None, Bool) would clash with its names.
#include <GL/glx.h>
#include <X11/Xutil.h>

namespace {

using WindowVisualTest = ViewerWindowTest;

TEST_F(WindowVisualTest, IsRgbaDoubleBufferedWithADepthBuffer)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    XWindowAttributes attributes;
    ASSERT_NE(0, XGetWindowAttributes(display_, window_, &attributes));
    XVisualInfo wanted = {};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int found = 0;
    XVisualInfo* visual = XGetVisualInfo(display_, VisualIDMask, &wanted, &found);
    ASSERT_NE(nullptr, visual);
    ASSERT_EQ(1, found);
    const struct {
        const char* what;
        int attribute;
    } wants[] = {{"GL", GLX_USE_GL}, {"RGBA", GLX_RGBA}, {"double buffer", GLX_DOUBLEBUFFER}};
    for (const auto& want : wants) {
        int value = 0;
        EXPECT_EQ(0, glXGetConfig(display_, visual, want.attribute, &value)) << want.what;
        EXPECT_EQ(1, value) << want.what;
    }
    int depthBits = 0;
    EXPECT_EQ(0, glXGetConfig(display_, visual, GLX_DEPTH_SIZE, &depthBits));
    EXPECT_GT(depthBits, 0);
    XFree(visual);
    ASSERT_NO_FATAL_FAILURE(PointAtWindow());
    QuitAndExpectLoaded();
}

}  // namespace
