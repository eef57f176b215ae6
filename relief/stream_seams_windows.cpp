#include "relief/stream_seams.h"

#include <sys/stat.h>
#include <sys/types.h>

// long is 32 bits here, so offsets go through the 64-bit calls.

std::FILE* OpenPath(const char* path)
{
    return std::fopen(path, "rb");
}

int ReadByte(std::FILE* stream)
{
    return _getc_nolock(stream);
}

bool SeekTo(std::FILE* stream, std::uint64_t offset)
{
    return _fseeki64(stream, std::int64_t(offset), SEEK_SET) == 0;
}

bool CanSeek(std::FILE* stream)
{
    // Seeking a pipe or a console is undefined here rather than an error,
    // so only files on disk count as seekable.
    struct _stat64 info;
    return _fstat64(_fileno(stream), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

bool IsDirectory(std::FILE* stream)
{
    struct _stat64 info;
    return _fstat64(_fileno(stream), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR;
}
