/*
 * Lets the same tests run the program directly or through a launcher. An empty launcher path
 * selects the direct run, and every function here branches on that one test. ExpectConsole joins
 * the pieces: it runs the program, converts the expected text to the platform's line ends and
 * filters the launcher's own lines out of standard error before comparing.
 */
#include "tests/support/program_under_test.h"

#include <gtest/gtest.h>

namespace {

// Set by the build: the program's path, and for the Windows release the
// wine that runs it ("" for the Linux program).
const std::string kProgram = ORVANE2_PROGRAM;
const std::string kLauncher = ORVANE2_LAUNCHER;

bool UnderWine()
{
    return !kLauncher.empty();
}

std::vector<std::string> LauncherArguments(const std::vector<std::string>& arguments)
{
    // The launcher takes the program's path as its first argument, so the program's own arguments
    // must follow it.
    std::vector<std::string> all = {kProgram};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

bool StartsWith(const std::string& line, const std::string& prefix)
{
    // compare stops at the end of a shorter line, which then simply does not match.
    return line.compare(0, prefix.size(), prefix) == 0;
}

// Wine's loader and its debug channels ("0024:err:module:..."), never the
// program's: a program writes its own lines through the C runtime.
bool IsWineLine(const std::string& line)
{
    if (StartsWith(line, "wine: ") || StartsWith(line, "wineserver: ") || StartsWith(line, "preloader: ")) {
        return true;
    }
    const std::size_t colon = line.find(':');
    // Both tests together demand exactly four lowercase hex digits before the first colon:
    // "0024:err:" passes, "024:err:" does not. A line without a colon gives npos and fails here
    // too, so comparing from index 5 below stays within the string.
    if (colon != 4 || line.find_first_not_of("0123456789abcdef") != 4) {
        return false;
    }
    for (const char* channel : {"err:", "fixme:", "warn:", "trace:"}) {
        if (line.compare(5, std::string(channel).size(), channel) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ProgramRunsUnderWine()
{
    return UnderWine();
}

ProcessResult RunProgram(const std::vector<std::string>& arguments)
{
    return UnderWine() ? RunProcess(kLauncher, LauncherArguments(arguments)) : RunProcess(kProgram, arguments);
}

bool StartProgram(const std::vector<std::string>& arguments, RunningProcess& process)
{
    return UnderWine() ? StartProcess(kLauncher, LauncherArguments(arguments), process)
                       : StartProcess(kProgram, arguments, process);
}

std::string ConsoleText(const std::string& text)
{
    if (!UnderWine()) {
        return text;
    }
    std::string crlf;
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

std::string ProgramErrors(const std::string& standardError)
{
    if (!UnderWine()) {
        return standardError;
    }
    std::string own;
    std::size_t start = 0;
    while (start < standardError.size()) {
        std::size_t end = standardError.find('\n', start);
        // Moves end past the newline, so each line keeps its own and start always advances. A last
        // line without a newline runs to the end of the text.
        end = end == std::string::npos ? standardError.size() : end + 1;
        const std::string line = standardError.substr(start, end - start);
        if (!IsWineLine(line)) {
            own += line;
        }
        start = end;
    }
    return own;
}

void ExpectConsole(const std::vector<std::string>& arguments, const std::string& expectedOutput)
{
    const ProcessResult result = RunProgram(arguments);
    EXPECT_EQ(ConsoleText(expectedOutput), result.standardOutput);
    EXPECT_EQ("", ProgramErrors(result.standardError));
    EXPECT_EQ(0, result.exitStatus);
}
