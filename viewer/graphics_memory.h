// The software renderer takes and frees several megabytes of scratch memory
// on every frame. Left to its defaults, glibc hands it back to the kernel
// after each frame, and the next frame faults it in again, freshly zeroed.
//
// Keeping freed memory for reuse spares every frame that cost (measured in
// docs/performance.md). Where the C library has no such setting this does
// nothing.
#pragma once

void KeepGraphicsScratchMemory();
