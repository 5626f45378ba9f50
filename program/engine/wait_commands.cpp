#include "engine/wait_commands.h"

#include <cstring>
#include <iterator>

#include "engine/command_list.h"
#include "engine/dispatch.h"
#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "engine/wait_command_list.h"

namespace engine {
namespace {

constexpr uint32_t kEndless = 0xFFFFFFFFu;

// The text window shows its click icon; without a text window only its mode says it waits.
void click_wait_start(VmContext& vm) {
  if (neighbours.text.text_click_wait_start) {
    neighbours.text.text_click_wait_start(vm);
  } else {
    text_wait_words(vm).dwMode = (text_wait_words(vm).dwMode & 0xFFFF0000u) | 2;
  }
}

// Parks the main script until the text window's update ends the wait. That update runs only
// while the window is shown, so a wait begun without a shown window (hidden, or never made)
// says so once: otherwise the game would stand still without a word. The work-thread runner
// does not stop at a parked wait: there the script goes on at once, and the line says that.
void click_wait_park(VmContext& vm) {
  if (script_point_push(vm) > 0 && !text_wait_words(vm).bVisible) {
    constexpr uint32_t kWorkThreadFlow = 4;
    vm_log(kLogMain,
           script_thread_id(vm).load() == kWorkThreadFlow
               ? "[%d]wait_click: no text window is shown; on the work thread the script does "
                 "not wait for a click and goes on at once"
               : "[%d]wait_click: no text window is shown; the wait goes on only once one is shown",
           machine(vm).dwCurrentPc);
  }
}

// What the click waits share before they look at their own state: under scene skip the marked
// action lists end, and the advance latch starts afresh with both end-of-text flags.
void click_wait_prologue(VmContext& vm, uint32_t skip) {
  machine(vm).runner.bYield = 1;
  if (skip & 0x20) neighbour_run(neighbours.layers.action_clear_marked, vm);
  advance_latch(vm) = AdvanceLatch{0, 0, 1};
  text_wait_words(vm).bEndOfText[0] = 0;
  text_wait_words(vm).bEndOfText[1] = 0;
}

uint32_t cmd_wait(VmContext& vm) {
  Machine& m = machine(vm);
  WaitState& w = m.wait;
  m.runner.bYield = 1;
  const uint32_t now = orv.OrvClockGetTime();
  if (w.dwLength) {
    uint32_t elapsed = now - w.dwStart;
    if (w.dwFlags && get_skip_state(vm)) {
      vm_log(kLogHistory, "wait: isAdvSkipIs %d, %d", as_int(w.dwLength), as_int(w.dwFlags));
      w.dwLength = 0;
      elapsed = 0;
    } else if (script_thread_id(vm).load() == 0 && advance_latch(vm).bEnabled && m.run.bAuto &&
               neighbour_ask(neighbours.text.voice_playing_muted, vm, false)) {
      // Auto mode would otherwise wait for a voice that nobody hears.
      w.dwLength = 0;
      elapsed = 0;
    }
    if (w.dwLength != kEndless && elapsed >= w.dwLength) {
      vm_log(kLogHistory, "wait: is over %d, %d", as_int(w.dwLength), as_int(w.dwFlags));
      w.dwStart = 0;
      w.dwLength = 0;
      return 1;  // bYield stays: the next instruction runs in the next frame
    }
    script_retry_call(vm);
    return 1;
  }
  if (w.bWaitClear) {
    // The repeated call of a wait that wait_clear cancelled: its arguments went at its start.
    w.bWaitClear = 0;
    vm_log(kLogHistory, "wait is clear %d, %d", 0, as_int(w.dwFlags));
    return 1;
  }
  uint32_t length = vm_pop(vm);
  const uint32_t flags = vm_pop(vm);
  if (is_thread_call(vm)) {
    // The thread shares the pc with the main flow: a wait here would stall both.
    vm_log(kLogMain, "** error wait method from thread call %d, %d", as_int(length), as_int(flags));
    w.dwLength = 0;
    w.dwFlags = 0;
    return 1;
  }
  if (length == 0) length = 1;  // at least one frame
  w.dwFlags = flags;
  vm_log(kLogHistory, "wait %d, %d", as_int(length), as_int(flags));
  w.dwStart = now;
  w.dwLength = (get_skip_state(vm) & kSkipAny) ? 0 : length;
  script_retry_call(vm);
  return 1;
}

uint32_t cmd_wait_click(VmContext& vm) {
  WaitState& w = machine(vm).wait;
  TextWaitWords& text = text_wait_words(vm);
  const uint32_t skip = get_skip_state(vm);
  uint32_t advance = 0;
  if (text.bClickAdvance) advance = (skip & 8) ? 1 : 0;
  if (text.bEndOfText[0] && text.bEndOfText[1] && (skip & 8)) advance = 1;
  click_wait_prologue(vm, skip);
  const uint32_t now = orv.OrvClockGetTime();
  if (w.dwLength) {
    const uint32_t elapsed = skip ? w.dwLength : now - w.dwStart;
    if (elapsed >= w.dwLength) {
      w.dwStart = 0;
      w.dwLength = 0;
    } else {
      script_retry_call(vm);
    }
    return 1;
  }
  if (w.bWaitClear) {
    w.bWaitClear = 0;
    return 1;
  }
  uint32_t t = vm_pop(vm);
  w.dwLength = t;
  vm_log(kLogHistory, "wait_click %d", as_int(t));
  if (t == kEndless) {
    const uint32_t mode_before = text.dwMode;
    if (text.dwMode) text.dwMode &= ~0x20000u;
    if (advance) {
      // An advance input is already pending: the text window's wait ends without the icon.
      text.dwMode = 0x10;
      text.dwWaitStart = now;
      text.dwWaitTime = 0;
      w.dwStart = 0;
    } else if (mode_before == 0) {
      click_wait_start(vm);
    }
    click_wait_park(vm);
    w.dwLength = 0;
    return 1;
  }
  if (t == 0) t = 1;
  w.dwStart = now;
  click_wait_start(vm);
  click_wait_park(vm);
  text.dwMode |= 4;
  text.dwWaitStart = now;
  text.dwWaitTime = t;
  w.dwStart = 0;
  w.dwLength = 0;
  return 1;
}

uint32_t cmd_wait_click_no_anim(VmContext& vm) {
  Machine& m = machine(vm);
  WaitState& w = m.wait;
  const uint32_t skip = get_skip_state(vm);
  click_wait_prologue(vm, skip);
  const uint32_t now = orv.OrvClockGetTime();
  if (w.dwLength) {
    bool over = skip != 0 || text_wait_words(vm).bAdvanceRequest != 0;
    if (w.dwLength == kEndless) {
      over = over || (m.run.bAuto && !neighbour_ask(neighbours.text.voice_any_playing, vm, false));
    } else {
      over = over || now - w.dwStart >= w.dwLength;
    }
    if (over) {
      w.dwStart = 0;
      w.dwLength = 0;
    } else {
      script_retry_call(vm);
    }
    return 1;
  }
  if (w.bWaitClear) {
    w.bWaitClear = 0;
    return 1;
  }
  uint32_t length = vm_pop(vm);
  if (length == 0) length = 1;
  vm_log(kLogHistory, "wait_click_no_anim %d", as_int(length));
  w.dwStart = now;
  w.dwLength = (skip & kSkipAny) ? 0 : length;
  script_retry_call(vm);
  return 1;
}

uint32_t cmd_wait_sync_begin(VmContext& vm) {
  Machine& m = machine(vm);
  m.wait.dwSyncBase = orv.OrvClockGetTime();
  m.wait.dwSyncLength = 0;
  vm_log(kLogHistory, "wait_sync_begin");
  return 1;
}

uint32_t cmd_wait_sync(VmContext& vm) {
  Machine& m = machine(vm);
  WaitState& w = m.wait;
  if (w.dwSyncLength) {
    const uint32_t elapsed = orv.OrvClockGetTime() - w.dwSyncBase;
    if (elapsed >= w.dwSyncLength) {
      w.dwSyncLength = 0;
      vm_log(kLogHistory, "wait_sync_release %d", as_int(elapsed));
    }
  } else {
    // The base stays: later syncs wait for later points from the same begin.
    w.dwSyncLength = vm_pop(vm);
    if (get_skip_state(vm) & kSkipAny) {
      w.dwSyncLength = 0;
      vm_log(kLogHistory, "wait_sync skip");
    } else {
      vm_log(kLogHistory, "wait_sync %d", as_int(w.dwSyncLength));
    }
  }
  if (w.dwSyncLength) {
    script_retry_call(vm);
    m.runner.bYield = 1;
  }
  return 1;
}

uint32_t cmd_wait_sync_end(VmContext& vm) {
  Machine& m = machine(vm);
  m.wait.dwSyncBase = 0;
  m.wait.dwSyncLength = 0;
  vm_log(kLogHistory, "wait_sync_end");
  return 1;
}

uint32_t cmd_wait_frame(VmContext& vm) {
  machine(vm).runner.bYield = 1;
  return 1;
}

uint32_t cmd_wait_clear(VmContext& vm) {
  Machine& m = machine(vm);
  WaitState& w = m.wait;
  w.bWaitClear = w.dwLength ? 1 : 0;
  w.dwLength = 0;
  w.dwSyncLength = 0;
  w.dwSyncBase = 0;
  w.dwSavedMark = 0;
  std::memset(m.runner.dwPointStack, 0, sizeof m.runner.dwPointStack);
  m.runner.dwPointCount = 0;
  vm_log(kLogHistory, "wait_clear");
  return 1;
}

uint32_t cmd_wait_sync_get_time(VmContext& vm) {
  const uint32_t t = orv.OrvClockGetTime() - machine(vm).wait.dwSyncBase;
  vm_set_result(vm, t);
  vm_log(kLogHistory, "[%d] wait_sync_get_time", as_int(t));
  return 1;
}

uint32_t cmd_wait_time_push(VmContext& vm) {
  WaitState& w = machine(vm).wait;
  w.dwSavedMark = w.dwLength;
  w.dwSavedLength = w.dwLength;
  w.dwSavedStart = w.dwStart;
  w.dwLength = 0;
  w.bWaitClear = 0;
  vm_log(kLogHistory, "wait_time_push");
  return 1;
}

uint32_t cmd_wait_time_pop(VmContext& vm) {
  WaitState& w = machine(vm).wait;
  w.dwStart = w.dwSavedStart;
  w.dwLength = w.dwSavedLength;
  w.dwSavedMark = 0;
  vm_log(kLogHistory, "wait_time_pop");
  return 1;
}

uint32_t cmd_wait_get_time(VmContext& vm) {
  Machine& m = machine(vm);
  vm_set_result(vm, m.wait.dwLength);
  vm_log(kLogHistory, "[%d] wait_get_time", as_int(m.wait.dwLength));
  return 1;
}

uint32_t cmd_wait_is_clear(VmContext& vm) {
  Machine& m = machine(vm);
  vm_set_result(vm, m.wait.bWaitClear);
  vm_log(kLogHistory, "[%d] wait_is_clear", as_int(m.wait.bWaitClear));
  return 1;
}

}  // namespace

namespace {
const CommandEntry kWaitCommands[] = {WAIT_COMMANDS(COMMAND_ENTRY)};
}  // namespace

const CommandList wait_commands = command_list(kWaitCommands);

}  // namespace engine
