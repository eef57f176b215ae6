// Everything the program writes to the console, always to standard output,
// each line written out as soon as it is complete. Paths are echoed with
// their control bytes made visible (\n, \t, \r, \x1b ...).
#pragma once

#include "relief/bitmap_pair_reader.h"

void PrintBanner();
void PrintUsage();
void PrintAnalysisLines(const char* imagePath, const char* maskPath);
void PrintLoadVerdict(LoadResult result);
