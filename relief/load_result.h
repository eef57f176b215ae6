// What a load of a bitmap pair comes to. Kept apart from the reader so that
// code which only names the codes (the table of broken bitmaps) needs
// nothing else of the program.
#pragma once

using LoadResult = int;

constexpr LoadResult LoadOk = 0;
constexpr LoadResult LoadFileNotFound = -1;   // a file cannot be opened
constexpr LoadResult LoadBadResolution = -2;  // not 256 x 256, or too short to hold it
constexpr LoadResult LoadBadBitDepth = -3;    // not 24 bits per pixel
constexpr LoadResult LoadCompressed = -4;     // pixel data is compressed
