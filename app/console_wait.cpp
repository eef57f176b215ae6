/*
 * Combines three facts the caller has gathered; a count of 0 gives false.
 */
#include "app/console_wait.h"

bool WaitsForEnter(unsigned long consoleProcessCount, bool inputIsConsole, bool outputIsConsole)
{
    return consoleProcessCount == 1 && inputIsConsole && outputIsConsole;
}
