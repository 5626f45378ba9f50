#include "engine/end_watch.h"

#include <algorithm>
#include <cstring>

#include "engine/formats/startup_info.h"
#include "engine/interpreter.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "platform/sleep.h"

namespace engine {
namespace {

// How long a sleep goes without asking whether the program is ending.
constexpr uint64_t kSleepSliceNs = 10'000'000;

uint32_t clock_now() {
  return orv.OrvClockGetTime ? orv.OrvClockGetTime() : 0;
}

uint32_t end_request_count() {
  return orv.OrvEndRequestCount ? orv.OrvEndRequestCount() : 0;
}

// The number of the first label at this code offset, 0 when no label is there.
uint32_t label_at(const VmContext& vm, uint32_t offset) {
  const Machine& m = machine(vm);
  const uint32_t size = m.files.dwPointDatSize;
  const uint32_t words = size > kTableHeaderBytes ? (size - kTableHeaderBytes) / 4 : 0;
  for (uint32_t k = 1; k <= words; ++k) {
    uint32_t value;
    std::memcpy(&value, m.files.pPointDat + size - 4u * k, 4);
    if (value == offset) return k;
  }
  return 0;
}

// The exit label stops on a new request to end from outside, or once its budget is spent.
bool exit_label_over(VmContext& vm) {
  ScriptRunner& r = machine(vm).runner;
  if (end_request_count() != r.dwExitEndRequests) return true;
  if (static_cast<int32_t>(clock_now() - r.dwExitDeadline) < 0) return false;
  vm_error_log(
      "Script.src: the exit label (label %u, code offset 0x%08X) still ran after %u ms "
      "and was stopped; the game ends without the rest of it",
      label_at(vm, r.dwLastProcess), r.dwLastProcess, kExitLabelBudgetMs);
  return true;
}

}  // namespace

bool script_end_wanted(VmContext& vm) {
  ScriptRunner& r = machine(vm).runner;
  if (r.bEndRequested.load(std::memory_order_relaxed)) return true;
  if (!(r.bExitLabel ? exit_label_over(vm) : orv_system_end())) return false;
  r.bEndRequested.store(1);
  return true;
}

void exit_label_run(VmContext& vm) {
  Machine& m = machine(vm);
  ScriptRunner& r = m.runner;
  m.run.bSceneSkip = 0;
  m.run.bHistorySkip = 0;
  // The label runs also after the script itself ended the program; an end inside it, or what
  // the watch sees, stops it again.
  r.bEndRequested.store(0);
  r.bExitLabel = 1;
  r.dwExitEndRequests = end_request_count();
  r.dwExitDeadline = clock_now() + kExitLabelBudgetMs;
  r.dwEndPollLeft = 0;  // the first check asks at once
  data_entry_push(vm, kChannelReturns, r.dwPc, 2);
  r.dwPc = r.dwBase + r.dwLastProcess;
  script_run(vm);
  r.bExitLabel = 0;
}

void script_sleep(VmContext& vm, uint32_t ms) {
  if (ms == 0) {
    platform::sleep_ms(0);
    return;
  }
  const uint64_t until = platform::counter_ns() + uint64_t{ms} * 1'000'000;
  while (!script_end_wanted(vm)) {
    const uint64_t now = platform::counter_ns();
    if (now >= until) return;
    platform::sleep_until_ns(std::min(until, now + kSleepSliceNs));
  }
}

namespace {

// Ends the game as a failed start whose box names the position: the error line is written by
// the caller, the first time only.
void fault_end(VmContext& vm, uint32_t pc) {
  StartupSettings& s = startup_settings();
  if (!s.bScriptFault) {
    s.bScriptFault = 1;
    s.dwScriptFaultPc = pc;
  }
  machine(vm).runner.bEndRequested.store(1);
  orv_end_program();
}

}  // namespace

void script_fault_end(VmContext& vm) {
  Machine& m = machine(vm);
  if (!startup_settings().bScriptFault) {
    vm_error_log(
        "Script.src: damaged: the script left its code at byte %u (the code has %u "
        "bytes); the game ends",
        m.dwCurrentPc, m.runner.dwCodeSize);
  }
  fault_end(vm, m.dwCurrentPc);
}

void script_bad_word(VmContext& vm, uint32_t pc) {
  ScriptRunner& r = machine(vm).runner;
  if (r.dwBadWords++ == 0) r.dwFirstBadWordPc = pc;
}

void script_code_end(VmContext& vm) {
  ScriptRunner& r = machine(vm).runner;
  if (r.bExitLabel || r.bEndRequested.load() || r.bCodeEndSaid) return;
  r.bCodeEndSaid = 1;
  if (r.dwBadWords == 0) {
    vm_error_log(
        "Script.src: the script ran to the end of its code (byte %u) and stops there; the game "
        "waits until it is closed (a script ends with `end`)",
        r.dwCodeSize);
    return;
  }
  if (!startup_settings().bScriptFault) {
    vm_error_log(
        "Script.src: damaged: the script ran to the end of its code (byte %u) after stepping "
        "over %u words that are no instruction (the first at byte %u); the game ends",
        r.dwCodeSize, r.dwBadWords, r.dwFirstBadWordPc);
  }
  fault_end(vm, r.dwCodeSize);
}

}  // namespace engine
