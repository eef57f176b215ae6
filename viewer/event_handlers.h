// The handlers of what a person does in the window, which viewer_start.cpp
// registers with the toolkit, and the angle rule the motion handler applies.
// Named apart from viewer.h for code that drives them without the program's
// window: the handler tests and the frame timer.
#pragma once

void OnReshape(int width, int height);
void OnMouse(int button, int state, int x, int y);
void OnMotion(int x, int y);
void OnKeyboard(unsigned char key, int x, int y);

// Sets each angle to 0 once it lies beyond +-360 degrees; exactly +-360 stays.
void ResetOutOfRangeAngles(float& rotX, float& rotY, float& rotZ);
