// What the window hands the toolkit: the fixed GL state it draws with, the
// toolkit's five handlers, and the angle rule the motion handler applies.
// viewer_start.cpp registers the handlers.
//
// Named here, apart from viewer.h, for code that drives them without the
// program's window: the handler and renderer tests, and the frame timers.
#pragma once

// The graphics state set once, after the window exists.
void InitGlState();

void OnDisplay();
void OnReshape(int width, int height);
void OnMouse(int button, int state, int x, int y);
void OnMotion(int x, int y);
void OnKeyboard(unsigned char key, int x, int y);

// Sets each angle to 0 once it lies beyond +-360 degrees; exactly +-360 stays.
void ResetOutOfRangeAngles(float& rotX, float& rotY, float& rotZ);
