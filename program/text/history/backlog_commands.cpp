// The backlog commands of group 0x0e.
#include "text/history/backlog_commands.h"

#include <cstring>
#include <string>

#include "engine/command_util.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/history/backlog_command_list.h"
#include "text/history/backlog_window.h"
#include "text/history/history_entry.h"
#include "text/history/history_write.h"
#include "text/sound/sound_load.h"

namespace backlog {
namespace {

using engine::HistoryLog;
using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;
using engine::VmContext;

// The sound kind that every button and face sound in this file passes to sound_load.
constexpr int32_t kSoundKindButton = 5;

using engine::vm_pop_int;

// An image file operand as a 32-byte name field (marked seen).
void image_name(VmContext& vm, uint32_t file, char (&field)[32]) {
  uint8_t buffer[260] = {};
  // The name is fetched into a 260-byte buffer and the operand is marked as seen.
  engine::get_file_name_operand(vm, buffer, sizeof buffer, file, 1);
  std::memset(field, 0, sizeof field);
  // After zeroing, at most 31 bytes are copied, so the field always ends in a zero byte even when
  // the name is longer.
  std::memcpy(field, buffer, strnlen(reinterpret_cast<const char*>(buffer), sizeof field - 1));
}

void sound_release(OrvSoundHandle& sound) {
  if (sound) {
    orv.OrvSoundStop(sound);
    orv.OrvSoundRelease(sound);
  }
  // The handle is zeroed even when it was already 0, so a second release does nothing.
  sound = 0;
}

// A sound by its file reference, 0 being File.dat entry 0; the no-file reference is none.
OrvSoundHandle sound_of(VmContext& vm, uint32_t file) {
  // The no-file reference gives no sound; an empty file name also gives none.
  if (file == engine::kNoText) return 0;
  const std::string name = engine::sound_file_name(vm, file, nullptr);
  return name.empty() ? 0 : engine::sound_load(vm, name, kSoundKindButton, nullptr);
}

// The face sound takes 0 as none.
OrvSoundHandle sound_from_file(VmContext& vm, uint32_t file) {
  // Both 0 and kNoText give no sound here, because 0 is caught first and kNoText is caught inside
  // sound_of.
  return file == 0 ? 0 : sound_of(vm, file);
}

// A button group's stored hover or click sound: 0 none, File.dat entry 0 as btn_init keeps it.
OrvSoundHandle group_sound(VmContext& vm, uint32_t stored) {
  // A nonzero stored value goes through button_sound_file before loading, so a stored reference to
  // File.dat entry 0 still gives a sound.
  return stored == 0 ? 0 : sound_of(vm, engine::button_sound_file(stored));
}

// An entry index from the script: the entries are a fixed table of 128.
bool entry_ok(const char* command, int32_t index) {
  // Valid indexes run from 0 to kHistoryEntries - 1. An index outside that range is logged with
  // the calling command's name.
  if (index >= 0 && index < static_cast<int32_t>(engine::kHistoryEntries)) return true;
  vm_log(kLogMain, "%s : entry out of range %d", command, index);
  return false;
}

uint32_t cmd_history_init(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  // The operands are popped in the order the command list names them, name x first.
  h.nNameX = vm_pop_int(vm);
  h.nNameY = vm_pop_int(vm);
  h.nTextX = vm_pop_int(vm);
  h.nTextY = vm_pop_int(vm);
  h.nMarkX = vm_pop_int(vm);
  h.nMarkY = vm_pop_int(vm);
  h.nSpacing = vm_pop_int(vm);
  // The colour is 0xRRGGBB with the top byte forced on: 0x336699 is stored as 0xFF336699.
  h.dwColorNormal = vm_pop(vm) | 0xFF000000u;
  h.dwColorHover = vm_pop(vm) | 0xFF000000u;
  uint32_t w = 0, ht = 0;
  engine::game_screen_size(&w, &ht);
  // The line area is reset to the whole screen; history_set_rect can narrow it afterwards.
  h.nLeft = 0;
  h.nTop = 0;
  h.nRight = static_cast<int32_t>(w);
  h.nBottom = static_cast<int32_t>(ht);
  // Every entry goes back to its default, and the voice mark is turned off until history_set names
  // it again.
  for (engine::HistoryEntry& e : h.entries) e = engine::HistoryEntry{};
  h.bVoiceMark = 0;
  std::memset(h.szVoiceMark, 0, sizeof h.szVoiceMark);
  vm_log(kLogHistory, "history_init %d, %d, %d, %d, %d, %d, %d, 0x%x, 0x%x", h.nNameX, h.nNameY,
         h.nTextX, h.nTextY, h.nMarkX, h.nMarkY, h.nSpacing, h.dwColorNormal, h.dwColorHover);
  return 1;
}

uint32_t cmd_history_begin(VmContext& vm) {
  vm_log(kLogHistory, "history_begin");
  history_begin(vm);
  return 1;
}

uint32_t cmd_history_end(VmContext& vm) {
  history_end(vm);
  vm_log(kLogHistory, "history_end");
  return 1;
}

uint32_t cmd_history_get_count(VmContext& vm) {
  vm_set_result(vm, history_log(vm).nEntryCount);
  return 1;
}

uint32_t cmd_history_set_pos(VmContext& vm) {
  const int32_t index = vm_pop_int(vm);
  // The layout is redone only when the line differs from the current first line, so setting the
  // same position costs nothing.
  if (index != history_log(vm).nPos) history_layout(vm, index);
  return 1;
}

uint32_t cmd_history_get_height(VmContext& vm) {
  vm_set_result(vm, static_cast<uint32_t>(history_log(vm).nTotalHeight));
  vm_log(kLogHistory, "[%d] history_get_height", history_log(vm).nTotalHeight);
  return 1;
}

uint32_t cmd_history_update(VmContext& vm) {
  history_update(vm);
  return 1;
}

uint32_t cmd_history_get_pos(VmContext& vm) {
  vm_set_result(vm, static_cast<uint32_t>(history_log(vm).nPos));
  return 1;
}

uint32_t cmd_history_get_max_pos(VmContext& vm) {
  vm_set_result(vm, static_cast<uint32_t>(history_log(vm).nMaxPos));
  return 1;
}

uint32_t cmd_history_get_page_count(VmContext& vm) {
  vm_set_result(vm, static_cast<uint32_t>(history_log(vm).nPageCount));
  return 1;
}

uint32_t cmd_history_set_rect(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  h.nLeft = vm_pop_int(vm);
  h.nTop = vm_pop_int(vm);
  h.nRight = vm_pop_int(vm);
  h.nBottom = vm_pop_int(vm);
  vm_log(kLogHistory, "history_set_rect %d, %d, %d, %d", h.nLeft, h.nTop, h.nRight, h.nBottom);
  return 1;
}

uint32_t cmd_history_clear(VmContext& vm) {
  engine::Machine& m = machine(vm);
  engine::history_reset(vm);
  // Besides the backlog, the run's save-point mark and value are zeroed.
  m.run.dwSavePointMark = 0;
  m.run.qwSavePointValue = 0;
  vm_log(kLogHistory, "history_clear");
  return 1;
}

uint32_t cmd_history_set(VmContext& vm) {
  const uint32_t file = vm_pop(vm);
  HistoryLog& h = history_log(vm);
  h.bVoiceMark = 1;
  image_name(vm, file, h.szVoiceMark);
  vm_log(kLogHistory, "history_set %s", h.szVoiceMark);
  return 1;
}

uint32_t cmd_history_set_face(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  // Any nonzero flag counts as 1. The flag switches face buttons both for the window and for lines
  // added later.
  const uint32_t on = vm_pop(vm) != 0;
  h.nFaceX = vm_pop_int(vm);
  h.nFaceY = vm_pop_int(vm);
  h.bFaceOn = on;
  h.bFaceForNew = on;
  return 1;
}

uint32_t cmd_history_face_enable(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  // Flag 0 stops face buttons on new lines. A nonzero flag only restores bFaceOn, so it cannot
  // turn faces on after history_set_face turned them off.
  h.bFaceForNew = vm_pop(vm) == 0 ? 0 : h.bFaceOn;
  return 1;
}

uint32_t cmd_history_set_btn(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  const uint32_t group = vm_pop(vm);
  const uint32_t file = vm_pop(vm);
  const uint32_t label = vm_pop(vm);
  // The group is stored and the call label cleared before the faces test, so with faces off only
  // the group changes and the label stays 0.
  h.dwFaceGroup = group;
  h.dwFaceCallLabel = 0;
  if (!h.bFaceOn) return 1;
  // All three button sounds are released before reloading. When the group-sounds neighbour is
  // absent or reports nothing, hover and click stay empty.
  for (OrvSoundHandle& s : h.hButtonSounds) sound_release(s);
  uint32_t hover = 0, click = 0;
  auto sounds = engine::neighbours.interaction.btn_group_sounds;
  if (sounds && sounds(vm, group, &hover, &click)) {
    h.hButtonSounds[0] = group_sound(vm, hover);
    h.hButtonSounds[1] = group_sound(vm, click);
  }
  // The file is passed to sound_of, where 0 is File.dat entry 0 and only the no-file reference
  // means none.
  h.hButtonSounds[2] = sound_of(vm, file);
  h.dwFaceCallLabel = label;
  return 1;
}

uint32_t cmd_history_release_btn_sound(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  if (h.bFaceOn) {
    for (OrvSoundHandle& s : h.hButtonSounds) sound_release(s);
  }
  return 1;
}

uint32_t cmd_history_set_face_call(VmContext& vm) {
  history_log(vm).dwFaceCallLabel = vm_pop(vm);
  vm_log(kLogHistory, "history_set_face_call %d",
         static_cast<int32_t>(history_log(vm).dwFaceCallLabel));
  return 1;
}

uint32_t cmd_history_set_face_sound(VmContext& vm) {
  const uint32_t file = vm_pop(vm);
  HistoryLog& h = history_log(vm);
  // The old face sound is released before it is replaced, including when the new file is 0.
  sound_release(h.hFaceSound);
  h.hFaceSound = sound_from_file(vm, file);
  vm_log(kLogHistory, "history_set_face_sound %s",
         file == 0 ? "" : engine::fetch_file_name(vm, file, 32).c_str());
  return 1;
}

uint32_t cmd_history_set_face_sound_release(VmContext& vm) {
  sound_release(history_log(vm).hFaceSound);
  vm_log(kLogHistory, "history_set_face_sound_release");
  return 1;
}

uint32_t cmd_history_get_text(VmContext& vm) {
  const int32_t index = vm_pop_int(vm);
  // Braced initialisers run left to right, so the slots are popped as name, voice, text after the
  // line index.
  const uint32_t vars[3] = {vm_pop(vm), vm_pop(vm), vm_pop(vm)};
  char* slots[3] = {};
  for (int i = 0; i < 3; ++i) {
    slots[i] = engine::is_string_handle(vars[i]) ? engine::slot_of(vm, vars[i]) : nullptr;
    // Each of the three operands must be a string handle with a slot. The first that is not sets
    // result 0 and stops the command before the index is checked.
    if (!slots[i]) {
      vm_log(kLogMain, "history_get_text : " CMD_NOT_STRING_TYPE);
      vm_set_result(vm, 0);
      return 0;
    }
  }
  if (!entry_ok("history_get_text", index)) {
    vm_set_result(vm, 0);
    return 0;
  }
  const engine::HistoryEntry& e = history_log(vm).entries[index];
  // strnlen bounds each copy because a full field has no terminating zero.
  engine::slot_store(slots[0], std::string_view(e.name, strnlen(e.name, sizeof e.name)));
  engine::slot_store(slots[1], std::string_view(e.voice, strnlen(e.voice, sizeof e.voice)));
  engine::slot_store(slots[2], std::string_view(e.text, strnlen(e.text, sizeof e.text)));
  vm_set_result(vm, e.scriptPoint);
  vm_log(kLogHistory, "history_get_text %s %s %s", slots[0], slots[1], slots[2]);
  return 1;
}

uint32_t cmd_history_get_hist_no(VmContext& vm) {
  const int32_t index = vm_pop_int(vm);
  if (!entry_ok("history_get_hist_no", index)) {
    // An out-of-range line answers -1 but still returns 1, unlike history_get_text.
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  vm_set_result(vm, static_cast<uint32_t>(history_log(vm).entries[index].historyNo));
  return 1;
}

uint32_t cmd_history_set_jump_btn(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  const uint32_t group = vm_pop(vm);
  const uint32_t file = vm_pop(vm);
  const uint32_t click = vm_pop(vm);
  const uint32_t hover = vm_pop(vm);
  const uint32_t jump = vm_pop(vm);
  // Group, click and jump labels are cleared first, so with snapshots off the command leaves them
  // at 0 and keeps nothing it popped.
  h.dwJumpGroup = 0;
  h.dwJumpClickLabel = 0;
  h.dwJumpLabel = 0;
  if (!h.bSnapshotsOn) return 1;
  h.dwJumpGroup = group;
  image_name(vm, file, h.szJumpImage);
  h.dwJumpClickLabel = click;
  h.dwJumpHoverLabel = hover;
  // Kept as the label number: the interpreter turns it into its target when the skip ends.
  h.dwJumpLabel = jump;
  return 1;
}

uint32_t cmd_history_clear_jump_btn(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  if (h.bSnapshotsOn) {
    h.dwJumpGroup = 0;
    h.dwJumpClickLabel = 0;
    h.dwJumpHoverLabel = 0;
  }
  return 1;
}

uint32_t cmd_history_save_enable(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  h.bSnapshotsOn = vm_pop(vm) != 0;
  h.nJumpX = vm_pop_int(vm);
  h.nJumpY = vm_pop_int(vm);
  return 1;
}

uint32_t cmd_history_set_entry_image(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  h.bEntryImageOn = vm_pop(vm) != 0;
  // The image name is fetched whether or not the flag is on, and the operands are popped in the
  // order on, file, x, y.
  image_name(vm, vm_pop(vm), h.szEntryImage);
  h.nEntryImageX = vm_pop_int(vm);
  h.nEntryImageY = vm_pop_int(vm);
  return 1;
}

// One entry for each line of BACKLOG_COMMANDS, built by COMMAND_ENTRY from its id, name, argument
// count and handler.
constexpr engine::CommandEntry kEntries[] = {BACKLOG_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList backlog_commands = engine::command_list(kEntries);

}  // namespace backlog
