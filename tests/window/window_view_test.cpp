// The window as it opens and as it is resized: title, size, and the picture
// the camera puts in it, pixel by pixel.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/window/viewer_window.h"

namespace {

using WindowViewTest = ViewerWindowTest;

TEST_F(WindowViewTest, OpensWithItsTitleAt500By500)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ("ORVANE V2.0 - Utilisez [+/-] pour changer le facteur de relief",
              xdriver::WindowTitle(display_, window_));
    xdriver::Geometry geometry;
    ASSERT_TRUE(xdriver::GetGeometry(display_, window_, geometry));
    EXPECT_EQ(500, geometry.width);
    EXPECT_EQ(500, geometry.height);
}

TEST_F(WindowViewTest, FirstFrameShowsThePictureFlatUprightFaceOnAndOverfilling)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ExpectView(CameraView());

    // Columns and rows 13 ... 242 fill the whole window; the 13 on each side
    // lie beyond its edges (the colours carry the cell, within one).
    xdriver::Frame frame;
    ASSERT_TRUE(xdriver::GrabWindow(display_, window_, frame));
    int lowest[2] = {255, 255};
    int highest[2] = {0, 0};
    int black = 0;
    for (const xdriver::Pixel& pixel : frame.pixels) {
        if (pixel.blue < 250) {
            ++black;
            continue;
        }
        const int cell[2] = {pixel.red, pixel.green};
        for (int axis = 0; axis < 2; ++axis) {
            lowest[axis] = std::min(lowest[axis], cell[axis]);
            highest[axis] = std::max(highest[axis], cell[axis]);
        }
    }
    EXPECT_EQ(0, black) << "pixels outside the picture";
    const char* axes[2] = {"column", "row"};
    for (int axis = 0; axis < 2; ++axis) {
        SCOPED_TRACE(axes[axis]);
        EXPECT_GE(lowest[axis], 12);
        EXPECT_LE(lowest[axis], 14);
        EXPECT_GE(highest[axis], 241);
        EXPECT_LE(highest[axis], 243);
    }
}

// Index of the first pixel along the middle row (across) or the middle
// column (down) that shows the picture and satisfies `reached`; -1 if none.
template <typename Reached>
int FirstPixel(const xdriver::Frame& frame, bool across, Reached reached)
{
    const int length = across ? frame.width : frame.height;
    for (int i = 0; i < length; ++i) {
        const xdriver::Pixel& pixel = across ? frame.At(i, frame.height / 2) : frame.At(frame.width / 2, i);
        if (pixel.blue >= 250 && reached(pixel)) {
            return i;
        }
    }
    return -1;
}

// Pixels per cell between the cells 64 and 192: columns grow to the right,
// rows grow upwards.
double PixelsPerColumn(const xdriver::Frame& frame)
{
    const int from = FirstPixel(frame, true, [](const xdriver::Pixel& p) { return p.red >= 64; });
    const int to = FirstPixel(frame, true, [](const xdriver::Pixel& p) { return p.red >= 192; });
    return from < 0 || to < 0 ? 0.0 : (to - from) / 128.0;
}

double PixelsPerRow(const xdriver::Frame& frame)
{
    const int from = FirstPixel(frame, false, [](const xdriver::Pixel& p) { return p.green <= 192; });
    const int to = FirstPixel(frame, false, [](const xdriver::Pixel& p) { return p.green <= 64; });
    return from < 0 || to < 0 ? 0.0 : (to - from) / 128.0;
}

TEST_F(WindowViewTest, ResizedTo800By500IsDrawnWithAspectRatio1Point6)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ExpectView(CameraView());
    ASSERT_TRUE(xdriver::ResizeWindow(display_, window_, 800, 500, 5000));
    CameraView wide;
    wide.width = 800;
    ExpectView(wide);

    // The grid keeps its square cells: as many pixels per column across as
    // per row down, the rows still overfilling the 500 pixels' height.
    xdriver::Frame frame;
    ASSERT_TRUE(xdriver::GrabWindow(display_, window_, frame));
    ASSERT_EQ(800, frame.width);
    const double across = PixelsPerColumn(frame);
    const double down = PixelsPerRow(frame);
    EXPECT_NEAR(500.0 / (90 * 2.55), down, 0.05);
    EXPECT_NEAR(1.0, across / down, 0.02) << across << " pixels per column, " << down << " per row";
}

}  // namespace
