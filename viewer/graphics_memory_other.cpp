#include "viewer/graphics_memory.h"

// The C library's allocator keeps its own counsel here.
void KeepGraphicsScratchMemory() {}
