// What the window hands the toolkit: the fixed GL state it draws with and
// the toolkit's five handlers. viewer_start.cpp registers them. Named here,
// apart from viewer.h, for those that drive them without the program's
// window: the handler and renderer tests call them directly, and the frame
// benchmark draws the program's frame in a window of its own.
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
