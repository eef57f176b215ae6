// What both sides of the startup figure show first, and where it is looked
// for: the sample's first frame is the picture seen face-on, deep sea in its
// top left corner; the bare window clears to that same colour.
#pragma once

constexpr unsigned char kFirstFrameCorner[3] = {13, 41, 97};  // red, green, blue
constexpr int kProbeX = 20;                                   // window pixels from the top left
constexpr int kProbeY = 20;
constexpr int kProbeColumn = 22;  // the grid point seen there, face-on
constexpr int kProbeRow = 233;
