// The three figures `make bench` reports, each measured side by side with its
// baseline. Every Register function adds two benchmarks, NAME and
// NAME_baseline, timed in milliseconds.
#pragma once

#include <string>

struct SamplePair {
    std::string image;
    std::string mask;
};

// LoadBitmapPair on the pair, against reading both files whole.
void RegisterLoadBenchmarks(const SamplePair& pair);

// Opens the benchmark's own window and fills the relief grid from the pair;
// false when either fails. Must come before RegisterFrameBenchmarks.
bool PrepareFrameBenchmarks(char* programName, const SamplePair& pair);

// One OnDisplay, raised and turned, against the same mesh from a static
// vertex buffer with indexed triangles.
void RegisterFrameBenchmarks();

// ORVANE2 from start to its first frame on screen, against a bare window
// that is only cleared; both observed through the X server.
void RegisterStartupBenchmarks(const std::string& program, const std::string& bareWindow, const SamplePair& pair);
