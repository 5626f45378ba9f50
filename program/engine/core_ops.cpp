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
  if (machine(vm).thread.nRunning) --machine(vm).thread.nRunning;
}

}  // namespace

uint32_t op_gosub(VmContext& vm) {
  const uint32_t label = *decode_operand(vm);
  if (machine(vm).runner.bFetchFault) return 1;
  uint32_t target;
  if (!label_target(vm, label, &target)) return 0;
  const uint32_t back = machine(vm).runner.dwPc;
  data_entry_push(vm, kChannelReturns, back, 0);
  machine(vm).runner.dwPc = target;
  vm_log(kLogHistory, "%s", "");
  vm_log(kLogHistory, "gosub %d [%d] stack(%d)", back, target, machine(vm).nArgCount);
  return 1;
}

uint32_t op_end(VmContext& vm) {
  // Recorded first: the request to end may return before the program has stopped, and no
  // instruction after this one may run in this slice or any later one.
  machine(vm).runner.bEndRequested.store(1);
  orv_end_program();
  machine(vm).runner.bYield = 1;
  return 1;
}

uint32_t op_ret(VmContext& vm) {
  DataEntry entry;
  if (data_entry_pop(vm, kChannelThreadMarkers, &entry)) {
    // A thread-return marker sends the thread back to where thread_return_push stood.
    thread_call_closed(vm);
    machine(vm).runner.dwPc = entry.dwValue;
    machine(vm).runner.bYield = 1;
    return 1;
  }
  if (!data_entry_pop(vm, kChannelReturns, &entry)) {
    vm_reset(vm);
    machine(vm).runner.dwPc = machine(vm).runner.dwRestartPc;
    neighbour_run(neighbours.interaction.system_buttons_clear, vm);
    // "戻り先がないので始めから開始します %x"
    const char* restart =
        "\x96\xdf\x82\xe8\x90\xe6\x82\xaa\x82\xc8\x82\xa2\x82\xcc\x82\xc5\x8en\x82\xdf\x82\xa9"
        "\x82\xe7\x8aJ\x8en\x82\xb5\x82\xdc\x82\xb7 %x";
    vm_log(kLogMain, restart, machine(vm).runner.dwPc);
    vm_log(kLogHistory, restart, machine(vm).runner.dwPc);
    return 1;
  }
  bool log = true;
  switch (entry.dwKind) {
    case 1:
    case 2:
      machine(vm).runner.bYield = 1;
      break;
    case 3:
      thread_call_closed(vm);
      machine(vm).runner.bYield = 1;
      log = false;
      break;
    default:
      break;
  }
  if (machine(vm).run.nRetPairs) {
    // More pairs than the argument stack can hold only log "not stack"; stop there.
    const uint32_t pairs = machine(vm).run.nRetPairs < kArgumentCells / 2 + 1
                               ? machine(vm).run.nRetPairs
                               : kArgumentCells / 2 + 1;
    for (uint32_t i = 0; i < pairs; ++i) {
      machine(vm).frame.dwEbp = vm_pop(vm);
      machine(vm).frame.dwEsp = vm_pop(vm);
    }
    machine(vm).run.nRetPairs = 0;
  }
  machine(vm).runner.dwPc = entry.dwValue;
  if (log) {
    vm_log(kLogHistory, "ret [%d] stack(%d)", machine(vm).runner.dwPc, machine(vm).nArgCount);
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
