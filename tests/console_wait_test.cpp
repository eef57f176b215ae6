// The program waits for Enter only in a console window of its own, the one
// Explorer opens for a double-click or a drop and closes with the program.
#include "app/console_wait.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleWaitTest, WaitsOnlyInAConsoleOfItsOwnThatItReadsAndWritesItself)
{
    const struct {
        const char* startedFrom;
        unsigned long consoleProcessCount;
        bool inputIsConsole;
        bool outputIsConsole;
        bool waits;
    } cases[] = {
        {"Explorer: double-click or drop", 1, true, true, true},
        {"command prompt", 2, true, true, false},
        {"PowerShell in a terminal, with its host", 3, true, true, false},
        {"no console at all (a service, wine from a Unix shell)", 0, false, false, false},
        {"own console, output to a file", 1, true, false, false},
        {"own console, input from a file", 1, false, true, false},
        {"command prompt, output piped", 2, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startedFrom);
        EXPECT_EQ(c.waits, WaitsForEnter(c.consoleProcessCount, c.inputIsConsole, c.outputIsConsole));
    }
}

}  // namespace
