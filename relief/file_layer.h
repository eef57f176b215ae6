// What the reader needs from the system's streams, where Linux and Windows
// differ: opening a path, one byte without the stream's lock, a seek to a
// 64-bit offset, whether a stream can seek at all, and whether an open file
// is a directory.
// Each system has its own implementation file; callers see no difference.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens the file that `path` names for binary reading; nullptr when it
// cannot be opened. Each system decides how a path's bytes name a file.
// Where a path names the process's standard input (/dev/stdin), a pipe or
// a socket there is read from the input the process was given, and closing
// the stream never closes standard input itself.
std::FILE* OpenPath(const char* path);

// The next byte, or EOF at the end of the stream or on a read error. The
// reader runs on one thread, so the stream's lock is not taken.
int ReadByte(std::FILE* stream);

// Moves to `offset` bytes from the start; false when the stream refuses.
// Offsets up to 0xFFFFFFFF plus a picture's pixels must work.
bool SeekTo(std::FILE* stream, std::uint64_t offset);

// True for a stream that can seek (a file on disk, an in-memory stream);
// false for a pipe, a FIFO or a terminal. Asked before anything is read.
bool CanSeek(std::FILE* stream);

// True when the open stream is a directory, which opens like a file on
// some systems but holds no bitmap.
bool IsDirectory(std::FILE* stream);
