/*
 * Clearing frees each block's buffer through OrvMemoryFree when that call is present, then drops
 * every block.
 */
#include "engine/command_state.h"

#include "engine/orv_api.h"

namespace engine {

void MemoryBlockStore::clear() {
  for (auto& [id, b] : blocks) {
    if (b.data && orv.OrvMemoryFree) orv.OrvMemoryFree(b.data);
  }
  blocks.clear();
}

}  // namespace engine
