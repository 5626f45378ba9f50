/*
 * Implements the script's system commands: platform, renderer and clock queries, touch and gesture
 * routing, save-point, skip and work-thread state in the machine record, and formatted debug
 * lines. Each handler pops its arguments with vm_pop, answers through vm_set_result and returns 1.
 * gesture_call_set stores a label offset per gesture code and registers gesture_callback with this
 * VmContext. The callback then records every gesture for get_gesture_info and turns the routed
 * ones into calls by pushing the current pc and jumping. The command table at the end is built
 * from SYSTEM_COMMANDS.
 */
#include "commands/system_commands.h"

#include <cstddef>
#include <string>

#include "commands/script_format.h"
#include "commands/system_command_list.h"
#include "engine/command_list.h"
#include "engine/command_paths.h"
#include "engine/command_util.h"
#include "engine/dispatch.h"
#include "engine/end_watch.h"
#include "engine/game_files.h"
#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/operand.h"
#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "engine/thread_commands.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "platform/system_query.h"

namespace engine {

namespace {

void set_result(VmContext& vm, uint32_t v) {
  vm_set_result(vm, v);
}

// ---- system queries ----

uint32_t cmd_is_network(VmContext& vm) {
  // A LAN is all we can tell: a path to the wider network looks the same from here.
  if (platform::local_network_up()) {
    set_result(vm, 1);
    vm_log(kLogHistory, "is_network NETWORK_ALIVE_LAN");
  } else {
    set_result(vm, 0);
    vm_log(kLogHistory, "is_network Network is not alive.");
  }
  return 1;
}

// The result stays 0 unless touch_digitizer gives a nonzero value with bit 0x80 set; only then
// does touch_is decide it.
uint32_t cmd_is_touch(VmContext& vm) {
  set_result(vm, 0);
  const uint32_t digitizer = touch_digitizer();
  if (digitizer == 0) {
    vm_log(kLogHistory, "is_touch Touch is not alive.");
  } else if (!(digitizer & 0x80)) {
    vm_log(kLogHistory, "is_touch Touch is not ready.");
  } else {
    set_result(vm, touch_is());
  }
  return 1;
}

uint32_t cmd_touch_enable(VmContext& vm) {
  touch_enable(vm_pop(vm) != 0);
  return 1;
}
uint32_t cmd_touch_mode(VmContext& vm) {
  touch_mode(vm_pop(vm) != 0);
  return 1;
}
uint32_t cmd_is_touch_mode(VmContext& vm) {
  set_result(vm, touch_mode_is());
  return 1;
}
uint32_t cmd_is_3d(VmContext& vm) {
  set_result(vm, renderer_3d_is());
  return 1;
}
uint32_t cmd_get_3d_value_a(VmContext& vm) {
  set_result(vm, max_texture_width());
  return 1;
}
uint32_t cmd_get_3d_value_b(VmContext& vm) {
  set_result(vm, max_texture_height());
  return 1;
}
uint32_t cmd_get_3d_flag(VmContext& vm) {
  set_result(vm, texture_pow2() ? 1 : 0);
  return 1;
}
uint32_t cmd_get_texture_memory(VmContext& vm) {
  // The byte count is shifted down to whole MiB and truncated to 32 bits.
  set_result(vm, static_cast<uint32_t>(texture_memory() >> 20));
  return 1;
}
// Pops field, then adapter. A field above 3 gives 0 without calling display_mode.
uint32_t cmd_get_display_mode(VmContext& vm) {
  const uint32_t field = vm_pop(vm);
  const uint32_t adapter = vm_pop(vm);
  set_result(vm, field <= 3 ? display_mode(field, adapter) : 0);
  return 1;
}
uint32_t cmd_set_pow(VmContext& vm) {
  set_pow(static_cast<uint8_t>(vm_pop(vm)));
  return 1;
}

// A size in whole MiB: the low word to the result, the high word to TempMemory[index] unless
// index is -1. An index outside TempMemory is refused with a line.
void report_size(VmContext& vm, uint64_t bytes, uint32_t index, const char* name) {
  // For example, 6,442,450,944 bytes gives 6144 MiB as the result and 0 as the high word; the high
  // word is nonzero only from 2^52 bytes.
  const uint64_t mib = bytes >> 20;
  set_result(vm, static_cast<uint32_t>(mib));
  // The -1 index arrives as 0xFFFFFFFF because it is popped unsigned.
  if (index == 0xFFFFFFFFu) return;
  if (index >= kTempMemoryCells) {
    vm_log(kLogMain, "%s: index %d outside TempMemory", name, static_cast<int32_t>(index));
    return;
  }
  machine(vm).tempMem[index] = static_cast<uint32_t>(mib >> 32);
}

// Pops field, then the TempMemory index. If memory_status fails, every field reports 0.
uint32_t cmd_get_memory_status(VmContext& vm) {
  const uint32_t field = vm_pop(vm);
  const uint32_t index = vm_pop(vm);
  platform::MemoryStatus m{};
  uint64_t size = 0;
  if (platform::memory_status(&m)) {
    switch (field) {
      case 0:
        size = m.load_percent;
        break;
      case 1:
        size = m.total_physical;
        break;
      case 2:
        size = m.available_physical;
        break;
      case 3:
        size = m.total_page_file;
        break;
      case 4:
        size = m.available_page_file;
        break;
      case 5:
        size = m.total_virtual;
        break;
      case 6:
        size = m.available_virtual;
        break;
      default:
        size = 0;
        break;  // 7, extended virtual memory, does not exist here
    }
  }
  report_size(vm, size, index, "get_memory_status");
  return 1;
}

// Asks about the disk holding the save folder's native path. Fields other than 0, 1 and 2, and a
// failed query, report 0.
uint32_t cmd_get_disk_free(VmContext& vm) {
  const uint32_t field = vm_pop(vm);
  const uint32_t index = vm_pop(vm);
  platform::DiskSpace d{};
  uint64_t size = 0;
  if (platform::disk_space(game_file_native_path(command_save_folder()), &d)) {
    size = field == 0 ? d.free_to_caller : field == 1 ? d.total : field == 2 ? d.total_free : 0;
  }
  report_size(vm, size, index, "get_disk_free");
  return 1;
}

// Only fields 0, 1, 2 and 5 give a number; every other field gives 0.
uint32_t cmd_get_os_version(VmContext& vm) {
  const uint32_t field = vm_pop(vm);
  platform::KernelVersion k{};
  platform::kernel_version(&k);
  // Platform id, service pack, suite mask and product type have no counterpart: 0.
  uint32_t v = 0;
  if (field == 0) v = k.major;
  if (field == 1 || field == 5) v = k.minor;
  if (field == 2) v = k.patch;
  set_result(vm, v);
  return 1;
}

uint32_t cmd_is_debug(VmContext& vm) {
  set_result(vm, debug_is());
  return 1;
}
uint32_t cmd_get_alloc_count(VmContext& vm) {
  set_result(vm, static_cast<uint32_t>(orv.OrvGetAllocCount()));
  return 1;
}
// Milliseconds are divided by 10 and truncated, so 12345 ms gives 1234.
uint32_t cmd_get_time_10ms(VmContext& vm) {
  set_result(vm, orv.OrvtimeGetTime() / 10u);
  return 1;
}
uint32_t cmd_time_get_time(VmContext& vm) {
  set_result(vm, orv.OrvClockGetTime());
  return 1;
}
uint32_t cmd_sleep(VmContext& vm) {
  // In slices: the end of the program (a signal, the window's close) ends the sleep too.
  script_sleep(vm, vm_pop(vm));
  return 1;
}
uint32_t cmd_get_change_window_mode_time(VmContext& vm) {
  const uint32_t t = change_window_mode_time();
  set_result(vm, t);
  vm_log(kLogHistory, "get_change_window_mode_time %d", static_cast<int32_t>(t));
  return 1;
}
uint32_t cmd_get_boot_flag(VmContext& vm) {
  set_result(vm, system_record(vm).dwBootFlag);
  return 1;
}
uint32_t cmd_get_global_flag(VmContext& vm) {
  set_result(vm, 0);
  return 1;
}

// ---- gestures ----

// "未定義コード"
#define UNDEFINED_CODE "\x96\xa2\x92\xe8\x8b`\x83R\x81[\x83h"

// Pops code, then target, and only codes 3 to 7 are accepted. Every successful call registers
// gesture_callback again with a pointer to this vm.
uint32_t cmd_gesture_call_set(VmContext& vm) {
  const uint32_t code = vm_pop(vm);
  const uint32_t target = vm_pop(vm);
  if (code < 3 || code > 7) {
    vm_log(kLogMain, "gesture_call_set : " UNDEFINED_CODE "[%d]", static_cast<int32_t>(code));
    set_result(vm, 0);
    return 1;
  }
  machine(vm).gestureTargets[code] =
      target;  // a code offset from dwBase, as the label table holds them
  gesture_callback_set(gesture_callback, &vm);
  set_result(vm, 1);
  return 1;
}

// A target of 0 is what gesture_callback treats as unrouted; the callback itself stays registered.
uint32_t cmd_gesture_call_reset(VmContext& vm) {
  const uint32_t code = vm_pop(vm);
  if (code < 3 || code > 7) {
    vm_log(kLogMain, "gesture_call_reset : " UNDEFINED_CODE "[%d]", static_cast<int32_t>(code));
    set_result(vm, 0);
    return 1;
  }
  machine(vm).gestureTargets[code] = 0;
  set_result(vm, 1);
  return 1;
}

// For id 7 the low 32 bits of qwArguments hold two signed 16-bit halves: 0xFFFE0005 gives x 5 and
// y -2. With left and top at 0, the subtractions change nothing.
uint32_t cmd_get_gesture_info(VmContext& vm) {
  const uint32_t field = vm_pop(vm);
  const GestureRecord& g = last_gesture(vm);
  // One desktop: the monitor nearest to any point starts at 0, 0.
  const int32_t left = 0, top = 0;
  const uint32_t a = static_cast<uint32_t>(g.qwArguments);
  const int32_t ax = static_cast<int16_t>(a & 0xFFFF), ay = static_cast<int16_t>(a >> 16);
  uint32_t v = 0;
  switch (field) {
    case 0:
      v = (g.dwId == 3 || g.dwId == 4 || g.dwId == 6) ? a - left : a;
      break;
    case 1:
      v = static_cast<uint32_t>(g.dwId == 7 ? ax - left : g.x);
      break;
    case 2:
      v = static_cast<uint32_t>(g.dwId == 7 ? ay - top : g.y);
      break;
    case 3:
      v = g.dwSequence;
      break;
    case 4:
      v = g.dwInstance;
      break;
    default:
      break;
  }
  set_result(vm, v);
  return 1;
}

// ---- script-machine controls ----

// The command reference (set_last_process's description) names the exit label's budget.
static_assert(kExitLabelBudgetMs == 2000, "say the new budget in set_last_process's line");

// A label of 0, or one label_target cannot resolve, stores offset 0. Otherwise the stored offset
// is relative to dwBase, so pc 0x1500 with base 0x1000 stores 0x500.
uint32_t cmd_set_last_process(VmContext& vm) {
  Machine& m = machine(vm);
  const uint32_t label = vm_pop(vm);
  uint32_t offset = 0;
  uint32_t pc = 0;
  if (label != 0 && label_target(vm, label, &pc)) offset = pc - m.runner.dwBase;
  m.runner.dwLastProcess = offset;
  vm_log(kLogHistory, "set_last_process 0x%08X", offset);
  return 1;
}

// Screen transitions are on unless their subsystem says otherwise.
bool transitions_enabled() {
  // When the subsystem provides no hook, transitions count as enabled.
  const auto enable_is = neighbours.transitions.effect_enable_is;
  return !enable_is || enable_is() != 0;
}

// Does nothing while skipping, when transitions are off, or when the script already runs
// asynchronously. bAsync and bYield are set before the attach and both roll back if it fails.
uint32_t cmd_work_thread_start(VmContext& vm) {
  Machine& m = machine(vm);
  if (get_skip_state(vm) != 0 || !transitions_enabled() || m.runner.bAsync.load()) return 1;
  m.runner.bAsync.store(1);
  m.runner.bYield = 1;
  // Without a work thread to take it the script simply stays on this thread.
  if (!attach_script_runner(vm)) {
    m.runner.bAsync.store(0);
    m.runner.bYield = 0;
  }
  return 1;
}

// Clears only bAsync; bYield keeps whatever value it had.
uint32_t cmd_work_thread_stop(VmContext& vm) {
  machine(vm).runner.bAsync.store(0);
  return 1;
}

// A value of kNoText leaves the title unchanged, and bYield is set in both cases.
uint32_t cmd_set_window_title(VmContext& vm) {
  const uint32_t value = vm_pop(vm);
  if (value != kNoText) window_title_set(fetch_text(vm, value, 260).c_str());
  machine(vm).runner.bYield = 1;
  return 1;
}

// The mark always records dwPc. The resume pc and the snapshot are taken only while bSavePointLock
// is clear, and history_save runs either way.
uint32_t cmd_set_save_point(VmContext& vm) {
  Machine& m = machine(vm);
  m.run.dwSavePointMark = m.runner.dwPc;
  m.run.qwSavePointValue = 0;
  if (!m.save.bSavePointLock) {
    m.save.dwResumePc = m.runner.dwPc;
    m.save.dwSnapOffset = 0;
    neighbour_run(neighbours.interaction.save_snapshot_make, vm);
  }
  neighbour_run(neighbours.interaction.history_save, vm);
  return 1;
}

uint32_t cmd_clear_save_point(VmContext& vm) {
  Machine& m = machine(vm);
  m.run.dwSavePointMark = 0;
  m.run.qwSavePointValue = 0;
  return 1;
}

// The current pc is pushed on the thread-marker channel before the thread's start offset is
// replaced.
uint32_t cmd_thread_return_push(VmContext& vm) {
  Machine& m = machine(vm);
  const uint32_t offset = vm_pop(vm);
  data_entry_push(vm, kChannelThreadMarkers, m.runner.dwPc, 0);
  m.thread.dwStart = offset;
  return 1;
}

uint32_t cmd_is_scene_skip(VmContext& vm) {
  set_result(vm, machine(vm).run.bSceneSkip);
  return 1;
}

// Nonzero when either flag is set.
uint32_t cmd_get_state_flags(VmContext& vm) {
  set_result(vm,
             machine(vm).save.dwMosaicThumbnail | system_record(vm).settings.bAllMosaicThumbnail);
  return 1;
}

uint32_t cmd_set_vm_value(VmContext& vm) {
  machine(vm).run.dwVmValue = vm_pop(vm);
  return 1;
}

uint32_t cmd_get_script_flag(VmContext& vm) {
  set_result(vm, machine(vm).bScriptFlag);
  return 1;
}
uint32_t cmd_set_script_flag(VmContext& vm) {
  machine(vm).bScriptFlag = vm_pop(vm) != 0;
  return 1;
}

uint32_t cmd_begin_skip(VmContext& vm) {
  Machine& m = machine(vm);
  m.run.dwBeginSkipMode = 1;
  m.run.dwBeginSkipKeys = 0;
  vm_log(kLogHistory, "begin_skip");
  return 1;
}
uint32_t cmd_end_skip(VmContext& vm) {
  Machine& m = machine(vm);
  m.run.dwBeginSkipMode = 0;
  m.run.dwBeginSkipKeys = 0;
  vm_log(kLogHistory, "end_skip");
  return 1;
}
// Keys are reported only while begin_skip's mode 1 is active; in any other mode the result is 0.
uint32_t cmd_get_begin_skip_keystate(VmContext& vm) {
  Machine& m = machine(vm);
  const uint32_t keys = m.run.dwBeginSkipMode == 1 ? m.run.dwBeginSkipKeys : 0;
  set_result(vm, keys);
  vm_log(kLogHistory, "get_begin_skip_keystate %d", keys);
  return 1;
}

// Ends the text wait, resets the advance latch, pops the script point and clears marked actions
// and tips in that order. The button cooldown, input clear and message post follow only when
// select_close answers true.
uint32_t cmd_leave_sub_scene(VmContext& vm) {
  neighbour_run(neighbours.text.text_wait_end, vm);
  advance_latch(vm) = AdvanceLatch{0, 0, 1};
  script_point_pop(vm);  // does nothing while skipping
  neighbour_run(neighbours.layers.action_clear_marked, vm);
  neighbour_run(neighbours.text.tips_end_hook, vm);
  if (neighbour_ask(neighbours.interaction.select_close, vm, false)) {
    // The buttons' cooldown, so that the click that closed the menu presses nothing.
    if (get_skip_state(vm) == 0) {
      button_run_words(vm).dwWaitStart = orv.OrvtimeGetTime();
      button_run_words(vm).dwInvalidTime = 100;
    }
    neighbour_run(neighbours.interaction.system_buttons_enable, vm);
    input_clear();
    message_post(vm, 2, 1);
  }
  return 1;
}

uint32_t cmd_debug_output(VmContext& vm) {
  return AdvDebugOutputCore(vm, kLogMain);
}
uint32_t cmd_debug_output_info(VmContext& vm) {
  return AdvDebugOutputCore(vm, kLogHistory);
}

}  // namespace

// The format and seven values are always popped, so the stack is the same in and out of debug
// mode. %d prints signed decimal, %x prints eight uppercase hex digits, %t prints text, %f prints
// a file name, and %<digits>d goes to format_int_piece; "n=%d!" with -3 gives "n=-3!". Any other
// letter swallows both characters, and values after the seventh read as 0.
uint32_t AdvDebugOutputCore(VmContext& vm, int key) {
  const uint32_t format_ref = vm_pop(vm);
  uint32_t values[7];
  for (uint32_t& v : values) v = vm_pop(vm);
  if (!debug_is()) return 1;
  const std::string format = fetch_text(vm, format_ref, 519);
  std::string out;
  uint32_t next = 0;
  auto value = [&]() { return next < 7 ? values[next++] : 0u; };
  // Every piece, literal text included, must leave room for the terminator.
  auto fits = [&](size_t n) {
    // A piece that would bring the line, plus its terminator, to 2048 bytes stops formatting; the
    // partial line is logged before returning.
    if (out.size() + 1 + n < 2048) return true;
    vm_log(kLogMain, "Error AdvDebugOutputCore szOut over size");
    vm_log(key, "%s", out.c_str());
    return false;
  };
  size_t i = 0;
  while (i < format.size()) {
    const size_t pct = format.find('%', i);
    const std::string literal =
        format.substr(i, pct == std::string::npos ? std::string::npos : pct - i);
    if (!fits(literal.size())) return 1;
    out += literal;
    // A lone '%' at the end of the format is dropped.
    if (pct == std::string::npos || pct + 1 >= format.size()) break;
    const char c = format[pct + 1];
    std::string piece;
    i = pct + 2;
    if (c == 'd' || c == 'D') {
      piece = std::to_string(static_cast<int32_t>(value()));
    } else if (c == 'x' || c == 'X') {
      format_int_piece("%08X", value(), &piece);
    } else if (c == 't' || c == 'T') {
      piece = fetch_text(vm, value(), 519);
    } else if (c == 'f' || c == 'F') {
      piece = fetch_file_name(vm, value());
    } else if (c >= '0' && c <= '9') {
      size_t end = pct + 1;
      while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
      // A digit run that does not end in 'd', or a spec longer than 15 characters, prints nothing
      // and consumes no value. Only the '%' and the first digit are skipped, so "%12q" leaves "2q"
      // to be copied as literal text.
      if (end < format.size() && format[end] == 'd' && end - pct + 1 <= 15) {
        format_int_piece(std::string_view(format).substr(pct, end - pct + 1), value(), &piece);
        i = end + 1;
      }
    }
    if (!fits(piece.size())) return 1;
    out += piece;
  }
  vm_log(key, "%s", out.c_str());
  return 1;
}

// Every gesture is stored before routing, so get_gesture_info sees even unrouted ones. A routed id
// pushes the current pc on the return channel and jumps to its stored offset plus dwBase, the
// reverse of the subtraction set_last_process and the label table use.
void gesture_callback(void* data, const GestureRecord& record) {
  if (!data) return;
  VmContext& vm = *static_cast<VmContext*>(data);
  Machine& m = machine(vm);
  m.commandState.lastGesture = record;
  // Ids come from the platform; only the eight routing slots may be read.
  if (record.dwId >= 8 || m.gestureTargets[record.dwId] == 0) return;
  data_entry_push(vm, kChannelReturns, m.runner.dwPc, 0);
  m.runner.dwPc = m.gestureTargets[record.dwId] + m.runner.dwBase;
}

const GestureRecord& last_gesture(const VmContext& vm) {
  return machine(vm).commandState.lastGesture;
}
uint8_t script_flag(const VmContext& vm) {
  return machine(vm).bScriptFlag;
}

namespace {
// Constant, and installed at start-up before a game record exists: it belongs to the process.
const CommandEntry kSystemCommands[] = {SYSTEM_COMMANDS(COMMAND_ENTRY)};
}  // namespace

const CommandList system_commands = command_list(kSystemCommands);

}  // namespace engine
