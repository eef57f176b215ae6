// How much of a frame shows something, and how much two frames differ: the
// measures by which tests, the benchmark and the screenshot tool judge a
// window as a whole rather than pixel by pixel.
#pragma once

#include "common/x_driver.h"

namespace xdriver {

// Per channel, 0 ... 255: more than a difference of rounding or shading.
constexpr int kVisibleDifference = 8;

// Share of the frame's pixels that are not pure black, 0 ... 1; 0 for an
// empty frame.
double LitShare(const Frame& frame);

// Share of pixels where the two frames differ by more than `tolerance` in
// any channel, 0 ... 1; 1 when their sizes differ or they are empty.
double ChangedShare(const Frame& a, const Frame& b, int tolerance = kVisibleDifference);

}  // namespace xdriver
