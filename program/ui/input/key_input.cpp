/*
 * Handlers for the group 0x09 input commands: each pops its arguments from the VM stack, asks the
 * library's input functions or the machine's run record, and sets the script result where it has
 * one. The frame key words (pushed, held, released, pad held) all go through key_word_result,
 * which sets and logs them the same way. Every handler returns 1, the variable-check failure of
 * get_mouse_pos included.
 */
#include "ui/input/key_input.h"

#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/window/text_window.h"
#include "ui/input/async_keys.h"
#include "ui/input/input_command_list.h"
#include "ui/ui_variables.h"

namespace ui {

using engine::VmContext;

namespace {

constexpr uint32_t kCtrlKey = 0x8;

using engine::as_int;

// A key word as the result, logged as "[%d] name".
uint32_t key_word_result(VmContext& vm, uint32_t word, const char* name) {
  // The word is the result unchanged; only the log shows it as a signed number.
  engine::vm_set_result(vm, word);
  engine::vm_log(engine::kLogHistory, "[%d] %s", as_int(word), name);
  return 1;
}

}  // namespace

uint32_t cmd_get_mouse_pos(VmContext& vm) {
  // The first pop is the x variable, the second the y variable.
  const uint32_t x_var = engine::vm_pop(vm);
  const uint32_t y_var = engine::vm_pop(vm);
  // When either variable is out of range nothing is stored, and the command still returns 1.
  if (!variables_ok("get_mouse_pos", x_var, y_var)) return 1;
  // kNoVariable (-1) skips that coordinate, so a script may ask for x or y alone.
  if (x_var != kNoVariable) variable_store(vm, x_var, orv.OrvInputGetMouseX());
  if (y_var != kNoVariable) variable_store(vm, y_var, orv.OrvInputGetMouseY());
  return 1;
}

uint32_t cmd_key_canncel(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t keys = engine::vm_pop(vm);
  const uint32_t events = engine::vm_pop(vm);
  // The masks are kept in the run record as well as handed to the library; 0, 0 clears both.
  m.run.dwKeyCancel[0] = keys;
  m.run.dwKeyCancel[1] = events;
  orv.OrvInputKeyCancel(keys, events);
  engine::vm_log(engine::kLogHistory, "key_canncel %d", as_int(keys));
  // The debug line is logged only when the ctrl bit is in the key mask and debug output is on.
  if ((keys & kCtrlKey) && engine::orv_debug_on()) {
    // "CTRLキーの制御がキャンセルされました"
    engine::vm_log(engine::kLogHistory,
                   "CTRL\x83\x4c\x81\x5b\x82\xcc\x90\xa7\x8c\xe4\x82\xaa\x83\x4c\x83\x83\x83\x93"
                   "\x83\x5a\x83\x8b\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd");
  }
  return 1;
}

uint32_t cmd_clear_push_key_log(VmContext& vm) {
  // The log word is reset to 0, so get_push_key_log reads 0 until a key is logged again.
  machine(vm).run.dwKeyPushLog = 0;
  return 1;
}

uint32_t cmd_get_push_key_log(VmContext& vm) {
  engine::vm_set_result(vm, machine(vm).run.dwKeyPushLog);
  return 1;
}

uint32_t cmd_get_pull_key(VmContext& vm) {
  return key_word_result(vm, orv.OrvInputGetKeyPull(), "get_pull_key");
}

uint32_t cmd_get_on_key(VmContext& vm) {
  return key_word_result(vm, orv.OrvInputGetKeyOn(), "get_on_key");
}

uint32_t cmd_get_push_key(VmContext& vm) {
  return key_word_result(vm, orv.OrvInputGetKeyPush(), "get_push_key");
}

uint32_t cmd_input_clear(VmContext& vm) {
  orv.OrvInputClear();
  orv.OrvInputKeyRepeatClear();
  // Dropping the text window's pending advance keeps an advance asked for before the clear from
  // being carried out after it.
  text_window(vm).bAdvanceRequest = 0;
  engine::vm_log(engine::kLogHistory, "input_clear");
  return 1;
}

uint32_t cmd_get_async_key(VmContext& vm) {
  const uint32_t vk = engine::vm_pop(vm);
  // While the window is inactive the result is 0 with no log, and the pad poll state and its retry
  // timer are left untouched.
  if (!orv.IsActive()) {
    engine::vm_set_result(vm, 0);
    return 1;
  }
  // Pad buttons come back as their own bit (A as 0x1000); the script always gets 1 or 0.
  const uint32_t down = get_async_key_state(vm, vk) != 0 ? 1 : 0;
  engine::vm_set_result(vm, down);
  engine::vm_log(engine::kLogHistory, "[%d] get_async_key %d", as_int(down), as_int(vk));
  return 1;
}

uint32_t cmd_set_cursor_pos(VmContext& vm) {
  const int32_t x = as_int(engine::vm_pop(vm));
  const int32_t y = as_int(engine::vm_pop(vm));
  orv.OrvCursorSetPos(x, y);
  return 1;
}

uint32_t cmd_get_on_pad(VmContext& vm) {
  return key_word_result(vm, orv.OrvInputGetJoyOn(), "get_on_pad");
}

// Constant, and installed at start-up before a game record exists: it belongs to the process.
const engine::CommandEntry key_input_command_entries[] = {KEY_INPUT_COMMANDS(COMMAND_ENTRY)};
const engine::CommandList key_input_commands = engine::command_list(key_input_command_entries);

}  // namespace ui
