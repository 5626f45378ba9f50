/*
 * Handles the generic channel commands of group 0x04 and wires the sound subsystem in at startup.
 * Each command pops its operands from the VM, sets one result, writes a history log line and
 * returns 1. The two mapping commands share `record_handle` to find a script channel's sound
 * handle in `SoundState`. `sound_attach` installs this list and the five other sound command
 * lists, then points the text services and text-window seams at the sound functions.
 */
#include "text/sound/sound_commands.h"

#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/sound/bgv.h"
#include "text/sound/music.h"
#include "text/sound/sound_command_list.h"
#include "text/sound/sound_effects.h"
#include "text/sound/sound_frame.h"
#include "text/sound/sound_settings.h"
#include "text/sound/sound_state.h"
#include "text/sound/spectrum.h"
#include "text/sound/voice_calls.h"
#include "text/sound/voices.h"
#include "text/window/text_window_seams.h"

namespace engine {
namespace {

// All ones, distinct from the 0 that an empty record holds; as a result it reads as -1.
constexpr OrvSoundHandle kNoHandle = 0xFFFFFFFF;

uint32_t cmd_sound_read_reg(VmContext& vm) {
  // Operands are popped in the listed order: type, channel, field.
  const int32_t type = vm_pop_int(vm);
  const int32_t ch = vm_pop_int(vm);
  const int32_t field = vm_pop_int(vm);
  int32_t value = 0;
  // A negative channel is reported before a negative field, and both give 0 without a platform
  // call. The type is passed on unchecked.
  if (ch < 0) {
    vm_log(kLogHistory, "error sound_read_reg ch ? [%d]", ch);
  } else if (field < 0) {
    vm_log(kLogHistory, "error sound_read_reg no ? [%d]", field);
  } else {
    value = orv.OrvSoundGetParamByType(type, ch, field);
  }
  // A negative value is returned as its 32-bit pattern.
  vm_set_result(vm, static_cast<uint32_t>(value));
  vm_log(kLogHistory, "[%d] sound_read_reg type=%d, ch=%d, no=%d", value, type, ch, field);
  return 1;
}

// The handle of record `ch` of a sound type (1 voices, 2 background voices, 3 music,
// 4 effects); kNoHandle when the type or channel names no record.
OrvSoundHandle record_handle(const SoundState& s, int32_t type, int32_t ch, const char* command) {
  // The counts match the slot arrays: 9 voices, 8 background voices, 2 music, 16 effects. Only the
  // upper bound is tested, so callers reject a negative channel first.
  int32_t count = 0;
  switch (type) {
    case 1:
      count = 9;
      break;
    case 2:
      count = 8;
      break;
    case 3:
      count = 2;
      break;
    case 4:
      count = 16;
      break;
    default:
      // An unknown type is not logged, unlike a channel past the count.
      return kNoHandle;
  }
  if (ch >= count) {
    vm_log(kLogHistory, "error %s over ch, type=%d, ch=%d", command, type, ch);
    return kNoHandle;
  }
  switch (type) {
    case 1:
      return s.voice[ch].sound;
    case 2:
      return s.bgv[ch].sound;
    case 3:
      return s.bgm[ch].sound;
    default:
      return s.se[ch].sound;
  }
}

uint32_t cmd_sound_ch_to_orv_ch(VmContext& vm) {
  const int32_t type = vm_pop_int(vm);
  const int32_t ch = vm_pop_int(vm);
  if (ch < 0) {
    vm_set_result(vm, 0);
    vm_log(kLogHistory, "error sound_ch_to_orv_ch ch ? [%d]", ch);
    return 1;
  }
  const OrvSoundHandle h = record_handle(sound_state(vm), type, ch, "sound_ch_to_orv_ch");
  // For example, handle 0x10000003 gives index 3. An empty record (handle 0) and `kNoHandle` both
  // give -1.
  const int32_t index = h == kNoHandle ? -1 : sound_handle_index(h);
  vm_set_result(vm, static_cast<uint32_t>(index));
  vm_log(kLogHistory, "[%d] sound_ch_to_orv_ch type=%d, ch=%d", index, type, ch);
  return 1;
}

uint32_t cmd_sound_ch_to_orv_ch_ex(VmContext& vm) {
  const int32_t type = vm_pop_int(vm);
  const int32_t ch = vm_pop_int(vm);
  if (ch < 0) {
    vm_set_result(vm, 0);
    vm_log(kLogHistory, "error sound_ch_to_orv_ch_ex ch ? &H[%X]", static_cast<uint32_t>(ch));
    return 1;
  }
  const OrvSoundHandle h = record_handle(sound_state(vm), type, ch, "sound_ch_to_orv_ch_ex");
  // The handle is returned as it is: 0 for an empty record, `kNoHandle` for an unknown type or
  // channel.
  vm_set_result(vm, h);
  vm_log(kLogHistory, "&H[%X] sound_ch_to_orv_ch_ex type=%d, ch=%d", h, type, ch);
  return 1;
}

// Each `SOUND_COMMANDS` row expands through `COMMAND_ENTRY` into one table entry.
const CommandEntry kSoundCommands[] = {SOUND_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const CommandList sound_commands = command_list(kSoundCommands);

int32_t sound_handle_index(OrvSoundHandle h) {
  // A handle whose top four bits are zero, 0 included, has no index; otherwise the index is the
  // low 28 bits.
  if ((h >> 28) == 0) return -1;
  return static_cast<int32_t>(h & 0x0FFFFFFFu);
}

void sound_attach() {
  command_list_install(sound_commands);
  command_list_install(music_commands);
  command_list_install(voice_commands);
  command_list_install(bgv_commands);
  command_list_install(se_commands);
  command_list_install(spectrum_commands);
  TextSoundServices& t = neighbours.text;
  t.sound_channels_update = sound_channels_update;
  t.se_release_all = se_release_all;
  t.bgm_release_all = bgm_release_all;
  t.voice_release_all = voice_release_all;
  t.voice_system_init = voice_system_init;
  t.voice_any_playing = voice_any_playing;
  t.voice_playing_muted = voice_playing_muted;
  t.se_play_for_action = se_play_for_action;
  // These lambdas let callers pass a `VmContext` while the sound functions take the `SoundState`
  // found from it.
  t.bgv_voice_resume = [](VmContext& vm) { bgv_resume_for_voices(sound_state(vm)); };
  t.sound_settings_read = [](VmContext& vm, const uint8_t* bytes, size_t size) {
    sound_settings_read(bytes, size, sound_state(vm));
  };
  t.sound_settings_write = [](VmContext& vm, uint8_t* out) {
    sound_settings_write(sound_state(vm), out);
  };
  t.sound_settings_default = [](VmContext& vm) { sound_settings_default(sound_state(vm)); };
  // The text window ends the voice calls and cuts the line voices through these.
  textwindow::text_window_seams.voice_call_end = voice_call_end;
  // The seam's `line_voices_cut` slot is filled by `line_voices_clear`.
  textwindow::text_window_seams.line_voices_cut = line_voices_clear;
}

}  // namespace engine
