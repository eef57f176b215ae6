// The camera every frame is seen through, rebuilt whole from the view state:
// the viewport, the perspective, then the grid turned about its centre and
// pushed away from the eye.
//
// The renderer calls it, and so does the frame benchmark's baseline, so both
// see the grid from the very same place.
#pragma once

#include "viewer/view_state.h"

// Needs a current GL context and a drawing area at least one pixel high.
// Leaves the model-view matrix current.
void SetUpCamera(const ViewState& view);
