// The renderer's frame for each size of drawing area, with GL and the
// toolkit stood in for: a drawing area 0 pixels high (a minimised window)
// cannot be given to a window under X, and draws nothing at all. And what
// it draws of each cell: its four corners, each in its colour, at its height.
#include <GL/freeglut_std.h>
#include <gtest/gtest.h>

#include "relief/relief_grid.h"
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

// A grid whose every point differs from its neighbours in position, height
// and each colour, with red always below blue, and no height 0.
void FillDistinctGrid()
{
    for (int column = 0; column < kGridSize; ++column) {
        for (int row = 0; row < kGridSize; ++row) {
            ReliefVertex& point = GridCell(reliefGrid, column, row);
            point.x = float(column) * 0.5f - 60.0f;
            point.y = float(row) * 0.25f - 30.0f;
            point.z = float((column * 5 + row * 11) % 16 + 1) / 16.0f;
            point.red = float(column) / 512.0f;
            point.green = float((column * 7 + row * 3) % 256) / 255.0f;
            point.blue = 0.5f + float(row + 1) / 512.0f;
        }
    }
}

TEST(RendererTest, DrawsEachCellAsItsFourCornersInTheirColoursAtTheirHeights)
{
    const int kCellsAcross = kGridSize - 1;
    const int kCallsPerCell = 10;  // glBegin, a colour and a vertex per corner, glEnd
    const float kFactor = 2.5f;
    FillDistinctGrid();
    viewState = kInitialViewState;
    viewState.reliefFactor = kFactor;
    recordedCalls = RecordedCalls();
    OnDisplay();
    ASSERT_EQ(kCellsAcross * kCellsAcross * kCallsPerCell, recordedCalls.drawCalls);

    int misshapen = 0;
    for (int cell = 0; cell < kCellsAcross * kCellsAcross; ++cell) {
        const DrawCall* call = &recordedDrawCalls[cell * kCallsPerCell];
        bool quad = call[0].kind == DrawBegin && call[0].values[0] == float(GL_QUADS) && call[9].kind == DrawEnd;
        for (int corner = 0; corner < 4; ++corner) {
            quad = quad && call[1 + 2 * corner].kind == DrawColor && call[2 + 2 * corner].kind == DrawVertex;
        }
        misshapen += !quad;
    }
    EXPECT_EQ(0, misshapen) << "cells not drawn as glBegin(GL_QUADS), colour and vertex four times, glEnd";

    // Rows from the bottom, each from the left; a cell's corners go
    // counter-clockwise from its own point.
    const struct {
        int column, row;
    } cells[] = {{0, 0}, {254, 0}, {0, 254}, {254, 254}, {100, 37}};
    const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell at column " << c.column << ", row " << c.row);
        const DrawCall* call = &recordedDrawCalls[(c.row * kCellsAcross + c.column) * kCallsPerCell];
        for (int corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE(testing::Message() << "corner " << corner);
            const ReliefVertex& point = GridCell(reliefGrid, c.column + corners[corner][0], c.row + corners[corner][1]);
            const DrawCall& colour = call[1 + 2 * corner];
            EXPECT_FLOAT_EQ(point.red, colour.values[0]);
            EXPECT_FLOAT_EQ(point.green, colour.values[1]);
            EXPECT_FLOAT_EQ(point.blue, colour.values[2]);
            const DrawCall& vertex = call[2 + 2 * corner];
            EXPECT_FLOAT_EQ(point.x, vertex.values[0]);
            EXPECT_FLOAT_EQ(point.y, vertex.values[1]);
            EXPECT_FLOAT_EQ(point.z * kFactor, vertex.values[2]);
        }
    }
}

}  // namespace
