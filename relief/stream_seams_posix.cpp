#include "relief/stream_seams.h"

#include <sys/stat.h>
#include <sys/types.h>

// Any offset field plus the pixel bytes must fit, so no seek can overflow.
static_assert(sizeof(off_t) >= 8, "64-bit file offsets are required");

std::FILE* OpenPath(const char* path)
{
    return std::fopen(path, "rb");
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
