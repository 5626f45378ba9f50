// File.dat bytes in, loaded beside a minimal script as the engine loads its tables: the count
// follows from the size; an index inside the table reads its 32 bytes back and marks them seen;
// an index past it gives an empty name; a lookup finds only an entry with exactly the name's
// 32 bytes, and finds every entry of a table in order; a name given as text is upper-cased
// outside two-byte characters and marked seen or registered. Nothing is read outside the table
// or the seen bits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/command_util.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/orv_static_bind.h"
#include "engine/script_files.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "fresh_game_state.h"
#include "game_state.h"

namespace {

using engine::VmContext;

constexpr uint32_t kHeader = 16;
constexpr uint32_t kMostChecked = 512;  // entries looked at one by one

bool init() {
  engine::orv_static_bind();
  engine::set_log_sink([](int, const char*, void*) {}, nullptr);
  return true;
}

// The 32-byte key a lookup compares: the name up to its first zero, zero-padded.
void key_of(const uint8_t* name, uint8_t key[32]) {
  std::memset(key, 0, 32);
  for (int i = 0; i < 32 && name[i]; ++i) key[i] = name[i];
}

bool seen(const VmContext& vm, uint32_t i) {
  return (vm.seen.lpFileSeen[i >> 2] >> (2 * (i & 3))) & 1;
}

void check_lookup(const VmContext& vm, const uint8_t* table, uint32_t count, const uint8_t* name,
                  bool must_find) {
  uint8_t key[32];
  key_of(name, key);
  const int32_t found = engine::file_dat_bsearch(vm, name);
  if (found < 0) {
    if (must_find) std::abort();
    return;
  }
  if (static_cast<uint32_t>(found) >= count || std::memcmp(table + 32u * found, key, 32) != 0) {
    std::abort();
  }
}

void release(VmContext& vm) {
  while (void* e = reinterpret_cast<void*>(engine::orv_list_pop(vm.seen.hEntryNames, 0))) {
    orv.OrvMemoryFree(e);
  }
  engine::orv_list_release(vm.seen.hEntryNames);
  vm.seen.hEntryNames = 0;
  if (vm.seen.lpFileSeen) orv.OrvMemoryFree(vm.seen.lpFileSeen);
  if (vm.seen.lpTextRead) orv.OrvMemoryFree(vm.seen.lpTextRead);
  vm.seen.lpFileSeen = vm.seen.lpTextRead = nullptr;
  engine::script_files_free(vm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = init();
  (void)ready;
  if (size > (1u << 20)) return 0;
  // "Sv20", stamp 1, the entry at byte 12, one code word; the other tables hold a header only.
  static const uint8_t script[16] = {'S', 'v', '2', '0', 1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0};
  static const uint8_t empty[kHeader] = {};
  VmContext& vm = fuzzsupport::fresh_game_state().vm;
  const engine::ScriptFileBytes bytes{{script, sizeof script},
                                      {data, static_cast<uint32_t>(size)},
                                      {empty, kHeader},
                                      {empty, kHeader},
                                      {empty, kHeader}};
  if (!engine::script_files_load(vm, bytes)) {
    engine::script_files_free(vm);
    return 0;
  }
  vm.seen.hEntryNames = engine::orv_list_create();
  const uint32_t count = engine::file_dat_count(vm);
  if (count != (size > kHeader ? (size - kHeader) / 32 : 0)) std::abort();
  if (!engine::seen_flags_fit_tables(vm) || vm.seen.dwFileSeenBytes < count / 4 + 1) std::abort();
  const uint8_t* table = vm.files.pFileDat + kHeader;  // unscrambled when it was scrambled

  bool in_order = true;
  for (uint32_t i = 1; i < count && in_order; ++i) {
    in_order = std::memcmp(table + 32u * (i - 1), table + 32u * i, 32) < 0;
  }
  const uint32_t checked = std::min(count, kMostChecked);
  for (uint32_t i = 0; i < checked; ++i) {
    uint8_t name[32];
    engine::get_file_name_operand(vm, name, sizeof name, i, 1);
    if (std::memcmp(name, table + 32u * i, 32) != 0 || !seen(vm, i)) std::abort();
    uint8_t key[32];
    key_of(name, key);
    check_lookup(vm, table, count, name, in_order && std::memcmp(key, name, 32) == 0);
  }
  for (uint32_t i : {count, count + 1, 0x0FFFFFFEu}) {
    uint8_t name[32];
    std::memset(name, 0xAA, sizeof name);
    engine::get_file_name_operand(vm, name, sizeof name, i, 1);
    if (std::any_of(name, name + 32, [](uint8_t b) { return b != 0; })) std::abort();
  }

  // Names as a script gives them in a string slot: the entries' names in lower case, and the
  // bytes of the file itself from its start (a name that is likely in no entry).
  char* slot = engine::slot_of(vm, engine::kStringHandleBit);
  for (uint32_t i = 0; i <= std::min(count, 64u); ++i) {
    const uint8_t* from = i < count ? table + 32u * i : data;
    std::string text(reinterpret_cast<const char*>(from),
                     strnlen(reinterpret_cast<const char*>(from), std::min<size_t>(32, size)));
    for (size_t k = 0; k < text.size(); ++k) {
      const auto b = static_cast<uint8_t>(text[k]);
      if (b >= 0x80) {
        ++k;
      } else if (b >= 'A' && b <= 'Z') {
        text[k] = static_cast<char>(b - 'A' + 'a');
      }
    }
    engine::slot_store(slot, text);
    uint8_t name[33];
    engine::get_file_name_operand(vm, name, sizeof name, engine::kStringHandleBit, 1);
    if (std::memchr(name, 0, sizeof name) == nullptr) std::abort();
    if (std::strncmp(reinterpret_cast<const char*>(name), "http", 4) != 0) {
      for (size_t k = 0; name[k]; ++k) {
        if (name[k] >= 0x80) {
          if (!name[k + 1]) break;
          ++k;
        } else if (name[k] >= 'a' && name[k] <= 'z') {
          std::abort();
        }
      }
    }
    check_lookup(vm, table, count, name, false);
  }
  release(vm);
  return 0;
}
