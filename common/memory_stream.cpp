#include "common/memory_stream.h"

#include <stdio.h>

std::FILE* OpenMemoryStream(const void* bytes, std::size_t size)
{
    // An empty stream still needs a buffer to stand on.
    static char empty[1];
    // Opened for reading only, so the buffer is never written through it.
    void* buffer = size == 0 ? empty : const_cast<void*>(bytes);
    return fmemopen(buffer, size, "rb");
}
