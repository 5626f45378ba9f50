// SDL's own allocations, routed so that its large blocks lie on large pages.
//
// The window surface SDL makes for the software frames is 3 to 8 MB, and SDL clears it when it
// makes it: on small pages that is a fault per 4 KiB (some 800 for a 1024 x 768 window), a
// millisecond and more before the first frame can be shown. Blocks of 2 MiB and more come from
// frame memory (frame_memory.h: large pages where the system has them, zeroed); smaller ones
// from the C library, as SDL's own defaults do, so a block SDL took before the routing was
// installed is given back where it came from.
//
// A block of frame memory must come back through SDL_free. Where SDL hands a block of its own to
// another library that frees it with free(), the block must be the C library's: under X, SDL's
// window surface without shared memory (a server that offers none, a segment that cannot be
// made) is an XImage over pixels that SDL allocates and Xlib's XDestroyImage frees, when the
// window changes size and when it goes. Such calls are made under an SdlMemoryUnrouted.
#pragma once

namespace platform {

// Installs the routing, once per process: only while SDL still has its original functions
// (another copy of this layer in the process that installed first keeps its own). Call before
// starting an SDL subsystem. Any thread.
void sdl_memory_install();

// While one lives (`unrouted` true), SDL's blocks taken on this thread come from the C library
// whatever their size; they may nest. Other threads' blocks are routed as before.
class SdlMemoryUnrouted {
 public:
  explicit SdlMemoryUnrouted(bool unrouted = true);
  ~SdlMemoryUnrouted();
  SdlMemoryUnrouted(const SdlMemoryUnrouted&) = delete;
  SdlMemoryUnrouted& operator=(const SdlMemoryUnrouted&) = delete;

 private:
  bool unrouted_;
};

}  // namespace platform
