/*
 * Gives each thread its own scratch region of kWorkPoolSize bytes of reserved address space, made
 * on that thread's first request and listed in the shared registry so every pool can be given back
 * at once. The thread_local record's destructor frees the pool when its thread exits, while
 * work_pools_release_all frees every listed pool and unlists it, so the next request reserves a
 * fresh one. The list and each `registered` flag change only under the registry's mutex.
 */
#include "Orv/core/work_pool.h"

#include <algorithm>
#include <atomic>

#include "orv/orv.h"
#include "platform/address_space.h"

struct ThreadWorkPool {
  std::atomic<void*> base{nullptr};
  bool registered = false;  // listed in WorkPools::pools; guarded by its mutex

  ~ThreadWorkPool() {
    WorkPools& pools = orv_work_pools();
    std::lock_guard<std::mutex> lock(pools.mutex);
    // exchange clears base, so a pool already given back by work_pools_release_all is not released
    // a second time when its thread exits.
    platform::release_address_space(base.exchange(nullptr), kWorkPoolSize);
    if (registered) std::erase(pools.pools, this);
  }
};

namespace {

thread_local ThreadWorkPool t_pool;

void* this_thread_pool() {
  // Lock-free path once the pool exists; only the first request takes the mutex.
  if (void* base = t_pool.base.load(std::memory_order_acquire)) return base;
  void* base = platform::reserve_address_space(kWorkPoolSize);
  if (!base) return nullptr;
  WorkPools& pools = orv_work_pools();
  std::lock_guard<std::mutex> lock(pools.mutex);
  t_pool.base.store(base, std::memory_order_release);
  if (!t_pool.registered) {
    pools.pools.push_back(&t_pool);
    t_pool.registered = true;
  }
  return base;
}

}  // namespace

void work_pools_release_all() {
  WorkPools& pools = orv_work_pools();
  std::lock_guard<std::mutex> lock(pools.mutex);
  for (ThreadWorkPool* pool : pools.pools) {
    platform::release_address_space(pool->base.exchange(nullptr), kWorkPoolSize);
    pool->registered = false;
  }
  pools.pools.clear();
}

size_t work_pools_live_count() {
  WorkPools& pools = orv_work_pools();
  std::lock_guard<std::mutex> lock(pools.mutex);
  return pools.pools.size();
}

extern "C" {

void* GetMemoryPool(uint32_t* size) {
  void* base = this_thread_pool();
  if (size) *size = base ? kWorkPoolSize : 0;
  return base;
}

void* OrvGetlpPool(void) {
  return this_thread_pool();
}

}  // extern "C"
