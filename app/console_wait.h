// Whether the program waits for Enter before it ends: only when nobody
// would otherwise see its last words. Plain inputs, so any system can test it.
#pragma once

// `consoleProcessCount`: the processes attached to the program's console (0
// when it has none). A command prompt or PowerShell shares its console, so
// the count is at least 2 there; Explorer makes a console for the program
// alone, which closes the moment the program ends. Waiting also needs the
// input to read Enter from and the output the message went to to be that
// console: a pipe or a file keeps what was written, and cannot be typed in.
bool WaitsForEnter(unsigned long consoleProcessCount, bool inputIsConsole, bool outputIsConsole);
