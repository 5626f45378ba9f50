/*
 * Script commands that manage numbered memory blocks held in the machine's command state. A kind 0
 * block is a zero-filled byte buffer with storage from OrvMemoryAlloc, and a kind 1 block maps
 * numeric keys to text. Each handler pops its arguments from the VM stack in the order of the
 * command list and looks the block up by id through find. Buffer reads, writes, copies and saves
 * go through range, which refuses any span outside the block's storage. Results go out through
 * vm_set_result. The file commands move bytes between game files and buffers, and the handlers are
 * bound into memory_block_commands through MEMORY_BLOCK_COMMANDS.
 */
#include "commands/memory_blocks.h"

#include <cstring>
#include <string>

#include "commands/memory_block_command_list.h"
#include "engine/command_list.h"
#include "engine/command_paths.h"
#include "engine/command_util.h"
#include "engine/dispatch.h"
#include "engine/game_files.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "platform/file_handle.h"

namespace engine {

namespace {

// The blocks live in the machine's command state, so every command run on the same VmContext sees
// the same map.
MemoryBlockStore& store(VmContext& vm) {
  return machine(vm).commandState.memoryBlocks;
}

MemoryBlock* find(VmContext& vm, uint32_t id) {
  auto it = store(vm).blocks.find(id);
  return it == store(vm).blocks.end() ? nullptr : &it->second;
}

// Buffer storage goes back through OrvMemoryFree before the entry is dropped; a dictionary has no
// data, so only its entry goes, and an unknown id does nothing.
void erase(VmContext& vm, uint32_t id) {
  auto it = store(vm).blocks.find(id);
  if (it == store(vm).blocks.end()) return;
  if (it->second.data) orv.OrvMemoryFree(it->second.data);
  store(vm).blocks.erase(it);
}

// The block when n bytes at offset lie inside its storage (the sum never wraps).
uint8_t* range(VmContext& vm, uint32_t id, uint32_t offset, uint32_t n) {
  MemoryBlock* b = find(vm, id);
  if (!b || !b->data) return nullptr;
  // Widening to 64 bits keeps a huge offset from passing: offset 0xFFFFFFFF with n 4 sums to
  // 0x100000003, whereas in 32 bits it would wrap to 3. With n 0 and offset equal to size the
  // check passes, and the pointer is one past the end.
  if (uint64_t{offset} + n > b->size) return nullptr;
  return b->data + offset;
}

uint32_t cmd_create(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const uint32_t size = vm_pop(vm);
  const int32_t kind = vm_pop_int(vm);
  MemoryBlock block;
  block.kind = kind;
  // A dictionary starts with size 0 whatever size says, and cmd_dict_set keeps size equal to its
  // entry count. A kind other than 0 or 1 gets no storage but keeps the size given.
  block.size = kind == 1 ? 0 : size;
  if (kind == 0) {
    // OrvMemoryAlloc zero-fills; a 0-byte buffer still gets storage of its own.
    block.data = static_cast<uint8_t*>(orv.OrvMemoryAlloc(size ? size : 1, 1));
    // A failed allocation returns before erase, so a block already under this id survives.
    if (!block.data) {
      vm_set_result(vm, 0);
      vm_log(kLogHistory, "[0] vmem_create %u, %u, %d", id, size, kind);
      return 1;
    }
  }
  // Erasing first frees any old block's storage and leaves the id free for the new block.
  erase(vm, id);
  store(vm).blocks.emplace(id, std::move(block));
  vm_set_result(vm, 1);
  vm_log(kLogHistory, "[1] vmem_create %u, %u, %d", id, size, kind);
  return 1;
}

uint32_t cmd_delete(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  // erase reports nothing, so whether the block existed is read before it goes.
  const bool had = find(vm, id) != nullptr;
  erase(vm, id);
  vm_set_result(vm, had);
  return 1;
}

uint32_t cmd_delete_all(VmContext& vm) {
  vmem_delete_all_blocks(vm);
  return 1;
}

uint32_t cmd_is_valid(VmContext& vm) {
  MemoryBlock* b = find(vm, vm_pop(vm));
  vm_set_result(vm, 0);
  if (!b) return 0;
  // A block of a kind other than 0 or 1 has no data and so reports 0.
  if (b->data || b->kind == 1) vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_get_kind(VmContext& vm) {
  MemoryBlock* b = find(vm, vm_pop(vm));
  // -1 stays for an unknown id and for a kind other than 0 or 1.
  vm_set_result(vm, static_cast<uint32_t>(-1));
  if (!b) return 0;
  if (b->data) vm_set_result(vm, 0);
  if (b->kind == 1) vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_get_count(VmContext& vm) {
  MemoryBlock* b = find(vm, vm_pop(vm));
  vm_set_result(vm, 0);
  if (!b) return 1;  // the result says it: nothing to count
  // A buffer gives result 0 and return 0. A dataless block of another kind gives the size it was
  // made with.
  if (b->data) return 0;
  vm_set_result(vm, b->kind == 1 ? static_cast<uint32_t>(b->entries.size()) : b->size);
  return 1;
}

template <uint32_t N>
uint32_t cmd_get(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const uint32_t offset = vm_pop(vm);
  uint32_t v = 0;
  if (const uint8_t* p = range(vm, id, offset, N)) {
    // Bytes are assembled little-endian: bytes 0x34, 0x12 give 0x1234 for N 2. An out-of-range
    // read gives 0.
    for (uint32_t i = 0; i < N; ++i) v |= uint32_t{p[i]} << (8 * i);
  }
  vm_set_result(vm, v);
  return 1;
}

template <uint32_t N>
uint32_t cmd_set(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const uint32_t offset = vm_pop(vm);
  const uint32_t value = vm_pop(vm);
  if (uint8_t* p = range(vm, id, offset, N)) {
    // Only the low N bytes are stored: with N 2, value 0x12345678 writes 0x78 then 0x56.
    for (uint32_t i = 0; i < N; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
  }
  return 1;
}

uint32_t cmd_copy(VmContext& vm) {
  const uint32_t dest_id = vm_pop(vm);
  const uint32_t dest_offset = vm_pop(vm);
  const uint32_t src_id = vm_pop(vm);
  const uint32_t src_offset = vm_pop(vm);
  const uint32_t length = vm_pop(vm);
  // Both ranges are checked before any byte moves. memmove allows overlap within one buffer, such
  // as copying bytes 0-9 to 2-11.
  uint8_t* d = range(vm, dest_id, dest_offset, length);
  const uint8_t* s = range(vm, src_id, src_offset, length);
  if (!d || !s) {
    vm_set_result(vm, 0);
    return 1;
  }
  if (length) std::memmove(d, s, length);
  vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_dict_set(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const uint32_t key = vm_pop(vm);
  // The text is popped and fetched before the lookup, so the stack is consumed even when the block
  // is refused.
  const std::string text = fetch_text(vm, vm_pop(vm));
  MemoryBlock* b = find(vm, id);
  if (!b || b->kind != 1) {
    vm_set_result(vm, 0);
    return 1;
  }
  // An existing key's text is replaced and the count stays the same.
  b->entries[key] = text;
  b->size = static_cast<uint32_t>(b->entries.size());
  vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_dict_get(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const uint32_t key = vm_pop(vm);
  const uint32_t handle = vm_pop(vm);
  vm_set_result(vm, 0);
  // A value that is not a string handle leaves result 0 and writes nothing.
  if (!is_string_handle(handle)) return 1;
  char* slot = slot_of(vm, handle);
  if (!slot) {
    // A slot number of 16 or more names no slot: nothing is written.
    vm_log(kLogMain, "vmem_dict_get: string %u out of range", handle & ~kStringHandleBit);
    return 1;
  }
  std::string value;
  // A missing block, a non-dictionary or an absent key leaves value empty, so the slot gets empty
  // text.
  if (MemoryBlock* b = find(vm, id); b && b->kind == 1) {
    auto it = b->entries.find(key);
    if (it != b->entries.end()) value = it->second;
  }
  // Text too long for a slot together with its terminator empties the slot and leaves result 0.
  if (value.size() >= kVarStringBytes) {
    slot[0] = 0;
    return 0;
  }
  std::memcpy(slot, value.c_str(), value.size() + 1);
  vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_file_load(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const std::string name = fetch_file_name(vm, vm_pop(vm));
  vm_set_result(vm, 0);
  MemoryBlock* b = find(vm, id);
  // Only a block with storage can take a file; dictionaries and unknown ids leave result 0.
  if (!b || !b->data) return 1;
  FileRange r{};
  const OrvFileHandle f = orv.OrvFileCreate ? orv.OrvFileCreate(name.c_str(), &r) : -1;
  if (f == kOrvInvalidFile) {
    vm_log(kLogMain, "vmem_file_load error [%s]", name.c_str());
    return 1;
  }
  uint32_t done = 0;
  // Read into a copy first: a short read leaves the buffer as it was.
  if (r.size <= b->size) {
    std::string bytes(r.size, '\0');
    if (r.size == 0 || (platform::file_read(f, bytes.data(), r.size, &done) && done == r.size)) {
      if (r.size) std::memcpy(b->data, bytes.data(), r.size);
      vm_set_result(vm, r.size);
    } else {
      vm_log(kLogMain, "vmem_file_load error [%s]", name.c_str());
    }
  }
  platform::file_close(f);
  return 1;
}

uint32_t cmd_file_save(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const std::string name = fetch_file_name(vm, vm_pop(vm));
  const uint32_t offset = vm_pop(vm);
  const uint32_t length = vm_pop(vm);
  vm_set_result(vm, 0);
  const uint8_t* p = range(vm, id, offset, length);
  // A span outside the buffer leaves result 0 and touches no file.
  if (!p) return 1;
  // Through a temporary file and a rename: a kill or a full disk midway leaves the old file
  // whole, never a half-written or emptied one.
  if (!game_file_save(command_path(name), p, length)) {
    vm_log(kLogMain, "vmem_file_save error [%s]", name.c_str());
    return 1;
  }
  vm_set_result(vm, length);
  return 1;
}

}  // namespace

void vmem_delete_all_blocks(VmContext& vm) {
  store(vm).clear();
}

namespace {
// Constant, and installed at start-up before a game record exists: it belongs to the process.
const CommandEntry kMemoryBlockCommands[] = {MEMORY_BLOCK_COMMANDS(COMMAND_ENTRY)};
}  // namespace

// COMMAND_ENTRY turns each X line of the list into one CommandEntry of the table wrapped here.
const CommandList memory_block_commands = command_list(kMemoryBlockCommands);

}  // namespace engine
