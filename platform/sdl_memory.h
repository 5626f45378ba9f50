// SDL's own allocations, routed so that its large blocks lie on large pages.
//
// The window surface SDL makes for the software frames is 3 to 8 MB, and SDL clears it when it
// makes it: on small pages that is a fault per 4 KiB (some 800 for a 1024 x 768 window), a
// millisecond and more before the first frame can be shown. Blocks of 2 MiB and more come from
// frame memory (frame_memory.h: large pages where the system has them, zeroed); smaller ones
// from the C library, as SDL's own defaults do, so a block SDL took before the routing was
// installed is given back where it came from.
#pragma once

namespace platform {

// Installs the routing, once per process: only while SDL still has its original functions
// (another copy of this layer in the process that installed first keeps its own). Call before
// starting an SDL subsystem. Any thread.
void sdl_memory_install();

}  // namespace platform
