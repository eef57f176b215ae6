// The window, its renderer and its event handlers.
#pragma once

// Opens the window, registers the handlers and enters the toolkit's event
// loop, which does not return in the toolkit's usual configuration.
void StartViewer(char* programName);

void InitGlState();
void OnDisplay();
void DrawRelief();

void OnReshape(int width, int height);
void OnMouse(int button, int state, int x, int y);
void OnMotion(int x, int y);
void OnKeyboard(unsigned char key, int x, int y);

// Sets each angle to 0 once it lies beyond +-360 degrees; exactly +-360 stays.
void ResetOutOfRangeAngles(float& rotX, float& rotY, float& rotZ);
