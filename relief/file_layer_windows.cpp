#include "relief/file_layer.h"

#include <windows.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cwchar>

// long is 32 bits here, so offsets go through the 64-bit calls.

namespace {

// The longest path Windows names, in UTF-16 units with its closing NUL.
constexpr int kLongestPath = 32768;
wchar_t widePath[kLongestPath];

}  // namespace

// Paths arrive as UTF-8. Windows names files in UTF-16, and fopen would
// read the bytes in the ANSI code page, where most names' letters are
// missing or replaced by look-alikes that name another file.
std::FILE* OpenPath(const char* path)
{
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, widePath, kLongestPath) == 0) {
        return nullptr;
    }
    return _wfopen(widePath, L"rb");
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
