// The voice commands of group 0x0d.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/command_util.h"
#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/operand.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "text/sound/bgv.h"
#include "text/sound/category_commands.h"
#include "text/sound/sound_load.h"
#include "text/sound/sound_state.h"
#include "text/sound/voice_calls.h"
#include "text/sound/voice_command_list.h"
#include "text/sound/voices.h"

namespace engine {
namespace {

// The prefix operand value of set_voice_info that clears the record's prefix field instead of
// reading a file name.
constexpr uint32_t kNoPrefix = 0xFFFFFFFF;
// Log channel used only by voice_call when its entry number is out of range.
constexpr int kLogOver = 16;

// Clamps a script volume to 0..100; for example, 150 gives 100 and -5 gives 0.
int32_t percent(int32_t v) {
  return std::clamp(v, 0, 100);
}

// A slot number -1..8 (-1 where all_lines names slots 0-7); anything else is refused.
bool slot_ok(int32_t slot, const char* command) {
  if (slot >= -1 && slot <= kSystemVoiceSlot) return true;
  vm_log(kLogMain, "error %s slot [%d]", command, slot);
  return false;
}

// Record n of the voice table, -1 the default record; null (with a line) for another number.
VoiceInfo* voice_info_at(SoundState& s, int32_t n, const char* command) {
  if (n == -1) return &s.defaultVoiceInfo;
  // The table has 64 records, so the valid numbers are 0-63.
  if (n >= 0 && n < 64) return &s.voiceInfo[n];
  vm_log(kLogMain, "error %s record [%d]", command, n);
  return nullptr;
}

// A character's new volume or switch reaches the line voices playing now.
void apply_record_to_lines(const SoundState& s, const VoiceInfo& info) {
  // A record's 0-100 volume is scaled to the channel's 0-10000 range (80 gives 8000), and a
  // switched-off record gives 0. Every line slot that holds a sound gets this value, whatever its
  // name and whether or not the record's prefix matches it.
  const int32_t v = info.enabled ? static_cast<int32_t>(info.volume) * 100 : 0;
  for (int i = 0; i < kLineVoiceSlots; ++i) {
    if (s.voice[i].sound != 0) orv.OrvSoundSetVolumeChannel(s.voice[i].sound, v);
  }
}

std::string file_name(VmContext& vm, uint32_t file, uint32_t mark) {
  // The buffer is zeroed, and its last byte is forced to zero after the read, so a name that fills
  // the 260 bytes is cut to 259.
  uint8_t buffer[260] = {};
  get_file_name_operand(vm, buffer, sizeof buffer, file, mark);
  buffer[sizeof buffer - 1] = 0;
  return std::string(reinterpret_cast<const char*>(buffer));
}

void copy_field(char (&field)[32], const std::string& text) {
  // The field is zeroed first, so the bytes after the copied name (at most what sjis_clamp allows
  // within 31 bytes) stay zero and the field ends in a terminator.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), sjis_clamp(text, sizeof field - 1));
}

// The empty slot of voice_play: the voice calls end, the slot's sound goes and, for a line
// voice, the background voices paused for it resume.
void empty_slot(VmContext& vm, int32_t slot) {
  voice_call_end(vm);
  VoiceSlot& v = sound_state(vm).voice[slot];
  if (v.sound != 0) orv.OrvSoundRelease(v.sound);
  // Resetting the whole slot clears its name and other fields as well as the released handle.
  v = {};
  // Slot 8, the system voice, leaves the background voices alone.
  if (slot != kSystemVoiceSlot) bgv_resume_for_voices(sound_state(vm));
}

uint32_t cmd_voice_play(VmContext& vm) {
  // While a wait from an earlier call is pending, this call only polls it and returns before
  // popping any operand.
  if (voice_wait_poll(vm)) return 1;  // the voice of an earlier call is still awaited
  int32_t slot = vm_pop_int(vm);
  const uint32_t file = vm_pop(vm);
  const uint32_t flags = vm_pop(vm);
  const int32_t fade = vm_pop_int(vm);
  if (!slot_ok(slot, "voice_play")) return 1;
  SoundState& s = sound_state(vm);
  // Slot -1 takes the first line slot without a sound; when all eight are busy it falls back to
  // slot 0, whose voice empty_slot then releases.
  if (slot == -1) {
    slot = 0;
    for (int i = 0; i < kLineVoiceSlots; ++i) {
      if (s.voice[i].sound == 0) {
        slot = i;
        break;
      }
    }
  }
  // The slot is emptied before the name is read, so even a call with no file stops that slot and
  // ends the voice calls.
  empty_slot(vm, slot);
  const std::string name = file_name(vm, file, 1);
  if (name.empty()) {
    vm_log(kLogHistory, "no name : voice_play  %d, %s, %d, %d", slot, name.c_str(),
           static_cast<int32_t>(flags), fade);
    vm_set_result(vm, 0);
    return 1;
  }
  // Flag 8 turns off the skip check, so the voice loads even while skipping.
  const int32_t r = voice_play_core(vm, slot, name, flags, fade, !(flags & kVoiceIgnoreSkip));
  // A voice that was skipped or did not load still returns its slot number as the result.
  if (r != kVoicePlayed) {
    vm_log(kLogHistory, "skip : voice_play  %d, %s, %d, %d", slot, name.c_str(),
           static_cast<int32_t>(flags), fade);
    vm_set_result(vm, static_cast<uint32_t>(slot));
    return 1;
  }
  // load_single has already set the slot's wait bit; under fast-forward the whole mask is cleared
  // so nothing waits, otherwise the call is retried and yields, and the next run stays in
  // voice_wait_poll at the top.
  if (flags & kVoiceWait) {
    if (get_skip_state(vm) & kSkipFastForward) {
      s.dwVoiceWaitMask = 0;
    } else {
      script_retry_call(vm);
      machine(vm).runner.bYield = 1;
    }
  }
  vm_log(kLogHistory, "voice_play  %d, %s, %d, %d", slot, name.c_str(), static_cast<int32_t>(flags),
         fade);
  vm_set_result(vm, static_cast<uint32_t>(slot));
  return 1;
}

uint32_t cmd_voice_stop(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  int32_t fade = vm_pop_int(vm);
  if (!slot_ok(slot, "voice_stop")) return 1;
  SoundState& s = sound_state(vm);
  const bool on = slot == kSystemVoiceSlot ? s.switches[kCatSystemVoice] : s.switches[kCatVoice];
  // When the category's switch is off, the stop is immediate, and the log shows fade 0.
  if (!on) fade = 0;
  // Slot -1 covers the line slots 0-7; the system voice slot is stopped only by its own number.
  const int32_t first = slot == -1 ? 0 : slot;
  const int32_t last = slot == -1 ? kLineVoiceSlots - 1 : slot;
  for (int32_t i = first; i <= last; ++i) {
    const OrvSoundHandle h = s.voice[i].sound;
    // The fade follows the table record numbered like the slot, as stored games expect.
    if (h != 0 && orv.OrvSoundPlayIs(h)) {
      if (s.voiceInfo[i].enabled && fade != 0) {
        orv.OrvSoundStopFade(h, fade);
      } else {
        orv.OrvSoundStop(h);
      }
    }
    // The wait bit is cleared even for a slot that was not playing, so a pending voice_wait on it
    // ends at the next poll. The handle itself stays in the slot.
    s.dwVoiceWaitMask &= ~(1u << i);
  }
  vm_log(kLogHistory, "voice_stop  %d, %d", slot, fade);
  return 1;
}

uint32_t cmd_voice_set_volume(VmContext& vm) {
  return category_volume_set_command(vm, kCatVoice, kSoundTypeVoice, "voice_set_volume");
}

uint32_t cmd_voice_get_volume(VmContext& vm) {
  return category_volume_get_command(vm, kCatVoice, "voice_get_volume");
}

uint32_t cmd_set_voice_info(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const uint32_t prefix = vm_pop(vm);
  const int32_t volume = vm_pop_int(vm);
  const uint32_t enabled = vm_pop(vm);
  VoiceInfo* info = voice_info_at(sound_state(vm), n, "set_voice_info");
  if (!info) return 1;
  // Marking the record used is what voice_enable and set_voice_ex_volume require before they
  // change it.
  info->used = 1;
  info->volume = static_cast<uint32_t>(percent(volume));
  // The switch is stored as given, so any nonzero value counts as on.
  info->enabled = enabled;
  std::string name;
  if (prefix == kNoPrefix) {
    std::memset(info->prefix, 0, sizeof info->prefix);
  } else {
    name = file_name(vm, prefix, 1);
    copy_field(info->prefix, name);
  }
  // The log shows the volume as passed, before clamping.
  vm_log(kLogHistory, "set_voice_info %d, %s, %d, %d", n, name.c_str(), volume,
         static_cast<int32_t>(enabled));
  return 1;
}

uint32_t cmd_voice_enable(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const uint32_t enabled = vm_pop(vm);
  const uint32_t apply = vm_pop(vm);
  VoiceInfo* info = voice_info_at(sound_state(vm), n, "voice_enable");
  if (!info) return 1;
  // An unfilled record is refused, and this includes the default record until set_voice_info -1
  // has filled it.
  if (!info->used) {
    vm_log(kLogMain, "voice_enable not init : %d", n);
    return 1;
  }
  info->enabled = enabled;
  if (apply) apply_record_to_lines(sound_state(vm), *info);
  vm_log(kLogHistory, "voice_enable %d, %d, %d", n, static_cast<int32_t>(enabled),
         static_cast<int32_t>(apply));
  return 1;
}

uint32_t cmd_is_voice_enable(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const VoiceInfo* info = voice_info_at(sound_state(vm), n, "is_voice_enable");
  // An invalid record number yields 0 after its error line.
  vm_set_result(vm, info ? info->enabled : 0);
  vm_log(kLogHistory, "is_voice_enable %d", n);
  return 1;
}

uint32_t cmd_enable_voice_ex_volume(VmContext& vm) {
  // Normalised to 0 or 1; voice_channel_volume gives every voice full volume while this is 0.
  sound_state(vm).bVoiceExVolume = vm_pop(vm) != 0 ? 1 : 0;
  return 1;
}

uint32_t cmd_get_voice_ex_volume(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const VoiceInfo* info = voice_info_at(sound_state(vm), n, "get_voice_ex_volume");
  vm_set_result(vm, info ? info->volume : 0);
  vm_log(kLogHistory, "get_voice_ex_volume %d", n);
  return 1;
}

uint32_t cmd_set_voice_ex_volume(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const int32_t volume = vm_pop_int(vm);
  const uint32_t apply = vm_pop(vm);
  VoiceInfo* info = voice_info_at(sound_state(vm), n, "set_voice_ex_volume");
  if (!info) return 1;
  if (!info->used) {
    vm_log(kLogMain, "set_voice_ex_volume not init : %d", n);
    return 1;
  }
  // Only the volume changes; the record's on switch stays as it was.
  info->volume = static_cast<uint32_t>(percent(volume));
  if (apply) apply_record_to_lines(sound_state(vm), *info);
  vm_log(kLogHistory, "set_voice_ex_volume %d, %d, %d", n, volume, static_cast<int32_t>(apply));
  return 1;
}

uint32_t cmd_voice_check_enable(VmContext& vm) {
  const uint32_t on = vm_pop(vm);
  // The switch lives in the system record (voice_check_word), not in the sound state.
  voice_check_word(vm) = on;
  vm_log(kLogHistory, "voice_check_enable %d", static_cast<int32_t>(on));
  return 1;
}

uint32_t cmd_voice_autopan_initialize(VmContext& vm) {
  const int32_t range = vm_pop_int(vm);
  // Stored scaled by 100, so 30 gives 3000 and 150 gives 10000.
  sound_state(vm).nAutopanRange = std::clamp(range, 0, 100) * 100;
  vm_log(kLogHistory, "voice_autopan_initialize %d", range);
  return 1;
}

uint32_t cmd_voice_autopan_enable(VmContext& vm) {
  const uint32_t on = vm_pop(vm);
  sound_state(vm).bAutopan = on != 0 ? 1 : 0;
  vm_log(kLogHistory, "voice_autopan_enable %d", static_cast<int32_t>(on));
  return 1;
}

uint32_t cmd_set_voice_autopan(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const int32_t value = vm_pop_int(vm);
  const uint32_t key = vm_pop(vm);
  const uint32_t fixed = vm_pop(vm);
  if (n < 0 || n >= 16) {
    vm_log(kLogMain, "error set_voice_autopan entry [%d]", n);
    return 1;
  }
  AutopanEntry& e = sound_state(vm).autopan[n];
  // Only value -1 together with fixed 0 frees the entry; with fixed 1, -1 is stored as a pan
  // level.
  if (value == -1 && fixed == 0) {
    e = {};
    vm_log(kLogHistory, "set_voice_autopan  %d, %d, , %d", n, value, 0);
    return 1;
  }
  e.fixed = fixed != 0 ? 1 : 0;
  // A value that follows an image goes through layers::decode_image_no; a fixed pan level is
  // stored as given.
  e.value = e.fixed ? value : layers::decode_image_no(static_cast<uint32_t>(value));
  const std::string name = file_name(vm, key, 0);
  // A key of 32 or more bytes is refused with a log line, and the command returns 0 instead of 1.
  if (name.size() >= sizeof e.key) {
    vm_log(kLogMain, "set_voice_autopan : size over[%s]", name.c_str());
    return 0;
  }
  copy_field(e.key, name);
  vm_log(kLogHistory, "set_voice_autopan  %d, %d, %s, %d", n, value, name.c_str(),
         static_cast<int32_t>(fixed));
  return 1;
}

uint32_t cmd_is_voice_autopan_enable(VmContext& vm) {
  vm_set_result(vm, sound_state(vm).bAutopan);
  vm_log(kLogHistory, "is_voice_autopan_enable");
  return 1;
}

uint32_t cmd_voice_wait(VmContext& vm) {
  if (voice_wait_poll(vm)) return 1;
  const int32_t slot = vm_pop_int(vm);
  if (!slot_ok(slot, "voice_wait")) return 1;
  if (!(get_skip_state(vm) & kSkipFastForward)) {
    // Slot -1 sets bits 0-7 (0xFF) and slot 8 sets bit 8. Under fast-forward no bit is set and the
    // script does not yield.
    sound_state(vm).dwVoiceWaitMask |= slot == -1 ? 0xFFu : 1u << slot;
    script_retry_call(vm);
    machine(vm).runner.bYield = 1;
    // The buttons hold still until the wait ends.
    button_run_words(vm).dwWaitStart = orv.OrvClockGetTime();
    // voice_wait_poll puts this back to 0 once the mask is empty.
    button_run_words(vm).dwInvalidTime = 0xFFFFFFFF;
  }
  vm_log(kLogHistory, "voice_wait %d", slot);
  return 1;
}

uint32_t cmd_voice_mute(VmContext& vm) {
  return category_mute_command(vm, kCatVoice, kSoundTypeVoice, "voice_mute");
}

// A label number as a code offset; 0 for label 0 or one outside the label table.
uint32_t label_offset(VmContext& vm, uint32_t label) {
  uint32_t pc = 0;
  // label_target yields an absolute position, and the entry stores it relative to runner.dwBase;
  // for example, position 0x1500 with base 0x1000 gives 0x500.
  if (label == 0 || !label_target(vm, label, &pc)) return 0;
  return pc - machine(vm).runner.dwBase;
}

uint32_t cmd_voice_call(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const uint32_t file = vm_pop(vm);
  const uint32_t start = vm_pop(vm);
  const uint32_t end = vm_pop(vm);
  const std::string name = file_name(vm, file, 1);
  // The name is read before the range check so the over line can show it.
  if (n < 0 || n >= 8) {
    vm_log(kLogOver, "over voice_call %d, %s", n, name.c_str());
    return 1;
  }
  VoiceCallEntry& e = sound_state(vm).voiceCalls[n];
  // Re-registering an entry disarms it and replaces its labels and name.
  e.armed = 0;
  e.start = label_offset(vm, start);
  e.end = label_offset(vm, end);
  copy_field(e.name, name);
  vm_log(kLogHistory, "voice_call %d, %s, %d, %d", n, name.c_str(), static_cast<int32_t>(start),
         static_cast<int32_t>(end));
  return 1;
}

uint32_t cmd_voice_call_clear(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  // Only -1 (all entries) or 0-7 is accepted.
  if (n < -1 || n >= 8) {
    vm_log(kLogMain, "error voice_call_clear entry [%d]", n);
    return 1;
  }
  for (int32_t i = 0; i < 8; ++i) {
    if (n != -1 && i != n) continue;
    VoiceCallEntry& e = sound_state(vm).voiceCalls[i];
    e.armed = 0;
    e.start = 0;
    e.end = 0;  // the name stays
  }
  vm_log(kLogHistory, "voice_call_clear %d", n);
  return 1;
}

uint32_t speed_seen_by_script(float speed) {
  // The platform speed is an offset from normal (0), while the script counts 100 as normal; for
  // example, -25.5 gives floor(74.5) = 74.
  return static_cast<uint32_t>(static_cast<int32_t>(std::floor(speed + 100.0f)));
}

uint32_t cmd_voice_set_speed(VmContext& vm) {
  const int32_t speed = vm_pop_int(vm);
  // The script's 150 is passed as 50.0, and the result is the previous speed in script terms.
  const float old = orv.OrvSetVoiceSpeed(static_cast<float>(speed) - 100.0f);
  vm_set_result(vm, speed_seen_by_script(old));
  return 1;
}

uint32_t cmd_voice_get_speed(VmContext& vm) {
  vm_set_result(vm, speed_seen_by_script(orv.OrvGetVoiceSpeed()));
  return 1;
}

uint32_t cmd_is_voice_playing(VmContext& vm) {
  vm_set_result(vm, voice_any_playing(vm) ? 1 : 0);
  return 1;
}

uint32_t cmd_is_voice_audible(VmContext& vm) {
  // voice_audible requires master and voice volume, each multiplied by its switch, to be at least
  // 1, and some line slot with a channel volume above 0.
  vm_set_result(vm, voice_audible(vm) ? 1 : 0);
  return 1;
}

uint32_t cmd_set_system_voice_volume(VmContext& vm) {
  return category_volume_set_command(vm, kCatSystemVoice, kSoundTypeSystemVoice,
                                     "set_system_voice_volume");
}

uint32_t cmd_system_voice_get_volume(VmContext& vm) {
  return category_volume_get_command(vm, kCatSystemVoice, "system_voice_get_volume");
}

uint32_t cmd_system_voice_mute(VmContext& vm) {
  return category_mute_command(vm, kCatSystemVoice, kSoundTypeSystemVoice, "system_voice_mute");
}

// Expands each X line of VOICE_COMMANDS through COMMAND_ENTRY into one table entry, in list order.
const CommandEntry kVoiceCommands[] = {VOICE_COMMANDS(COMMAND_ENTRY)};

}  // namespace

// The only name this file exports; the rest stays in the anonymous namespace.
const CommandList voice_commands = command_list(kVoiceCommands);

}  // namespace engine
