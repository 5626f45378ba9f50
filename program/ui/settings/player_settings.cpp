/*
 * Script commands and helpers for the player's kept settings, the local date and time, the mouse
 * cursor and script file names. Setters that affect the platform call orv first and then record
 * the value in the system record's settings, where the matching getters read it back.
 * is_effect_enable asks the platform instead. font_name_with_extension and resolve_file_name are
 * shared with the font commands. Date and time are packed into decimal numbers by date_value and
 * time_value.
 */
#include "ui/settings/player_settings.h"

#include <cstring>
#include <vector>

#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "ui/settings/settings_command_list.h"
#include "ui/ui_variables.h"

namespace ui {

using engine::VmContext;

namespace {

// auto_set_time clamps larger speeds to this value.
constexpr uint32_t kAutoSpeedMax = 100;
constexpr uint32_t kStandardArrow = 0x0FFFFFFF;
constexpr int32_t kSystemArrowCursor = 32512;
constexpr size_t kPathBytes = 260;

using engine::as_int;

// Every setting this file reads or writes goes through the system record's settings.
engine::SystemSettings& settings(VmContext& vm) {
  return engine::system_record(vm).settings;
}

}  // namespace

// Computes year*10000 + month*100 + day, so month and day each take two decimal digits.
uint32_t date_value(const platform::LocalTime& t) {
  return static_cast<uint32_t>((t.year * 100 + t.month) * 100 + t.day);
}

// 13:05:09.250 gives ((13*100+5)*100+9)*1000+250 = 130509250. The largest value, 235959999, fits
// in 32 bits.
uint32_t time_value(const platform::LocalTime& t) {
  return static_cast<uint32_t>(((t.hour * 100 + t.minute) * 100 + t.second) * 1000 + t.millisecond);
}

std::string font_name_with_extension(std::string name) {
  bool has_extension = false;
  // The scan steps over the trail byte of a Shift-JIS two-byte character, because a trail byte can
  // equal '\' and must not be read as a separator.
  for (size_t i = 0; i < name.size();) {
    const uint8_t c = static_cast<uint8_t>(name[i]);
    // A dot sets the flag, and a later separator or space clears it. So "v1.2\font" counts as
    // having no extension.
    if (c == '.') {
      has_extension = true;
    } else if (c == '\\' || c == '/' || c == ' ') {
      has_extension = false;
    }
    i += (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
  }
  // A name of 256 bytes or more is returned unchanged, so an appended name is at most 259 bytes
  // long.
  if (has_extension || name.size() + 4 >= kPathBytes) return name;
  return name + ".dat";
}

std::string resolve_file_name(VmContext& vm, uint32_t reference, bool mark) {
  std::vector<uint8_t> buf(kPathBytes + 1, 0);  // a spare zero ends a full 32-byte name
  // The fill is limited to kPathBytes bytes, so the extra last byte of buf stays zero.
  engine::get_file_name_operand(vm, buf.data(), kPathBytes, reference, mark ? 1 : 0);
  const char* text = reinterpret_cast<const char*>(buf.data());
  // strnlen stops at kPathBytes even when the filled bytes hold no zero.
  return std::string(text, strnlen(text, kPathBytes));
}

uint32_t cmd_auto_set_time(VmContext& vm) {
  const uint32_t speed = engine::vm_pop(vm);
  // 150 is stored as 100, and 40 is kept as it is.
  settings(vm).dwAutoSpeed = speed > kAutoSpeedMax ? kAutoSpeedMax : speed;
  return 1;
}

uint32_t cmd_auto_get_time(VmContext& vm) {
  const uint32_t speed = settings(vm).dwAutoSpeed;
  engine::vm_set_result(vm, speed);
  engine::vm_log(engine::kLogHistory, "auto_get_time  [%d]", as_int(speed));
  return 1;
}

uint32_t cmd_set_window_mode(VmContext& vm) {
  const uint32_t mode = engine::vm_pop(vm);
  // The popped mode goes to the platform and is then recorded unchanged for get_window_mode.
  orv.OrvWindowChangeMode(as_int(mode));
  settings(vm).dwWindowMode = mode;
  return 1;
}

uint32_t cmd_set_skip_unread(VmContext& vm) {
  settings(vm).bSkipUnread = engine::vm_pop(vm);
  return 1;
}

uint32_t cmd_set_effect_enable(VmContext& vm) {
  const uint32_t on = engine::vm_pop(vm);
  orv.OrvEffectEnable(as_int(on));
  settings(vm).bEffectEnable = on;
  return 1;
}

uint32_t cmd_get_window_mode(VmContext& vm) {
  engine::vm_set_result(vm, settings(vm).dwWindowMode);
  return 1;
}

uint32_t cmd_get_skip_unread(VmContext& vm) {
  engine::vm_set_result(vm, settings(vm).bSkipUnread);
  return 1;
}

uint32_t cmd_is_effect_enable(VmContext& vm) {
  // Reads the platform's current state rather than the stored bEffectEnable.
  engine::vm_set_result(vm, static_cast<uint32_t>(orv.OrvEffectEnableIs()));
  return 1;
}

uint32_t cmd_get_local_date(VmContext& vm) {
  const uint32_t year = engine::vm_pop(vm);
  const uint32_t month = engine::vm_pop(vm);
  const uint32_t day = engine::vm_pop(vm);
  // All three indices are checked before any store, so one bad index means none of the three
  // variables is written.
  if (!variable_in_range(year) || !variable_in_range(month) || !variable_in_range(day)) {
    engine::vm_log(engine::kLogMain, "get_local_date %d, %d, %d: a variable outside 0-4095",
                   as_int(year), as_int(month), as_int(day));
    return 1;
  }
  const platform::LocalTime t = platform::local_time_now();
  variable_store(vm, year, t.year);
  variable_store(vm, month, t.month);
  variable_store(vm, day, t.day);
  return 1;
}

uint32_t cmd_clear_user_memory(VmContext& vm) {
  engine::Machine& m = machine(vm);
  // sizeof userMem covers the whole array, so every word is cleared.
  std::memset(m.userMem, 0, sizeof m.userMem);
  return 1;
}

uint32_t cmd_set_cursor(VmContext& vm) {
  const uint32_t file = engine::vm_pop(vm);
  const int32_t x = as_int(engine::vm_pop(vm));
  const int32_t y = as_int(engine::vm_pop(vm));
  // In the arrow case x and y have already been popped, but they go unused.
  if (file == kStandardArrow) {
    // The arrow is a system cursor picked by its resource id.
    orv.OrvSetCursor(reinterpret_cast<const char*>(static_cast<uintptr_t>(kSystemArrowCursor)), 1,
                     0, 0);
    engine::vm_log(engine::kLogHistory, "set_cursor NULL");
    return 1;
  }
  // The name is resolved with mark off here, unlike the font loads, and ".tga" is always appended.
  const std::string name = resolve_file_name(vm, file, false) + ".tga";
  orv.OrvSetCursor(name.c_str(), 0, x, y);
  engine::vm_log(engine::kLogHistory, "set_cursor %s, %d, %d", name.c_str(), x, y);
  return 1;
}

uint32_t cmd_set_hide_cursor_time(VmContext& vm) {
  const uint32_t ms = engine::vm_pop(vm);
  // The time is kept in the settings first, so get_hide_cursor_time returns it without asking the
  // platform.
  settings(vm).dwCursorHideTime = ms;
  orv.OrvCursorSetAutoHideTime(ms);
  engine::vm_log(engine::kLogHistory, "set_hide_cursor_time %d", as_int(ms));
  return 1;
}

uint32_t cmd_get_hide_cursor_time(VmContext& vm) {
  const uint32_t ms = settings(vm).dwCursorHideTime;
  engine::vm_set_result(vm, ms);
  engine::vm_log(engine::kLogHistory, "[%d]get_hide_cursor_time", as_int(ms));
  return 1;
}

uint32_t cmd_get_date_value(VmContext& vm) {
  engine::vm_set_result(vm, date_value(platform::local_time_now()));
  return 1;
}

uint32_t cmd_get_time_value(VmContext& vm) {
  engine::vm_set_result(vm, time_value(platform::local_time_now()));
  return 1;
}

// Constant, and installed at start-up before a game record exists: it belongs to the process.
const engine::CommandEntry player_settings_command_entries[] = {
    PLAYER_SETTINGS_COMMANDS(COMMAND_ENTRY)};
// player_settings_commands is built from the entry array above.
const engine::CommandList player_settings_commands =
    engine::command_list(player_settings_command_entries);

}  // namespace ui
