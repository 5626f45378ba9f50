/*
 * Replaces SDL's malloc family so that requests of 2 MiB or more go to frame memory, unless the
 * calling thread holds an SdlMemoryUnrouted. Each large block is recorded in `g_large` with its
 * size. free and realloc look a pointer up there to tell which allocator owns it; any pointer not
 * found belongs to the C library. `g_large` must exist before SDL can call the routed functions,
 * so install creates it before handing them to SDL.
 */
#include "platform/sdl_memory.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/frame_memory.h"

namespace platform {

namespace {

// 2 << 20 is 2 MiB.
constexpr size_t kLargeBlock = size_t{2} << 20;

// The large blocks given out, with their sizes (frame_memory_free needs them).
std::mutex g_lock;
std::unordered_map<void*, size_t>* g_large = nullptr;

// How many SdlMemoryUnrouted live on this thread.
thread_local int t_unrouted = 0;

bool routed(size_t bytes) {
  // A 3 MiB request on a thread without an SdlMemoryUnrouted is routed; a 1 MiB request, or any
  // request inside one, goes to malloc.
  return bytes >= kLargeBlock && t_unrouted == 0;
}

void* large_alloc(size_t bytes) {
  void* block = frame_memory_alloc(bytes);
  if (!block) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  // If recording the block throws (the map cannot grow), the block goes straight back and the
  // caller sees null, as from a failed malloc.
  try {
    g_large->emplace(block, bytes);
  } catch (...) {
    frame_memory_free(block, bytes);
    return nullptr;
  }
  return block;
}

// The size of a large block, 0 for any other pointer.
size_t large_size(void* block) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_large->find(block);
  return it == g_large->end() ? 0 : it->second;
}

void* SDLCALL routed_malloc(size_t bytes) {
  return routed(bytes) ? large_alloc(bytes) : std::malloc(bytes);
}

void* SDLCALL routed_calloc(size_t count, size_t size) {
  // Rejects a product that would wrap, e.g. count 2^63 with size 4, instead of allocating a
  // wrapped, smaller size.
  if (size != 0 && count > static_cast<size_t>(-1) / size) return nullptr;
  const size_t bytes = count * size;
  // The routed branch gives no separate clearing; it relies on frame memory arriving zeroed.
  return routed(bytes) ? large_alloc(bytes) : std::calloc(count, size);
}

void SDLCALL routed_free(void* block) {
  if (!block) return;
  // A size of 0 means the block is not in the map, so it came from the C library.
  if (const size_t bytes = large_size(block)) {
    {
      std::lock_guard<std::mutex> lock(g_lock);
      g_large->erase(block);
    }
    frame_memory_free(block, bytes);
    return;
  }
  std::free(block);
}

void* SDLCALL routed_realloc(void* block, size_t bytes) {
  if (!block) return routed_malloc(bytes);
  const size_t old = large_size(block);
  if (!old) return std::realloc(block, bytes);  // a C library block stays one
  // A large block always moves; the size rule then picks the new owner, so shrinking below 2 MiB
  // yields a C library block. A request for 0 bytes becomes 1, so realloc(large, 0) frees the
  // large block and returns a 1-byte malloc block.
  void* moved = routed_malloc(bytes ? bytes : 1);
  if (!moved) return nullptr;
  // Copies min(old, bytes): the whole old block when growing, the new length when shrinking.
  std::memcpy(moved, block, old < bytes ? old : bytes);
  routed_free(block);
  return moved;
}

}  // namespace

void sdl_memory_install() {
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_malloc_func m = nullptr, original_m = nullptr;
    SDL_calloc_func c = nullptr;
    SDL_realloc_func r = nullptr;
    SDL_free_func f = nullptr;
    SDL_GetMemoryFunctions(&m, &c, &r, &f);
    // Only the malloc function is compared; the other three outputs of this call are not used
    // afterwards.
    SDL_GetOriginalMemoryFunctions(&original_m, &c, &r, &f);
    if (m != original_m) return;                      // routed already, or by the host
    g_large = new std::unordered_map<void*, size_t>;  // lives as long as SDL may free
    SDL_SetMemoryFunctions(routed_malloc, routed_calloc, routed_realloc, routed_free);
  });
}

// Passing false makes the guard do nothing. The count is per thread, so guards nest, and routing
// resumes only when the last one ends.
SdlMemoryUnrouted::SdlMemoryUnrouted(bool unrouted) : unrouted_(unrouted) {
  if (unrouted_) ++t_unrouted;
}

SdlMemoryUnrouted::~SdlMemoryUnrouted() {
  if (unrouted_) --t_unrouted;
}

}  // namespace platform
