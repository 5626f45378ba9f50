/*
 * Deals pseudo-random values either from a table filled once or straight from a linear
 * congruential generator. The generator's state is an atomic in the library's state record, so any
 * thread can draw from it. random_table_create seeds the generator, allocates the table and fills
 * it. OrvRandomEx then walks the table in a cycle, and OrvRandom uses the debug flag to choose
 * between table and generator. The seed functions copy the table in and out, so a saved sequence
 * can be replayed.
 */
#include "Orv/core/random_table.h"

#include <algorithm>

#include "Orv/core/memory.h"
#include "orv/orv.h"
#include "platform/clock.h"
#include "platform/test_seams_seed.h"

namespace {

RandomTable& table() {
  return orv_random_table();
}

// Draws size values in order and restarts the cycle at index 0; with size 0 the loop does not run
// and only the index is reset.
void fill(RandomTable& t) {
  for (uint32_t i = 0; i < t.size; ++i) t.values[i] = random_next();
  t.index = 0;
}

}  // namespace

void random_seed(uint32_t seed) {
  table().generator.store(seed, std::memory_order_relaxed);
}

// If another thread moves the state between the load and the exchange, compare_exchange_weak
// reloads x and the step is recomputed, so no two callers get the same step. Example from seed 1:
// next = 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41, so the value is 41.
int32_t random_next() {
  std::atomic<uint32_t>& state = table().generator;
  uint32_t x = state.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = x * 214013u + 2531011u;
  } while (!state.compare_exchange_weak(x, next, std::memory_order_relaxed));
  return static_cast<int32_t>((next >> 16) & 0x7FFF);
}

bool random_table_create(uint32_t count, bool debug_mode) {
  RandomTable& t = table();
  // The earlier table is freed first, so a failed create, whether from too large a count or failed
  // memory, leaves an empty table that deals from the generator.
  random_table_destroy();
  // The byte size must fit the allocator's 32-bit size, or the table would be shorter than
  // the count that indexes it.
  if (count > kRandomTableMaxCount) return false;
  // The seed seam makes the whole table, and every value drawn after it, repeat run to run.
  uint32_t seed = 0;
  if (!platform::random_seed_seam(&seed)) seed = static_cast<uint32_t>(platform::unix_time_s());
  random_seed(seed);
  if (count > 0) {
    // count is at most 0x3FFFFFFF, so count * 4 is at most 0xFFFFFFFC and cannot wrap the 32-bit
    // size.
    t.values = static_cast<int32_t*>(OrvMemoryAlloc(count * sizeof(int32_t), 0));
    if (!t.values) return false;
  }
  // For a count of 0, values stays null and size 0, which is what makes OrvRandomEx fall back to
  // random_next.
  t.size = count;
  t.debug = debug_mode;
  fill(t);
  return true;
}

void random_table_destroy() {
  RandomTable& t = table();
  OrvMemoryFree(t.values);
  t.values = nullptr;
  t.size = 0;
  t.index = 0;
  t.debug = false;
}

extern "C" {

int32_t OrvRandomEx(void) {
  RandomTable& t = table();
  if (t.size == 0) return random_next();
  int32_t value = t.values[t.index];
  // The index is moved and wrapped after reading, so with size 3 the reads go 0, 1, 2, 0, and so
  // on.
  if (++t.index >= t.size) t.index = 0;
  return value;
}

int32_t OrvRandom(void) {
  return table().debug ? OrvRandomEx() : random_next();
}

void OrvRandomReset(void) {
  fill(table());
}

void OrvRandomSetSeed(const int32_t* values, int32_t count) {
  RandomTable& t = table();
  if (!values) return;
  std::copy_n(values, std::min(static_cast<uint32_t>(count), t.size), t.values);
  t.index = 0;
}

int32_t OrvRandomGetSeed(int32_t* values, int32_t count) {
  RandomTable& t = table();
  if (!values) return 0;
  uint32_t n = std::min(static_cast<uint32_t>(count), t.size);
  std::copy_n(t.values, n, values);
  return static_cast<int32_t>(n);
}

}  // extern "C"
