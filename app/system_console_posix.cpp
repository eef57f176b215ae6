#include "app/system_console.h"

#include <cstdio>

// Arguments are bytes, which is what the file names are too.
char** ArgumentsInUtf8(int&, char** argv)
{
    return argv;
}

void PrintText(const char* text, std::size_t length)
{
    std::fwrite(text, 1, length, stdout);
}

// A terminal outlives the program.
void HoldOwnConsoleOpen() {}
