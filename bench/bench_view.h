// The view both frame timers draw: the sample raised (factor 4) and turned
// 30 degrees about x and about y, at the program's first window size.
#pragma once

#include "viewer/view_state.h"

inline ViewState BenchView()
{
    ViewState view = kInitialViewState;
    view.reliefFactor = 4.0f;
    view.rotX = 30.0f;  // degrees
    view.rotY = 30.0f;
    return view;
}
