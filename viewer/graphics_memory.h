// The software renderer takes and frees several megabytes of scratch memory
// on every frame. Left to its defaults, glibc's allocator hands that memory
// back to the kernel after each frame and the next frame takes it in again,
// freshly zeroed: some 6,000 page faults and about a third of every frame.
// Keeping freed memory for reuse spares every frame that cost. Where the C
// library has no such setting this does nothing.
#pragma once

void KeepGraphicsScratchMemory();
