// Reads a colour picture and a height mask, both 256 x 256, 24-bit,
// uncompressed bitmaps, into the relief grid. Prints nothing: the caller
// turns the result code into a message.
#pragma once

#include <cstdio>

#include "relief/load_result.h"
#include "relief/relief_grid.h"

// Opens both files, judges the picture completely before the mask is opened,
// and fills reliefGrid only when both files pass every check; a failed load
// leaves it as it was.
//
// A path may name a pipe or a FIFO: a bitmap loads the same from a stream
// that cannot seek as from a file, and a FIFO without a writer waits for one.
// From such a stream exactly the bitmap's bytes are read, up to its last
// pixel, so both bitmaps may follow each other down one pipe (standard input
// named twice). Every file opened here is closed again before it returns.
LoadResult LoadBitmapPair(const char* imagePath, const char* maskPath);

// The same on streams that are already open and positioned at their start
// (files, pipes, in-memory streams), filling `grid`. The streams are left
// open.
LoadResult LoadBitmapStreams(std::FILE* image, std::FILE* mask, ReliefGrid& grid);
