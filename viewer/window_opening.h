// Opens one window as the program opens its own. The viewer's start and the
// benchmarks' windows share it, so that what they time is the same window.
#pragma once

// Starts the toolkit with the program's name alone and creates an RGBA,
// double-buffered window with a depth buffer, `width` by `height` pixels,
// titled `title`. A position asked for before this call is kept.
void OpenWindow(char* programName, int width, int height, const char* title);
