// Feeds bytes into a program's standard input the way a writer would, and
// reads its output as it comes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "testkit/subprocess.h"

// Writes `bytes` into `fd` in pieces of `piece` bytes, one write call each,
// then closes `fd`. Stops early once the reader has gone.
void WriteInPieces(int fd, const std::string& bytes, std::size_t piece);

// Reads the process's output until its standard output is `expected` (or
// longer, or different), the process ends or `timeoutMs` passes. Returns
// what standard output held then; the process keeps running.
std::string OutputOnceItReads(RunningProcess& process, const std::string& expected, int timeoutMs);
