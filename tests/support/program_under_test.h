// The program the console and window tests start: the Linux build, or the
// Windows release's ORVANE2.exe under wine (make test-windows). A person
// must see the same on both, but for Windows' line ends on the console and
// wine's own lines on standard error.
#pragma once

#include <string>
#include <vector>

#include "common/subprocess.h"

// Run and start the program with `arguments` (argv[1] onwards), as
// RunProcess and StartProcess do.
ProcessResult RunProgram(const std::vector<std::string>& arguments);
bool StartProgram(const std::vector<std::string>& arguments, RunningProcess& process);

// Whether the program is the Windows release, run under wine.
bool ProgramRunsUnderWine();

// `text`, written with "\n", as the program's standard output carries it:
// the same on Linux, with "\r\n" line ends on Windows.
std::string ConsoleText(const std::string& text);

// What the program itself wrote on standard error: all of it on Linux;
// under wine, everything but the lines wine writes about itself.
std::string ProgramErrors(const std::string& standardError);

// Runs the program to its end and expects exactly `expectedOutput` (written
// with "\n") on standard output, nothing of its own on standard error and
// status 0: what a person sees of every run that ends at the console.
void ExpectConsole(const std::vector<std::string>& arguments, const std::string& expectedOutput);
