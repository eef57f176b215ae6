// What the viewer's camera shows at a window pixel, worked out on its own
// from the view's values.
//
// A ray from the eye through the pixel's centre is met with the planes of
// the relief, and the first plane that holds surface there names the grid
// cell (column and row, fractional) the pixel shows.
//
// The relief is either flat or a terrace: one square of cells raised (or,
// with a negative relief factor, sunk) to a single height over a flat
// ground.
//
// Near an edge of the grid or of the square a pixel may show either side, or
// a slope; such pixels are left out of every check.
#pragma once

#include <string>

#include "common/bitmap_writer.h"
#include "common/x_driver.h"

struct CameraView {
    double rotX = 0.0;  // degrees, as the left drag sets them
    double rotY = 0.0;
    double transZ = -5.0;  // the eye stands transZ + 50 units from the grid's centre
    double reliefFactor = 0.0;
    int width = 500;  // window, pixels
    int height = 500;
};

// Cells first ... last, in both columns and rows, stand at `height` (mask
// units, 0 ... 1) times the relief factor; every other cell at 0.
struct Terrace {
    int first = 0;
    int last = -1;  // last < first: no terrace, the relief is flat
    double height = 0.0;
};

// The fixture pair the model knows how to read back. The picture is
// CellColour (bitmap_writer.h), blue full on every cell, so each pixel of a
// frame tells which cell it shows; black is no cell. The mask is white on
// the terrace's cells and black elsewhere.
Rgb TerraceHeight(const Terrace& terrace, int column, int row);

enum class Sight { Unsure, Background, Cell };

struct Expected {
    Sight sight = Sight::Unsure;
    double column = 0.0;  // grid column and row shown, when sight is Cell
    double row = 0.0;
};

Expected ExpectedAt(const CameraView& view, const Terrace& terrace, int x, int y);

// Checks a lattice of pixels (every few pixels, and the last row and
// column) against the model. Returns "" when all agree, else a few of the
// disagreements, one a line.
//
// A cell pixel must show its column in red and its row in green within one
// cell, with the picture's full blue; a background pixel must be black.
std::string CompareWithCamera(const xdriver::Frame& frame, const CameraView& view, const Terrace& terrace);
