// Where the systems' consoles differ: how the program's arguments arrive,
// how text reaches the screen, and whether the console window goes away
// with the program. On Linux everything passes through as it is.
#pragma once

#include <cstddef>

// The program's arguments as UTF-8 text; `argc` is set to their count.
// Windows hands its arguments over in UTF-16: they are taken from there,
// so that any file name survives, not only those of the ANSI code page.
char** ArgumentsInUtf8(int& argc, char** argv);

// Writes `length` bytes of UTF-8 `text` to standard output: on a Windows
// console as the characters themselves, elsewhere (a pipe, a file, Linux)
// as the bytes.
void PrintText(const char* text, std::size_t length);

// Called before the program ends after the usage text or a refusal. When
// the console window was made for this program alone and closes with it
// (started from Explorer), asks for Enter first, so the message can be read.
void HoldOwnConsoleOpen();
