/*
 * Script commands that save and restore the start of TempMemory on the machine's memStack and
 * manage the return-address list on hReturnStack. A push copies one frame from tempMem into
 * frames[nDepth] and raises nDepth. A pop copies the top frame back, zeroes it and lowers nDepth.
 * lpush, lpop and lsize all work on the kChannelReturns channel. Overflow, underflow and unknown
 * labels are only logged, and every handler returns 1.
 */
#include "ui/settings/memory_stack.h"

#include <cstring>

#include "engine/operand.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "ui/settings/settings_command_list.h"

namespace ui {

using engine::VmContext;

// frames must be exactly kMemoryStackDepth rows of kMemoryStackWords words each, because the
// copies below move sizeof frames[0] bytes per row.
static_assert(sizeof(engine::MemoryStack::frames) ==
              sizeof(uint32_t) * kMemoryStackDepth * kMemoryStackWords);

uint32_t cmd_push_memory_stack(VmContext& vm) {
  engine::Machine& m = machine(vm);
  engine::MemoryStack& s = m.memStack;
  // A full stack drops the push with a log line, and every saved frame is kept.
  if (s.nDepth >= kMemoryStackDepth) {
    engine::vm_log(engine::kLogMain, "push memory stack over");
    return 1;
  }
  // Copies only the first kMemoryStackWords cells of tempMem.
  std::memcpy(s.frames[s.nDepth], m.tempMem, sizeof s.frames[0]);
  ++s.nDepth;
  return 1;
}

uint32_t cmd_pop_memory_stack(VmContext& vm) {
  engine::Machine& m = machine(vm);
  engine::MemoryStack& s = m.memStack;
  if (s.nDepth == 0) {
    engine::vm_log(engine::kLogMain, "pop memory stack none");
    return 1;
  }
  // A depth beyond the stack (a damaged save) is read as a full stack.
  const uint32_t top = (s.nDepth > kMemoryStackDepth ? kMemoryStackDepth : s.nDepth) - 1;
  std::memcpy(m.tempMem, s.frames[top], sizeof s.frames[0]);
  // Zeroing the popped row keeps every row at or above the new depth zero.
  std::memset(s.frames[top], 0, sizeof s.frames[0]);
  // Setting nDepth to top also brings an out-of-range depth back inside the stack.
  s.nDepth = top;
  return 1;
}

uint32_t cmd_lpush(VmContext& vm) {
  const uint32_t label = engine::vm_pop(vm);
  uint32_t address = 0;
  // A label that does not resolve pushes nothing and writes no log line.
  if (!engine::label_target(vm, label, &address)) return 1;
  engine::data_entry_push(vm, engine::kChannelReturns, address, 0);
  engine::vm_log(engine::kLogHistory, "lpush %d", static_cast<int32_t>(address));
  return 1;
}

uint32_t cmd_lpop(VmContext& vm) {
  const uint32_t count = engine::vm_pop(vm);
  // A count of 0 means one pop.
  const uint32_t n = count == 0 ? 1 : count;
  // nRetPairs is set before popping, so a count of 3 stores 2 even if the list runs empty early.
  machine(vm).run.nRetPairs = n - 1;
  for (uint32_t i = 0; i < n; ++i) {
    engine::DataEntry entry{};
    // Popping stops at the first empty pop, so fewer than n addresses may be dropped.
    if (!engine::data_entry_pop(vm, engine::kChannelReturns, &entry)) {
      engine::vm_log(engine::kLogMain, "error : lpop non stack");
      break;
    }
    engine::vm_log(engine::kLogHistory, "lpop [%d]", static_cast<int32_t>(entry.dwValue));
  }
  return 1;
}

uint32_t cmd_lsize(VmContext& vm) {
  // Counts the kChannelReturns entries, the same channel that lpush and lpop use.
  const uint32_t count = engine::orv_list_count(machine(vm).hReturnStack, engine::kChannelReturns);
  engine::vm_set_result(vm, count);
  engine::vm_log(engine::kLogHistory, "[%d]lsize", static_cast<int32_t>(count));
  return 1;
}

// Constant, and installed at start-up before a game record exists: it belongs to the process.
const engine::CommandEntry memory_stack_command_entries[] = {MEMORY_STACK_COMMANDS(COMMAND_ENTRY)};
const engine::CommandList memory_stack_commands =
    engine::command_list(memory_stack_command_entries);

}  // namespace ui
