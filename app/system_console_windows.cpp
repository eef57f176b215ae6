#include "app/system_console.h"

#include <windows.h>
// Needs windows.h first.
#include <shellapi.h>

#include <cstdio>

#include "app/console_wait.h"

namespace {

// A Windows command line holds at most 32767 UTF-16 units. In UTF-8 a unit
// takes at most 3 bytes (a surrogate pair, 2 units, takes 4), and each
// argument a closing NUL; an argument takes at least one unit with its
// separator, or two when empty ("").
constexpr int kCommandLineUnits = 32768;
char argumentBytes[4 * kCommandLineUnits];
char* argumentList[kCommandLineUnits + 1];

// One piece of console text at a time, converted for WriteConsoleW.
wchar_t consoleText[kCommandLineUnits];

const char kWaitLine[] = "Appuyez sur Entree pour fermer cette fenetre.\n";

bool IsConsole(DWORD standardHandle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

// Fills the argument list from `wide`; false when something does not fit.
bool StoreArguments(LPWSTR* wide, int count)
{
    if (count < 0 || count > kCommandLineUnits) {
        return false;
    }
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const int room = int(sizeof argumentBytes) - used;
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argumentBytes + used, room, nullptr, nullptr);
        if (bytes == 0) {
            return false;
        }
        argumentList[i] = argumentBytes + used;
        used += bytes;
    }
    argumentList[count] = nullptr;
    return true;
}

}  // namespace

char** ArgumentsInUtf8(int& argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return argv;
    }
    const bool stored = StoreArguments(wide, count);
    LocalFree(wide);
    if (!stored) {
        return argv;
    }
    argc = count;
    return argumentList;
}

void PrintText(const char* text, std::size_t length)
{
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (length > 0 && length <= sizeof argumentBytes && GetConsoleMode(output, &mode)) {
        const int units = MultiByteToWideChar(CP_UTF8, 0, text, int(length), consoleText, kCommandLineUnits);
        if (units > 0) {
            // What the C runtime still holds was printed first.
            std::fflush(stdout);
            DWORD written = 0;
            WriteConsoleW(output, consoleText, DWORD(units), &written, nullptr);
            return;
        }
    }
    std::fwrite(text, 1, length, stdout);
}

void HoldOwnConsoleOpen()
{
    DWORD processes[1];
    const DWORD count = GetConsoleProcessList(processes, 1);
    if (!WaitsForEnter(count, IsConsole(STD_INPUT_HANDLE), IsConsole(STD_OUTPUT_HANDLE))) {
        return;
    }
    std::fputs(kWaitLine, stdout);
    std::fflush(stdout);
    int typed = 0;
    while ((typed = std::getchar()) != EOF && typed != '\n') {
    }
}
