// Everything the program writes to the console, always to standard output.
#pragma once

#include "relief/bitmap_pair_reader.h"

void PrintBanner();
void PrintUsage();
void PrintAnalysisLines(const char* imagePath, const char* maskPath);
void PrintLoadVerdict(LoadResult result);
