// The viewer as the program uses it: one window showing the relief grid.
#pragma once

// Opens the window, registers the handlers and enters the toolkit's event
// loop, which does not return in the toolkit's usual configuration.
void StartViewer(char* programName);

// The graphics state set once, after the window exists; also for the frame
// timers, which open a window of their own.
void InitGlState();
