// Allocators whose memory arrives zeroed: a big block is fresh pages that the system zeroes as
// they are first touched, so a vector sized with resize(n) or made with (n) is zero without a
// pass over it, and pages nobody writes cost nothing. For big buffers made at start-up that are
// zero at first (the software back buffer, sound buffers).
//
// ZeroedBlockAllocator is written once over a pair of functions that give and take back zeroed
// blocks (take(bytes): null when memory is out; give(block, bytes) with the bytes asked for);
// ZeroedAllocator takes them from calloc, and platform::FrameAllocator (platform/frame_memory.h)
// from the large-page frame memory.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

template <typename T, void* (*Take)(std::size_t bytes),
          void (*Give)(void* block, std::size_t bytes)>
struct ZeroedBlockAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = ZeroedBlockAllocator<U, Take, Give>;
  };
  ZeroedBlockAllocator() = default;
  template <typename U>
  ZeroedBlockAllocator(const ZeroedBlockAllocator<U, Take, Give>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = Take(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { Give(p, n * sizeof(T)); }
  // Value-less construction leaves the zeroes.
  template <typename U>
  void construct(U*) {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const ZeroedBlockAllocator<U, Take, Give>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const ZeroedBlockAllocator<U, Take, Give>&) const {
    return false;
  }
};

inline void* zeroed_calloc(std::size_t bytes) {
  return std::calloc(bytes, 1);
}
inline void zeroed_free(void* block, std::size_t) {
  std::free(block);
}

template <typename T>
using ZeroedAllocator = ZeroedBlockAllocator<T, zeroed_calloc, zeroed_free>;
