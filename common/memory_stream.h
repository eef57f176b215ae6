// Bytes in memory as a stream the reader can be handed, for the reader's
// tests and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdio>

// A read-only stream over `size` bytes at `bytes`, which can seek as a file
// on disk can; nullptr when it cannot be opened. No byte is ever written,
// and `bytes` must outlive the stream. Zero bytes give an empty stream.
std::FILE* OpenMemoryStream(const void* bytes, std::size_t size);
