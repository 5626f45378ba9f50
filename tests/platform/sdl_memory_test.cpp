#include "platform/sdl_memory.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr size_t kLarge = size_t{2} << 20;

bool large_page_aligned(const void* p) {
  return reinterpret_cast<uintptr_t>(p) % kLarge == 0;
}

// Once routed, SDL's blocks of 2 MiB and more start on a large-page boundary and keep their
// bytes through a reallocation either way; small ones are the C library's, so a block SDL took
// before the routing goes back without harm; installing again changes nothing.
TEST(SdlMemory, LargeBlocksOnLargePagesSmallOnesAndEarlierOnesAsBefore) {
  void* before = SDL_malloc(kLarge * 2);  // SDL's own function, or a routing of earlier tests
  ASSERT_NE(before, nullptr);
  std::memset(before, 0x5A, kLarge * 2);
  platform::sdl_memory_install();
  SDL_malloc_func installed = nullptr;
  SDL_calloc_func c = nullptr;
  SDL_realloc_func r = nullptr;
  SDL_free_func f = nullptr;
  SDL_GetMemoryFunctions(&installed, &c, &r, &f);
  platform::sdl_memory_install();
  SDL_malloc_func again = nullptr;
  SDL_GetMemoryFunctions(&again, &c, &r, &f);
  EXPECT_EQ(again, installed);
  SDL_free(before);

  auto* big = static_cast<uint8_t*>(SDL_calloc(1280 * 4, 720));
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(large_page_aligned(big));
  size_t nonzero = 0;
  for (size_t i = 0; i < 1280 * 4 * 720; ++i) nonzero += big[i] != 0;
  EXPECT_EQ(nonzero, 0u);
  for (size_t i = 0; i < 1280 * 4 * 720; ++i) big[i] = static_cast<uint8_t>(i * 13 + 1);
  // Larger, then smaller than a large block: the bytes are kept as far as both reach.
  big = static_cast<uint8_t*>(SDL_realloc(big, 1280 * 4 * 720 + kLarge));
  ASSERT_NE(big, nullptr);
  size_t wrong = 0;
  for (size_t i = 0; i < 1280 * 4 * 720; ++i) wrong += big[i] != static_cast<uint8_t>(i * 13 + 1);
  EXPECT_EQ(wrong, 0u);
  big = static_cast<uint8_t*>(SDL_realloc(big, 4096));
  ASSERT_NE(big, nullptr);
  for (size_t i = 0; i < 4096; ++i) wrong += big[i] != static_cast<uint8_t>(i * 13 + 1);
  EXPECT_EQ(wrong, 0u);
  SDL_free(big);

  auto* small = static_cast<uint8_t*>(SDL_malloc(100));
  ASSERT_NE(small, nullptr);
  small = static_cast<uint8_t*>(SDL_realloc(small, 200));
  ASSERT_NE(small, nullptr);
  SDL_free(small);
  SDL_free(nullptr);
  EXPECT_EQ(SDL_calloc(static_cast<size_t>(-1) / 2, 4), nullptr);  // a size past the range

  // A window surface, which SDL clears as it makes it, lies on large pages.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  EXPECT_LE(reinterpret_cast<uintptr_t>(s->pixels) % kLarge, 128u);  // past SDL's alignment
  SDL_FreeSurface(s);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A block SDL takes under an SdlMemoryUnrouted is the C library's, whatever its size, so a
// library that SDL hands it to may give it back with free() (Xlib's XDestroyImage does); the
// routing holds again after it, and for another thread meanwhile.
TEST(SdlMemory, UnroutedBlocksAreTheCLibrarysAndOnlyOnTheirThread) {
  platform::sdl_memory_install();
  void* other_thread = nullptr;
  {
    const platform::SdlMemoryUnrouted outer;
    { const platform::SdlMemoryUnrouted inner; }
    void* for_xlib = SDL_calloc(1280 * 4, 720);
    ASSERT_NE(for_xlib, nullptr);
    std::free(for_xlib);  // aborts the process when the block is frame memory
    const platform::SdlMemoryUnrouted not_this_time(false);
    std::thread([&] { other_thread = SDL_malloc(kLarge * 2); }).join();
  }
  EXPECT_TRUE(large_page_aligned(other_thread));
  SDL_free(other_thread);
  void* routed = SDL_malloc(kLarge * 2);
  EXPECT_TRUE(large_page_aligned(routed));
  SDL_free(routed);
}

}  // namespace
