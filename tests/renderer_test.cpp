// The renderer's frame for each size of drawing area, with GL and the
// toolkit stood in for: a drawing area 0 pixels high (a minimised window)
// cannot be given to a window under X, and draws nothing at all.
#include <gtest/gtest.h>

#include "tests/support/gl_recorder.h"
#include "viewer/renderer.h"
#include "viewer/view_state.h"

namespace {

TEST(RendererTest, DrawsEveryDrawingAreaButOneZeroPixelsHigh)
{
    const int kQuads = 255 * 255;
    const struct {
        int width, height;
        bool drawn;
        double aspect;
    } cases[] = {
        {500, 500, true, 1.0}, {400, 500, true, 0.8},  // a real-number ratio, not 0
        {500, 1, true, 500.0}, {0, 500, true, 0.0},    // an empty viewport, nothing divided by 0
        {500, 0, false, 0.0},  {0, 0, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        viewState = kInitialViewState;
        viewState.windowWidth = c.width;
        viewState.windowHeight = c.height;
        recordedCalls = RecordedCalls();
        OnDisplay();
        if (!c.drawn) {
            EXPECT_EQ(0, recordedCalls.clears);
            EXPECT_EQ(0, recordedCalls.viewports);
            EXPECT_EQ(0, recordedCalls.perspectives);
            EXPECT_EQ(0, recordedCalls.quads);
            EXPECT_EQ(0, recordedCalls.swaps);
            continue;
        }
        EXPECT_EQ(1, recordedCalls.clears);
        EXPECT_EQ(1, recordedCalls.viewports);
        EXPECT_EQ(0, recordedCalls.viewport[0]);
        EXPECT_EQ(0, recordedCalls.viewport[1]);
        EXPECT_EQ(c.width, recordedCalls.viewport[2]);
        EXPECT_EQ(c.height, recordedCalls.viewport[3]);
        EXPECT_EQ(1, recordedCalls.perspectives);
        EXPECT_DOUBLE_EQ(c.aspect, recordedCalls.aspect);
        EXPECT_EQ(kQuads, recordedCalls.quads);
        EXPECT_EQ(4 * kQuads, recordedCalls.vertices);
        EXPECT_EQ(1, recordedCalls.swaps);
    }
}

}  // namespace
