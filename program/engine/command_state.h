// The general commands' own state (commands/), a member of the machine's record: the last touch
// gesture, the append-file path, the text list of strlist_push, and the script's memory blocks.
//
// It lasts for the whole run: no reset and no save touches it. The memory blocks' buffers come
// from OrvMemoryAlloc and go back when the store is cleared or ends with the record.
// Thread: whichever thread runs the script; no lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// A touch gesture as the platform reports it: gesture id (3 zoom, 4 pan, 5 rotate, 6
// two-finger tap, 7 press and tap), location in screen pixels, ids and the packed arguments.
struct GestureRecord {
  uint32_t dwSize;
  uint32_t dwFlags;
  uint32_t dwId;
  uint32_t dwTarget;
  int16_t x, y;
  uint32_t dwInstance;
  uint32_t dwSequence;
  uint64_t qwArguments;
  uint32_t dwExtraBytes;
};

// A script's memory block (commands/memory_blocks.h), named by an id of the script's choosing.
struct MemoryBlock {
  int32_t kind = 0;  // 0 buffer, 1 dictionary, anything else inert
  uint32_t size = 0;
  uint8_t* data = nullptr;  // the buffer, from OrvMemoryAlloc
  std::map<uint32_t, std::string> entries;
};

// The blocks by id; frees their buffers when cleared and when it ends. It owns the buffers, so
// it is not copied.
struct MemoryBlockStore {
  std::map<uint32_t, MemoryBlock> blocks;

  MemoryBlockStore() = default;
  MemoryBlockStore(const MemoryBlockStore&) = delete;
  MemoryBlockStore& operator=(const MemoryBlockStore&) = delete;
  ~MemoryBlockStore() { clear(); }
  void clear();
};

struct CommandState {
  GestureRecord lastGesture;          // zero before the first
  std::string appendPath;             // append_set_file, empty: none
  std::vector<std::string> textList;  // strlist_push, at most 60 bytes each
  MemoryBlockStore memoryBlocks;
};

}  // namespace engine
