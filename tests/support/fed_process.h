// Feeds bytes into a program's standard input the way a writer would, and
// reads its output as it comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/subprocess.h"

// Writes `bytes` into `fd` (a file, pipe or socket) in pieces of at most
// `piece` bytes, one write call each, and leaves `fd` open. Stops early once
// the reader has gone, which needs SIGPIPE ignored.
void WriteAll(int fd, const std::string& bytes, std::size_t piece = SIZE_MAX);

// Reads the process's output until its standard output is `expected` (or
// longer, or different), the process ends or `timeoutMs` passes. Returns
// what standard output held then; the process keeps running.
std::string OutputOnceItReads(RunningProcess& process, const std::string& expected, int timeoutMs);
