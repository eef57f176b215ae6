// The display handler, the only code that draws: one frame of the relief
// from the view state and the relief grid. viewer_start.cpp registers it;
// the renderer tests and the frame timers call it without the program's
// window.
#pragma once

void OnDisplay();
