// The relief grid: the one data set the program shows, 256 x 256 points
// with a position, an unscaled height and a colour each.
#pragma once

constexpr int kGridSize = 256;  // points per side
constexpr int kGridCells = kGridSize * kGridSize;
constexpr double kGridSpan = 100.0;  // world units across the grid

struct ReliefVertex {
    float x;    // across the grid, -50 ... +50
    float y;    // along the grid, -50 ... +50
    float z;    // height, the mean brightness of the mask pixel, 0 ... 1
    float red;  // picture colour, 0 ... 1 per channel
    float green;
    float blue;
};

// Column-major: all 256 rows of column 0 come first.
//
//   index = column * 256 + row
//
//   row 255  +--------------+   y = +50
//            |              |
//            |   picture    |   row 0 is the bottom line of a
//            |   upright    |   bottom-up bitmap
//   row 0    +--------------+   y = -50
//         col 0          col 255
//         x = -50        x = +50
struct ReliefGrid {
    ReliefVertex cells[kGridCells];
};

// Written once by the reader before the window exists, read-only afterwards.
extern ReliefGrid reliefGrid;

inline ReliefVertex& GridCell(ReliefGrid& grid, int column, int row)
{
    return grid.cells[column * kGridSize + row];
}

inline const ReliefVertex& GridCell(const ReliefGrid& grid, int column, int row)
{
    return grid.cells[column * kGridSize + row];
}
