// What a load of a bitmap pair comes to. Kept apart from the reader so that
// code which only names the codes (the table of bitmap cases) needs
// nothing else of the program.
#pragma once

// An enum with its values kept, so that a switch over it that misses a code
// fails the build (-Wswitch): a new code gets its message before it ships.
enum LoadResult : int {
    LoadOk = 0,
    LoadFileNotFound = -1,   // a file cannot be opened
    LoadBadResolution = -2,  // not 256 x 256, or too short to hold it
    LoadBadBitDepth = -3,    // not 24 bits per pixel
    LoadCompressed = -4,     // pixel data is compressed
};
