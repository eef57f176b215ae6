// ORVANE2: shows a colour picture and a height mask as a relief to turn.
//
//   ORVANE2 image.bmp masque.bmp
//
// Every exit of the program's own is status 0.
#include "app/console_messages.h"
#include "app/system_console.h"
#include "relief/bitmap_pair_reader.h"
#include "viewer/viewer.h"

int main(int argc, char** argv)
{
    argv = ArgumentsInUtf8(argc, argv);
    PrintBanner();
    if (argc != 3) {
        PrintUsage();
        HoldOwnConsoleOpen();
        return 0;
    }

    // Loading phase: both bitmaps are checked, then fill the relief grid.
    const char* imagePath = argv[1];
    const char* maskPath = argv[2];
    PrintAnalysisLines(imagePath, maskPath);
    const LoadResult result = LoadBitmapPair(imagePath, maskPath);
    PrintLoadVerdict(result);
    if (result != LoadOk) {
        HoldOwnConsoleOpen();
        return 0;
    }

    // Viewing phase: the window and its event loop, which normally never return.
    StartViewer(argv[0]);
    return 0;
}
