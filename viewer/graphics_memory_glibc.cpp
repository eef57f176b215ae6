#include "viewer/graphics_memory.h"

#include <malloc.h>

namespace {

// Above any one frame's scratch: blocks up to this size come from the heap,
// which is trimmed only once this much lies free at its top.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;  // bytes, glibc's upper limit
constexpr int kFreeHeapKept = 64 * 1024 * 1024;      // bytes

}  // namespace

void KeepGraphicsScratchMemory()
{
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
}
