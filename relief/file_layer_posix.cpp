#include "relief/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

// Any offset field plus the pixel bytes must fit, so no seek can overflow.
static_assert(sizeof(off_t) >= 8, "64-bit file offsets are required");

namespace {

constexpr int kStandardInput = 0;  // descriptor

// The names a shell or a person uses for the process's own standard input.
bool NamesStandardInput(const char* path)
{
    static const char* const kNames[] = {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"};
    for (const char* name : kNames) {
        if (std::strcmp(path, name) == 0) {
            return true;
        }
    }
    return false;
}

// A stream that owns `fd` (nullptr when `fd` is not open, or when no
// stream can be made, and then `fd` is closed).
std::FILE* StreamOn(int fd)
{
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
    }
    return stream;
}

// A stream of its own on standard input's descriptor: closing it leaves
// descriptor 0 open, and the same input named twice gives two streams that
// read on where the other stopped.
std::FILE* OpenStandardInputCopy()
{
    return StreamOn(fcntl(kStandardInput, F_DUPFD_CLOEXEC, 0));
}

// Opens `path` on a descriptor other than 0: with standard input closed,
// a file would otherwise take its place, and a later /dev/stdin would read
// that file instead of finding no standard input.
std::FILE* OpenByName(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd == kStandardInput) {
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kStandardInput + 1);
        close(fd);
        fd = moved;
    }
    return StreamOn(fd);
}

}  // namespace

// Standard input that is a pipe, a FIFO, a socket or a terminal is read
// from descriptor 0 itself: a socket cannot be opened again by its name at
// all. Any other standard input (a file on disk) is opened again by its
// name, so it is read from its start, with a position of its own, as any
// file is; the same file given twice is then read twice.
std::FILE* OpenPath(const char* path)
{
    if (NamesStandardInput(path)) {
        struct stat info;
        if (fstat(kStandardInput, &info) != 0) {
            return nullptr;  // standard input is closed
        }
        if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode)) {
            return OpenStandardInputCopy();
        }
    }
    return OpenByName(path);
}

int ReadByte(std::FILE* stream)
{
    return getc_unlocked(stream);
}

bool SeekTo(std::FILE* stream, std::uint64_t offset)
{
    return fseeko(stream, off_t(offset), SEEK_SET) == 0;
}

bool CanSeek(std::FILE* stream)
{
    // A pipe, a FIFO or a terminal has no position; streams without a file
    // descriptor (fmemopen, fopencookie) answer for themselves.
    return ftello(stream) >= 0;
}

bool IsDirectory(std::FILE* stream)
{
    struct stat info;
    return fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode);
}
