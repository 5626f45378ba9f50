// The core operations that call, return, reset or end, and the switch over all of them.
#include "engine/core_ops.h"

#include "engine/interpreter.h"
#include "engine/neighbours.h"
#include "engine/orv_calls.h"

namespace engine {
namespace ops {
namespace {

// exit_thread zeroes the count while the call's return entry stays on the stack; the count
// stays at 0 then, so that a thread created afterwards is called again.
void thread_call_closed(VmContext& vm) {
  Machine& m = machine(vm);
  if (m.thread.nRunning) --m.thread.nRunning;
}

}  // namespace

uint32_t op_gosub(VmContext& vm) {
  Machine& m = machine(vm);
  const uint32_t label = *decode_operand(vm);
  if (m.runner.bFetchFault) return 1;
  uint32_t target;
  if (!label_target(vm, label, &target)) return 0;
  const uint32_t back = m.runner.dwPc;
  data_entry_push(vm, kChannelReturns, back, 0);
  m.runner.dwPc = target;
  vm_log(kLogHistory, "%s", "");
  vm_log(kLogHistory, "gosub %d [%d] stack(%d)", back, target, m.nArgCount);
  return 1;
}

uint32_t op_end(VmContext& vm) {
  Machine& m = machine(vm);
  // Recorded first: the request to end may return before the program has stopped, and no
  // instruction after this one may run in this slice or any later one.
  m.runner.bEndRequested.store(1);
  orv_end_program();
  m.runner.bYield = 1;
  return 1;
}

uint32_t op_ret(VmContext& vm) {
  Machine& m = machine(vm);
  DataEntry entry;
  if (data_entry_pop(vm, kChannelThreadMarkers, &entry)) {
    // A thread-return marker sends the thread back to where thread_return_push stood.
    thread_call_closed(vm);
    m.runner.dwPc = entry.dwValue;
    m.runner.bYield = 1;
    return 1;
  }
  if (!data_entry_pop(vm, kChannelReturns, &entry)) {
    vm_reset(vm);
    m.runner.dwPc = m.runner.dwRestartPc;
    neighbour_run(neighbours.interaction.system_buttons_clear, vm);
    // "戻り先がないので始めから開始します %x"
    const char* restart =
        "\x96\xdf\x82\xe8\x90\xe6\x82\xaa\x82\xc8\x82\xa2\x82\xcc\x82\xc5\x8en\x82\xdf\x82\xa9"
        "\x82\xe7\x8aJ\x8en\x82\xb5\x82\xdc\x82\xb7 %x";
    vm_log(kLogMain, restart, m.runner.dwPc);
    vm_log(kLogHistory, restart, m.runner.dwPc);
    return 1;
  }
  bool log = true;
  switch (entry.dwKind) {
    case 1:
    case 2:
      m.runner.bYield = 1;
      break;
    case 3:
      thread_call_closed(vm);
      m.runner.bYield = 1;
      log = false;
      break;
    default:
      break;
  }
  if (m.run.nRetPairs) {
    // More pairs than the argument stack can hold only log "not stack"; stop there.
    const uint32_t pairs =
        m.run.nRetPairs < kArgumentCells / 2 + 1 ? m.run.nRetPairs : kArgumentCells / 2 + 1;
    for (uint32_t i = 0; i < pairs; ++i) {
      m.frame.dwEbp = vm_pop(vm);
      m.frame.dwEsp = vm_pop(vm);
    }
    m.run.nRetPairs = 0;
  }
  m.runner.dwPc = entry.dwValue;
  if (log) {
    vm_log(kLogHistory, "ret [%d] stack(%d)", m.runner.dwPc, m.nArgCount);
    vm_log(kLogHistory, "%s", "");
  }
  return 1;
}

uint32_t op_reset(VmContext& vm) {
  if (neighbours.layers.display_ops_commit) {
    neighbours.layers.display_ops_commit(vm);
  } else {
    DisplayOp op;  // no layers to apply them to: the queued requests only go
    while (display_op_pop(vm, &op)) {
    }
  }
  vm_reset(vm);
  return 1;
}

}  // namespace ops

using namespace ops;

uint32_t run_core_op(VmContext& vm, uint32_t index) {
  // A switch rather than a table of functions: the operations inline into the interpreter loop.
  switch (index) {
#define CORE_OP(index, name, shape, function) \
  case index:                                 \
    return function(vm);
#include "engine/core_op_list.h"
    default:
      return 0;
  }
}

}  // namespace engine
