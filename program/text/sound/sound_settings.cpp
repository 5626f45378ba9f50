/*
 * Reads, writes, defaults and applies the sound settings block, and sets one category's volume or
 * mute. The single field list `sync` drives both the byte reader and the writer, so the layout is
 * defined in one place. The file keeps the categories in kFileOrder, which differs from the
 * in-memory SoundCategory order. A read goes into a copy, is clamped into range, then replaces the
 * state. Every path that changes the settings ends by pushing the volumes to the platform.
 */
#include "text/sound/sound_settings.h"

#include <algorithm>
#include <cstring>

#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "shared/byte_codec.h"
#include "text/sound/sound_state.h"

namespace engine {
namespace {

// A VoiceInfo is 44 bytes in field order: used, enabled and volume as words, then the 32 prefix
// bytes.
template <class IO>
constexpr void sync(IO& io, VoiceInfo& v) {
  io.u32(v.used);
  io.u32(v.enabled);
  io.u32(v.volume);
  io.bytes(v.prefix);
}

// The categories in the order the file keeps them.
constexpr int kFileOrder[8] = {kCatMaster, kCatBgm, kCatBgv, kCatVoice,
                               kCatSe0,    kCatSe1, kCatSe2, kCatSystemVoice};

// The block as one field list. Settings is SoundState (a reader or writer): only its settings
// parts are listed.
template <class IO>
constexpr void sync(IO& io, SoundState& s) {
  // Each loop maps file order onto in-memory order. The file's third word lands in
  // volumes[kCatBgv] (index 3) and its fourth in volumes[kCatVoice] (index 2).
  for (int c : kFileOrder) io.i32(s.volumes[c]);
  for (int c : kFileOrder) io.u32(s.switches[c]);
  io.u32(s.bgmAuto.on);
  io.u32(s.bgmAuto.factor);
  io.u32(s.bgmAuto.keep);
  io.u32(s.bVoiceCut);
  io.u32(s.bVoiceExVolume);
  for (VoiceInfo& v : s.voiceInfo) sync(io, v);
  sync(io, s.defaultVoiceInfo);
  io.u32(s.bAutopan);
  io.i32(s.nAutopanRange);
}

// Any nonzero word read from a file becomes 1, so a switch is only ever 0 or 1.
uint32_t as_switch(uint32_t v) {
  return v != 0 ? 1u : 0u;
}

void clamp_voice_info(VoiceInfo& v) {
  v.used = as_switch(v.used);
  v.enabled = as_switch(v.enabled);
  v.volume = std::min<uint32_t>(v.volume, 100);
}

// What a file may hold is not trusted: every value is brought into its range.
void clamp_settings(SoundState& s) {
  // Volumes stay within 0..10000: a stored -5 becomes 0 and 20000 becomes 10000.
  for (int32_t& v : s.volumes) v = std::clamp(v, 0, 10000);
  for (uint32_t& w : s.switches) w = as_switch(w);
  s.bgmAuto.on = as_switch(s.bgmAuto.on);
  s.bgmAuto.keep = as_switch(s.bgmAuto.keep);
  s.bVoiceCut = as_switch(s.bVoiceCut);
  s.bVoiceExVolume = as_switch(s.bVoiceExVolume);
  for (VoiceInfo& v : s.voiceInfo) clamp_voice_info(v);
  clamp_voice_info(s.defaultVoiceInfo);
  s.bAutopan = as_switch(s.bAutopan);
  s.nAutopanRange = std::clamp(s.nAutopanRange, 0, 10000);
}

// A muted category is sent as 0 while its stored volume is kept, so turning the switch back on
// restores the old level.
int32_t switched(const SoundState& s, int c) {
  return s.switches[c] ? s.volumes[c] : 0;
}

}  // namespace

static_assert(kSoundBlockBytes == kSoundSettingsBytes);
// The byte count of the field list must equal the block size, so adding a field means changing
// kSoundBlockBytes as well.
static_assert(codec::stored_size<SoundState>([](auto& io, auto& r) { sync(io, r); }) ==
              kSoundBlockBytes);

// The master category goes to the primary volume; each other category listed goes to its platform
// sound type.
void sound_settings_apply(const SoundState& s) {
  orv.OrvSoundSetPrimaryVolume(switched(s, kCatMaster));
  orv.OrvSoundSetVolume(switched(s, kCatVoice), kSoundTypeVoice);
  orv.OrvSoundSetVolume(switched(s, kCatBgm), kSoundTypeBgm);
  orv.OrvSoundSetVolume(switched(s, kCatSe0), kSoundTypeSe0);
  orv.OrvSoundSetVolume(switched(s, kCatSe1), kSoundTypeSe1);
  orv.OrvSoundSetVolume(switched(s, kCatSe2), kSoundTypeSe2);
  orv.OrvSoundSetVolume(switched(s, kCatSystemVoice), kSoundTypeSystemVoice);
}

bool sound_settings_read(const uint8_t* bytes, size_t size, SoundState& s) {
  // Read into a copy, so that a short block leaves nothing half-read behind.
  SoundState read = s;
  // The reader never sees more than one block. A shorter size runs the field list out of bytes,
  // which r.failed() reports.
  codec::ByteReader r(bytes, std::min(size, kSoundBlockBytes));
  sync(r, read);
  if (r.failed()) {
    // A short block resets the whole state to the defaults and applies them, instead of keeping
    // the old values.
    sound_settings_default(s);
    return false;
  }
  clamp_settings(read);
  s = read;
  sound_settings_apply(s);
  return true;
}

// out must have room for kSoundBlockBytes, which is exactly what the field list writes.
void sound_settings_write(const SoundState& s, uint8_t* out) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kSoundBlockBytes);
  codec::ByteWriter w(&bytes);
  SoundState copy = s;  // the field list takes references; the writer only reads them
  sync(w, copy);
  std::memcpy(out, bytes.data(), kSoundBlockBytes);
}

void sound_settings_default(SoundState& s) {
  for (int c = 0; c < 8; ++c) {
    // Every category starts at 5000 of 10000 except the BGV category, which starts at 0. All
    // switches start on.
    s.volumes[c] = c == kCatBgv ? 0 : 5000;
    s.switches[c] = 1;
  }
  s.bgmAuto = BgmAutoVolume{0, 5000, 0};
  s.bVoiceCut = 0;
  s.bVoiceExVolume = 0;
  for (VoiceInfo& v : s.voiceInfo) v = VoiceInfo{};
  s.defaultVoiceInfo = VoiceInfo{};
  s.bAutopan = 0;
  s.nAutopanRange = 0;
  sound_settings_apply(s);
}

void sound_category_apply(const SoundState& s, SoundCategory cat, int32_t type) {
  // Same on/muted rule as `switched`, for one category sent to the platform type the caller names.
  orv.OrvSoundSetVolume(s.switches[cat] ? s.volumes[cat] : 0, type);
}

void sound_category_set_volume(SoundState& s, SoundCategory cat, int32_t type, int32_t percent) {
  // The percentage is clamped to 0..100, then scaled to the stored range: 75 becomes 7500, 150
  // becomes 10000, -3 becomes 0.
  s.volumes[cat] = std::clamp(percent, 0, 100) * 100;
  sound_category_apply(s, cat, type);
}

void sound_category_mute(SoundState& s, SoundCategory cat, int32_t type, uint32_t flag) {
  // A nonzero flag mutes the category and 0 unmutes it. The stored volume is left alone.
  s.switches[cat] = flag == 0 ? 1 : 0;
  sound_category_apply(s, cat, type);
}

}  // namespace engine
