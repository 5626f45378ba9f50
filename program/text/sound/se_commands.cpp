// The sound-effect commands of group 0x05, the blocking wait and the effect of an action section.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/command_util.h"
#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/sound/se_command_list.h"
#include "text/sound/se_volume.h"
#include "text/sound/sound_effects.h"
#include "text/sound/sound_load.h"
#include "text/sound/sound_settings.h"
#include "text/sound/sound_state.h"
#include "text/sound/voice_autopan.h"
#include "text/window/text_window_ops.h"

namespace engine {
namespace {

// The prefix operand of set_se_info that frees its entry instead of naming a file.
constexpr uint32_t kNoPrefix = 0x0FFFFFFF;
// Bits of SeChannelOverride::flags: the volume bit is set by se_set_ch_volume (volume 0 or more)
// and se_play_ch_ex, the frequency bit by se_set_freq (1 Hz or more) and se_play_ch_ex.
constexpr uint32_t kOverrideVolume = 0x1;
constexpr uint32_t kOverrideFrequency = 0x2;
// Milliseconds over which a blocking effect fades out when a click advances past it in
// se_wait_poll.
constexpr int32_t kWaitFadeOut = 1000;

// Only kSeChannels bounds the channel; the command descriptions call this 0-15.
bool channel_ok(int32_t ch) {
  return ch >= 0 && ch < kSeChannels;
}
// A channel or -1 (every channel).
bool range_ok(int32_t ch) {
  return ch == -1 || channel_ok(ch);
}

// Only the fast-forward bit counts here: in that mode a blocking play or wait does not call
// script_retry_call, so the script moves on.
bool fast_forward(VmContext& vm) {
  return (get_skip_state(vm) & kSkipFastForward) != 0;
}

// The buttons hold still while a blocking effect plays.
void button_hold_start(VmContext& vm) {
  // dwInvalidTime 0xFFFFFFFF holds the buttons until se_wait_poll finishes the wait and sets it
  // back to 0.
  button_run_words(vm).dwWaitStart = orv.OrvClockGetTime();
  button_run_words(vm).dwInvalidTime = 0xFFFFFFFF;
}

// Handle 0 means no sound; zeroing it makes a second call do nothing.
void release(SeChannel& ch) {
  if (ch.sound != 0) orv.OrvSoundRelease(ch.sound);
  ch.sound = 0;
}

// The record's file, type and (for a string-slot operand) inline name; the name to load.
std::string take_file(VmContext& vm, SeChannel& ch, uint32_t file, uint32_t type) {
  ch.type = type;
  std::string name;
  ch.file = sound_keep_file(vm, file, ch.name, &name);
  return name;
}

// The gain a load gets from the channel's volume override (only SE type 1 above 1.0 uses it).
float override_gain(const SeChannelOverride& o) {
  // A volume of 150 gives a gain of 1.5. Without the volume bit the gain is 0.0f, the same value
  // play_ex passes when it has no override.
  return (o.flags & kOverrideVolume) ? static_cast<float>(o.volume) / 100.0f : 0.0f;
}

// The pending pan is used once: it is reset to 0, so only the next play with flag 0x20 gets it.
void apply_pending_pan(SoundState& s, SeChannel& ch) {
  ch.pan = s.nPendingSePan;
  s.nPendingSePan = 0;
  orv.OrvSoundSetPanChannel(ch.sound, ch.pan);
}

// Here the fade-in lasts fade ms as given, with no multiplier.
void start(const SeChannel& ch, uint32_t flags, int32_t fade) {
  const int32_t loop = (flags & kSeLoop) ? 1 : 0;
  if (flags & kSeFadeIn) {
    orv.OrvSoundPlayFade(ch.sound, loop, fade);
  } else {
    orv.OrvSoundPlay(ch.sound, loop);
  }
}

// A one-shot effect is passed over while the player skips or holds Ctrl.
bool passed_over(VmContext& vm, uint32_t flags) {
  // Looping effects and those with kSeIgnoreSkip always play. Any other effect is dropped while a
  // skip or Ctrl bit is set.
  return !(flags & (kSeLoop | kSeIgnoreSkip)) && (get_skip_state(vm) & kSkipOrCtrl);
}

// The channel volume of an override's volume (0..100; larger values are the most there is).
int32_t channel_volume(uint32_t volume) {
  // 50 gives 5000 and 150 is capped at 10000. The 64-bit product keeps a huge volume such as
  // 0xFFFFFFFF from wrapping.
  return static_cast<int32_t>(std::min<uint64_t>(uint64_t{volume} * 100, 10000));
}

// Operands are popped as file, channel, type. A bad channel returns 0 with no log. The effect is
// loaded but not played, and it is marked kSeReserved, so se_stop only stops it and se_play can
// start it again.
uint32_t cmd_se_load(VmContext& vm) {
  const uint32_t file = vm_pop(vm);
  const int32_t n = vm_pop_int(vm);
  const uint32_t type = vm_pop(vm);
  if (!channel_ok(n)) return 0;
  if (se_category(type) == 0) {
    vm_log(kLogMain, "*** channel error se_load [%d]", static_cast<int32_t>(type));
    return 0;
  }
  SoundState& s = sound_state(vm);
  SeChannel& ch = s.se[n];
  // The record is overwritten: a sound it still holds would be lost to the platform for good.
  release(ch);
  ch = {};
  const std::string name = take_file(vm, ch, file, type);
  ch.flags = kSeReserved;
  // seOverrides are not cleared here, so a volume override set earlier for the channel still
  // shapes this load's gain.
  ch.sound = sound_load(vm, name, se_category(type), nullptr, override_gain(s.seOverrides[n]));
  se_apply_volume(s, ch.sound, name.c_str());
  vm_log(kLogHistory, "se_load  %s, %d, %d", name.c_str(), n, static_cast<int32_t>(type));
  return 1;
}

uint32_t cmd_se_play(VmContext& vm) {
  // While an effect is awaited, the call only polls and returns before popping its operands;
  // script_retry_call runs it again later.
  if (se_wait_poll(vm)) return 1;  // the effect of an earlier call is still awaited
  const int32_t n = vm_pop_int(vm);
  const uint32_t flags = vm_pop(vm);
  const int32_t fade = vm_pop_int(vm);
  if (!channel_ok(n)) return 0;
  SoundState& s = sound_state(vm);
  SeChannel& ch = s.se[n];
  // The upper half of the stored flags survives, and the lower half takes this call's flags.
  ch.flags = (ch.flags & 0xFFFF0000u) | (flags & 0xFFFFu);
  // The flags are recorded even when the effect is passed over.
  if (passed_over(vm, flags)) return 1;
  if (flags & kSePendingPan) apply_pending_pan(s, ch);
  se_apply_volume(s, ch.sound, nullptr);
  const bool blocking = (flags & kSeWait) != 0;
  // The channel is stored plus one so that 0 means nothing awaited: channel 3 is stored as 4. Any
  // non-blocking play clears an earlier wait.
  s.dwBlockingSe = blocking ? static_cast<uint32_t>(n + 1) : 0;
  start(ch, flags, fade);
  if (blocking) {
    // Under fast forward the script does not wait, yet dwBlockingSe stays set, so the next
    // se_play, se_play_ex or se_wait first polls it.
    if (!fast_forward(vm)) script_retry_call(vm);
    machine(vm).runner.bYield = 1;
    button_hold_start(vm);
  }
  vm_log(kLogHistory, "se_play  %d, %d, %d", n, static_cast<int32_t>(flags), fade);
  return 1;
}

// se_play_ex and se_play_ch_ex: ch_ex carries the channel's volume and frequency.
uint32_t play_ex(VmContext& vm, bool ch_ex) {
  if (se_wait_poll(vm)) return 1;
  int32_t n = vm_pop_int(vm);
  const uint32_t file = vm_pop(vm);
  const uint32_t flags = vm_pop(vm);
  const int32_t fade = vm_pop_int(vm);
  const uint32_t type = vm_pop(vm);
  const int32_t volume = ch_ex ? vm_pop_int(vm) : 0;
  const int32_t frequency = ch_ex ? vm_pop_int(vm) : 0;
  if (!range_ok(n)) return 0;
  if (se_category(type) == 0) {
    vm_log(kLogMain, "*** channel error %s [%d]", ch_ex ? "se_play_ch_ex" : "se_play_ex",
           static_cast<int32_t>(type));
    return 0;
  }
  SoundState& s = sound_state(vm);
  // -1 takes the lowest channel holding no sound.
  if (n == -1) {
    n = 0;  // every channel busy: channel 0's effect is cut off
    for (int i = 0; i < kSeChannels; ++i) {
      if (s.se[i].sound == 0) {
        n = i;
        break;
      }
    }
  } else if (s.se[n].sound != 0 && (s.se[n].flags & kSeReserved)) {
    // "the channel given cannot be used now"
    const char* line =
        "[%d]ch \x8e\x77\x92\xe8\x82\xb5\x82\xbd\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b\x82\xcd"
        "\x8c\xbb\x8d\xdd\x8e\x67\x97\x70\x95\x73\x89\xc2\x82\xc5\x82\xb7 [se_play_ex]";
    if (ch_ex) {
      vm_log(kLogHistory, line, n);
    } else {
      vm_log(kLogMain, line, n);
      textwindow::debug_print_current_line(vm);
    }
  }
  SeChannel& ch = s.se[n];
  // The record is reused: the sound it holds, reserved or not, is released with it.
  release(ch);
  // The flags are replaced as a whole, so the record keeps kSeReserved only if the call's flags
  // carry that bit.
  ch.flags = flags;
  ch.pan = 0;
  // A passed-over effect still returns its channel. The record has just been released and is left
  // without a sound or a file.
  if (passed_over(vm, flags)) {
    vm_set_result(vm, static_cast<uint32_t>(n));
    return 1;
  }
  const std::string name = take_file(vm, ch, file, type);
  float gain = 0.0f;
  if (ch_ex) {
    // The override persists for later loads on this channel until se_stop clears it. Only volume
    // 100 or more becomes a load gain: 200 gives 2.0, and 80 gives 0.
    s.seOverrides[n] = {kOverrideVolume | kOverrideFrequency, static_cast<uint32_t>(volume),
                        static_cast<uint32_t>(frequency)};
    if (volume >= 100) gain = static_cast<float>(volume) / 100.0f;
  }
  ch.sound = sound_load(vm, name, se_category(type), nullptr, gain);
  if (flags & kSePendingPan) apply_pending_pan(s, ch);
  se_apply_volume(s, ch.sound, name.c_str());
  start(ch, flags, fade);
  // Unlike se_play, fast forward clears dwBlockingSe here, so nothing is left to poll.
  if ((flags & kSeWait) && !fast_forward(vm)) {
    s.dwBlockingSe = static_cast<uint32_t>(n + 1);
    script_retry_call(vm);
    machine(vm).runner.bYield = 1;
    button_hold_start(vm);
  } else {
    s.dwBlockingSe = 0;
  }
  vm_set_result(vm, static_cast<uint32_t>(n));
  if (ch_ex) {
    vm_log(kLogHistory, "se_play_ch_ex [%d]ch  %s, %d, %d, %d, %d, %d", n, name.c_str(),
           static_cast<int32_t>(flags), fade, static_cast<int32_t>(type), volume, frequency);
  } else {
    vm_log(kLogHistory, "se_play_ex [%d]ch  %s, %d, %d, %d", n, name.c_str(),
           static_cast<int32_t>(flags), fade, static_cast<int32_t>(type));
  }
  return 1;
}

uint32_t cmd_se_play_ex(VmContext& vm) {
  return play_ex(vm, false);
}
uint32_t cmd_se_play_ch_ex(VmContext& vm) {
  return play_ex(vm, true);
}

uint32_t cmd_se_stop(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const int32_t fade = vm_pop_int(vm);
  if (!range_ok(n)) return 0;
  SoundState& s = sound_state(vm);
  // A fade is used only for a nonzero fade ms with no skip state of any kind; otherwise the stop
  // is immediate.
  const bool fading = fade != 0 && get_skip_state(vm) == 0;
  // Every channel that is touched, loaded or empty, loses its loop bit and its overrides.
  for (int i = 0; i < kSeChannels; ++i) {
    if (n != -1 && i != n) continue;
    SeChannel& ch = s.se[i];
    ch.flags &= ~kSeLoop;
    s.seOverrides[i] = {};
    if (ch.sound == 0) continue;
    if (fading) {
      orv.OrvSoundStopFade(ch.sound, fade);  // the frame update releases it after the fade
    } else if (ch.flags & kSeReserved) {
      orv.OrvSoundStop(ch.sound);  // kept for the next se_play
    } else {
      release(ch);
      ch = {};
    }
  }
  vm_log(kLogHistory, "se_stop  %d, %d", n, fade);
  return 1;
}

// Operands are popped as volume, type. The volume is passed on as popped, with no clamping here.
uint32_t cmd_se_set_volume(VmContext& vm) {
  const int32_t v = vm_pop_int(vm);
  const uint32_t type = vm_pop(vm);
  if (type > 2) {
    vm_log(kLogMain, "*** channel error se_set_volume [%d]", static_cast<int32_t>(type));
    return 0;
  }
  sound_category_set_volume(sound_state(vm), se_volume_index(type), se_category(type), v);
  vm_log(kLogHistory, "se_set_volume  %d, %d", v, static_cast<int32_t>(type));
  return 1;
}

uint32_t cmd_se_get_volume(VmContext& vm) {
  const uint32_t type = vm_pop(vm);
  if (type > 2) {
    vm_log(kLogMain, "*** channel error se_get_volume [%d]", static_cast<int32_t>(type));
    return 0;
  }
  // The stored volume is divided by 100: a stored 7500 reads as 75.
  vm_set_result(vm, static_cast<uint32_t>(sound_state(vm).volumes[se_volume_index(type)] / 100));
  vm_log(kLogHistory, "se_get_volume  %d", static_cast<int32_t>(type));
  return 1;
}

uint32_t cmd_se_unload(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  if (!range_ok(n)) {
    vm_log(kLogMain, "channel error : se_unload [%d]", n);
    return 0;
  }
  for (int i = 0; i < kSeChannels; ++i) {
    if (n != -1 && i != n) continue;
    // Released during a skip too: a reserved effect loaded before it would otherwise hold its
    // platform channel for the rest of the game.
    release(sound_state(vm).se[i]);
    sound_state(vm).se[i] = {};
  }
  vm_log(kLogHistory, "se_unload %d", n);
  return 1;
}

// The wait is set up even for an empty channel; the first poll then finds nothing playing and ends
// it. Under fast forward no wait is set.
uint32_t cmd_se_wait(VmContext& vm) {
  if (se_wait_poll(vm)) return 1;
  const int32_t n = vm_pop_int(vm);
  if (!channel_ok(n)) return 0;
  if (!fast_forward(vm)) {
    sound_state(vm).dwBlockingSe = static_cast<uint32_t>(n + 1);
    script_retry_call(vm);
    machine(vm).runner.bYield = 1;
    button_hold_start(vm);
  }
  vm_log(kLogHistory, "se_wait  %d", n);
  return 1;
}

// Entry n (0..3) of the prefix table, null (with the command's line) for another number.
SeInfo* info_at(VmContext& vm, int32_t n, const char* command) {
  if (n >= 0 && n < 4) return &sound_state(vm).seInfo[n];
  vm_log(kLogMain, "channel error : %s[%d]", command, n);
  return nullptr;
}

uint32_t cmd_set_se_info(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const uint32_t prefix = vm_pop(vm);
  const int32_t volume = vm_pop_int(vm);
  const uint32_t enabled = vm_pop(vm);
  SeInfo* info = info_at(vm, n, "set_se_info");
  // A bad entry still returns 1, so the script goes on after the logged error.
  if (!info) return 1;
  if (prefix == kNoPrefix) {
    info->used = 0;
    info->enabled = 0;
    info->volume = 0;
    vm_log(kLogHistory, "set_se_info  relase");
    return 1;
  }
  uint8_t buffer[260] = {};
  get_file_name_operand(vm, buffer, sizeof buffer, prefix, 0);
  // The last byte is forced to 0 so the std::string below stops inside the buffer.
  buffer[sizeof buffer - 1] = 0;
  const std::string name(reinterpret_cast<const char*>(buffer));
  info->used = 1;
  info->enabled = enabled;
  // The volume is clamped: 150 is stored as 100 and -5 as 0. The log keeps the raw value.
  info->volume = static_cast<uint32_t>(std::clamp(volume, 0, 100));
  std::memset(info->prefix, 0, sizeof info->prefix);
  // The memset leaves at least one trailing zero, because at most sizeof prefix - 1 bytes (the
  // length sjis_clamp returns) are copied.
  std::memcpy(info->prefix, name.data(), sjis_clamp(name, sizeof info->prefix - 1));
  vm_log(kLogHistory, "set_se_info  %d, %s, %d, %d", n, name.c_str(), volume,
         static_cast<int32_t>(enabled));
  return 1;
}

uint32_t cmd_get_se_ex_volume(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  vm_log(kLogHistory, "get_se_ex_volume  %d", n);
  const SeInfo* info = info_at(vm, n, "get_se_ex_volume");
  if (!info) return 1;
  // For an unused entry the result register is left as it was.
  if (!info->used) {
    vm_log(kLogMain, "initialize error : _se_enable [%d]", n);
    return 1;
  }
  vm_set_result(vm, info->volume);
  return 1;
}

uint32_t cmd_set_se_ex_volume(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const int32_t volume = vm_pop_int(vm);
  vm_log(kLogHistory, "set_se_ex_volume  %d, %d", n, volume);
  SeInfo* info = info_at(vm, n, "set_se_ex_volume");
  if (!info) return 1;
  // The entry is marked used without touching its prefix, which keeps whatever an earlier
  // set_se_info left there.
  info->used = 1;
  info->enabled = 1;
  info->volume = static_cast<uint32_t>(std::clamp(volume, 0, 100));
  return 1;
}

uint32_t cmd_se_enable(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const uint32_t flag = vm_pop(vm);
  vm_log(kLogHistory, "se_enable  %d, %d", n, static_cast<int32_t>(flag));
  SeInfo* info = info_at(vm, n, "se_enable");
  if (!info) return 1;
  if (!info->used) {
    vm_log(kLogMain, "initialize error : se_enable [%d]", n);
    return 1;
  }
  info->enabled = flag;
  return 1;
}

uint32_t cmd_is_se_enable(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  vm_log(kLogHistory, "is_se_enable  %d", n);
  const SeInfo* info = info_at(vm, n, "is_se_enable");
  if (!info) return 1;
  if (!info->used) {
    vm_log(kLogMain, "initialize error : se_enable [%d]", n);
    // 0xFFFFFFFF reads as -1 in the script.
    vm_set_result(vm, 0xFFFFFFFF);
    return 1;
  }
  vm_set_result(vm, info->enabled);
  return 1;
}

uint32_t cmd_se_set_pan(VmContext& vm) {
  const int32_t level = vm_pop_int(vm);
  SoundState& s = sound_state(vm);
  const int32_t w = game_screen_width();
  // The level becomes an x position across the game screen, then a pan within nAutopanRange. It
  // waits in nPendingSePan for the next play with flag 0x20.
  s.nPendingSePan = autopan_pan_at(autopan_level_x(level, w), w, s.nAutopanRange);
  vm_log(kLogHistory, "se_set_pan  %d", s.nPendingSePan);
  return 1;
}

uint32_t cmd_se_mute(VmContext& vm) {
  const uint32_t flag = vm_pop(vm);
  const uint32_t type = vm_pop(vm);
  if (type > 2) {
    vm_log(kLogMain, "*** channel error se_mute [%d]", static_cast<int32_t>(type));
    return 0;
  }
  sound_category_mute(sound_state(vm), se_volume_index(type), se_category(type), flag);
  vm_log(kLogHistory, "se_mute  %d, %d", static_cast<int32_t>(flag), static_cast<int32_t>(type));
  return 1;
}

uint32_t cmd_se_set_freq(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const int32_t frequency = vm_pop_int(vm);
  const uint32_t apply = vm_pop(vm);
  if (!channel_ok(n)) return 0;
  SeChannelOverride& o = sound_state(vm).seOverrides[n];
  // A frequency below 1 drops the override, and a negative one is stored as 0.
  if (frequency < 1) {
    o.flags &= ~kOverrideFrequency;
  } else {
    o.flags |= kOverrideFrequency;
  }
  o.frequency = static_cast<uint32_t>(std::max(frequency, 0));
  // 0 gives the effect back its own rate.
  if (apply) orv.OrvSoundSetFreq(sound_state(vm).se[n].sound, static_cast<uint32_t>(frequency));
  vm_log(kLogHistory, "se_set_freq  %d, %d", n, frequency);
  return 1;
}

uint32_t cmd_se_get_ch_freq(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const int32_t hz = channel_ok(n) ? orv.OrvSoundGetFreq(sound_state(vm).se[n].sound) : -1;
  vm_set_result(vm, static_cast<uint32_t>(hz));
  vm_log(kLogHistory, "se_get_ch_freq  %d => [%d]", n, hz);
  return 1;
}

uint32_t cmd_se_set_ch_volume(VmContext& vm) {
  const int32_t n = vm_pop_int(vm);
  const int32_t volume = vm_pop_int(vm);
  const uint32_t apply = vm_pop(vm);
  if (!channel_ok(n)) return 0;
  SeChannelOverride& o = sound_state(vm).seOverrides[n];
  // A negative volume drops the override; the next load then uses the type's volume.
  if (volume < 0) {
    o.flags &= ~kOverrideVolume;
    o.volume = 0;
  } else {
    o.flags |= kOverrideVolume;
    o.volume = static_cast<uint32_t>(volume);
  }
  const OrvSoundHandle sound = sound_state(vm).se[n].sound;
  // Only a loaded channel is changed now. A frequency override already in place is applied along
  // with the volume.
  if (apply && sound != 0) {
    if (o.flags & kOverrideVolume) orv.OrvSoundSetVolumeChannel(sound, channel_volume(o.volume));
    if (o.flags & kOverrideFrequency) orv.OrvSoundSetFreq(sound, o.frequency);
  }
  vm_log(kLogHistory, "se_set_ch_volume  %d, %d, %d", n, volume, static_cast<int32_t>(apply));
  return 1;
}

// One CommandEntry per SE_COMMANDS line, in the list's order.
const CommandEntry kSeCommands[] = {SE_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const CommandList se_commands = command_list(kSeCommands);

// Returns false only when nothing is awaited. Otherwise it returns true and the calling command
// returns at once, so a command reached during a wait only polls.
bool se_wait_poll(VmContext& vm) {
  SoundState& s = sound_state(vm);
  if (s.dwBlockingSe == 0) return false;
  bool done = true;
  // A stored number beyond the channels ends the wait without touching any record.
  if (s.dwBlockingSe <= static_cast<uint32_t>(kSeChannels)) {
    SeChannel& ch = s.se[s.dwBlockingSe - 1];
    if (ch.sound != 0 && orv.OrvSoundPlayIs(ch.sound)) {
      // A click fades the effect out over kWaitFadeOut ms and ends the wait, without waiting for
      // the fade to finish.
      if (sound_wait_advance(vm)) {
        orv.OrvSoundStopFade(ch.sound, kWaitFadeOut);
      } else {
        done = false;
        if (!fast_forward(vm)) script_retry_call(vm);
      }
    } else if (!(ch.flags & kSeReserved)) {
      release(ch);
    }
  }
  if (done) {
    button_run_words(vm).dwInvalidTime = 0;  // the buttons react again
    s.dwBlockingSe = 0;
  }
  // The runner yields on every poll, including the one that ends the wait.
  machine(vm).runner.bYield = 1;
  return true;
}

// This path sets no blocking wait and no pan. A one-shot effect is skipped only under the
// kSkipSkipping bit, not under Ctrl as in passed_over.
bool se_play_for_action(VmContext& vm, int32_t n, uint32_t loop, uint32_t fade_in,
                        uint32_t fade_ms) {
  if (!channel_ok(n)) return false;
  if (!loop && (get_skip_state(vm) & kSkipSkipping)) return true;
  SeChannel& ch = sound_state(vm).se[n];
  // The loop and fade bits are added even when nothing is loaded, and they are never cleared here.
  if (loop) ch.flags |= kSeLoop;
  if (fade_in) ch.flags |= kSeFadeIn;
  if (!ch.sound) return true;  // nothing loaded on the channel
  if (fade_in) {
    orv.OrvSoundPlayFade(ch.sound, loop ? 1 : 0, static_cast<int32_t>(fade_ms));
  } else {
    orv.OrvSoundPlay(ch.sound, loop ? 1 : 0);
  }
  return true;
}

}  // namespace engine
