// Starts the program with a standard input the test chooses (a pipe, a
// socket, nothing at all) and feeds bytes into it the way a writer would.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "testkit/subprocess.h"

// As StartProcess, but with descriptor `input` as the process's standard
// input (-1: standard input closed). `input` stays open in the caller.
bool StartProcessOnInput(const std::string& program, const std::vector<std::string>& arguments, int input,
                         RunningProcess& process);

// Writes `bytes` into `fd` in pieces of `piece` bytes, one write call each,
// then closes `fd`. Stops early once the reader has gone.
void WriteInPieces(int fd, const std::string& bytes, std::size_t piece);

// Reads the process's output until its standard output is `expected` (or
// longer, or different), the process ends or `timeoutMs` passes. Returns
// what standard output held then; the process keeps running.
std::string OutputOnceItReads(RunningProcess& process, const std::string& expected, int timeoutMs);
