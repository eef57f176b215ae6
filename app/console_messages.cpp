#include "app/console_messages.h"

#include <cstdio>

#include "app/system_console.h"

namespace {

constexpr unsigned char kLastControlByte = 0x1F;  // 0x00 ... 0x1F are control bytes
constexpr unsigned char kDeleteByte = 0x7F;       // and DEL

// Every line is handed to standard output as soon as it is complete, so a
// pipe or a log file shows it while the program waits for a FIFO's writer
// or keeps its window open, and nothing is lost if the program is stopped.
// (Line buffering would not do: Windows' C library buffers such a stream
// fully.)
void EndLine()
{
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

bool IsControlByte(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte <= kLastControlByte || byte == kDeleteByte;
}

// A path is written byte for byte, except its control bytes, which are
// written in a visible form so that a name cannot move the cursor, clear
// the screen or start a new line that looks like the program's own: \t,
// \n and \r as such, every other one as \x and two lower-case hexadecimal
// digits (ESC is \x1b, DEL \x7f). Every other byte, a backslash included,
// is written as it is, so a name without control bytes reads exactly as
// typed.
void PutPath(const char* path)
{
    static const char kHexDigits[] = "0123456789abcdef";
    const char* at = path;
    while (*at != '\0') {
        // A run of other bytes goes out whole, so that a character of
        // several bytes reaches a console as one.
        if (!IsControlByte(*at)) {
            const char* runEnd = at + 1;
            while (*runEnd != '\0' && !IsControlByte(*runEnd)) {
                ++runEnd;
            }
            PrintText(at, static_cast<std::size_t>(runEnd - at));
            at = runEnd;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(*at);
        switch (byte) {
        case '\t':
            std::fputs("\\t", stdout);
            break;
        case '\n':
            std::fputs("\\n", stdout);
            break;
        case '\r':
            std::fputs("\\r", stdout);
            break;
        default:
            std::fputs("\\x", stdout);
            std::putc(kHexDigits[byte >> 4], stdout);
            std::putc(kHexDigits[byte & 0x0F], stdout);
            break;
        }
        ++at;
    }
}

}  // namespace

void PrintBanner()
{
    std::fputs(" ------------------------------------------\n"
               " ORVANE V2.0 - Visualiseur de reliefs en 3D\n"
               " ------------------------------------------\n",
               stdout);
    EndLine();
}

void PrintUsage()
{
    std::fputs("Veuillez utiliser la syntaxe suivante :\n"
               " ORVANE2 image.bmp masque.bmp",
               stdout);
    EndLine();
}

// Paths are never used as a format.
void PrintAnalysisLines(const char* imagePath, const char* maskPath)
{
    std::fputs("Analyse du fichier image  : ", stdout);
    PutPath(imagePath);
    std::fputs("...", stdout);
    EndLine();
    std::fputs("Analyse du fichier masque : ", stdout);
    PutPath(maskPath);
    std::fputs("...", stdout);
    EndLine();
}

void PrintLoadVerdict(LoadResult result)
{
    const char* message = "Analyse terminee.";
    switch (result) {
    case LoadOk:
        break;
    case LoadFileNotFound:
        message = "Fichier introuvable.";
        break;
    case LoadBadResolution:
        message = "Mauvaise resolution : utilisez une image de resolution 256*256.";
        break;
    case LoadBadBitDepth:
        message = "Mauvais codage : utilisez une image codee sur 24 bits.";
        break;
    case LoadCompressed:
        message = "Format compresse : n'utilisez pas une image compresse.";
        break;
    }
    std::fputs(message, stdout);
    // Seen at once, also while the viewer keeps the process running.
    EndLine();
}
