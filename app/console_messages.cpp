#include "app/console_messages.h"

#include <cstdio>

#include "app/system_console.h"

void PrintBanner()
{
    std::fputs(" ------------------------------------------\n"
               " ORVANE V2.0 - Visualiseur de reliefs en 3D\n"
               " ------------------------------------------\n\n",
               stdout);
}

void PrintUsage()
{
    std::fputs("Veuillez utiliser la syntaxe suivante :\n"
               " ORVANE2 image.bmp masque.bmp\n",
               stdout);
}

// Paths are written as given, never used as a format.
void PrintAnalysisLines(const char* imagePath, const char* maskPath)
{
    std::fputs("Analyse du fichier image  : ", stdout);
    PrintText(imagePath);
    std::fputs("...\n", stdout);
    std::fputs("Analyse du fichier masque : ", stdout);
    PrintText(maskPath);
    std::fputs("...\n", stdout);
}

void PrintLoadVerdict(LoadResult result)
{
    const char* message = "Analyse terminee.\n";
    switch (result) {
    case LoadOk:
        break;
    case LoadFileNotFound:
        message = "Fichier introuvable.\n";
        break;
    case LoadBadResolution:
        message = "Mauvaise resolution : utilisez une image de resolution 256*256.\n";
        break;
    case LoadBadBitDepth:
        message = "Mauvais codage : utilisez une image codee sur 24 bits.\n";
        break;
    case LoadCompressed:
        message = "Format compresse : n'utilisez pas une image compresse.\n";
        break;
    }
    std::fputs(message, stdout);
    // Seen at once, also when the viewer keeps the process running.
    std::fflush(stdout);
}
