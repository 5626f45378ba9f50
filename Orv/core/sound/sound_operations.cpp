// The exported sound operations: loading, playing, stopping, fades, volumes and queries.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "Orv/core/sound/sound_load.h"
#include "Orv/core/sound/sound_log.h"
#include "Orv/core/sound/sound_source.h"
#include "Orv/core/sound/sound_system.h"
#include "orv/orv.h"
#include "platform/clock.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Null for an unknown handle or a channel that is not loaded; callers then return their failure
// value.
SoundChannel* loaded_channel(OrvSoundHandle handle) {
  SoundChannel* c = sound_channel(handle);
  return c && c->loaded ? c : nullptr;
}

// A channel is free when it is neither loaded, nor reserved, nor being loaded.
int free_count(int group) {
  // Uses the same free test as sound_first_free, but counts every free channel of the group.
  const SoundGroup& g = kSoundGroupTable[group];
  int n = 0;
  for (int i = 0; i < g.count; ++i) {
    const SoundChannel& c = sound_record().channels[g.first + i];
    if (!c.loaded && !c.reserved && !c.loading) ++n;
  }
  return n;
}

OrvSoundHandle handle_of(const SoundChannel* c) {
  return sound_handle(sound_channel_group(c), sound_channel_index(c));
}

// Readies a free channel for a loader: type, command word and full channel volume.
void prepare(SoundChannel* c, int32_t type) {
  // These are written under the sound lock, like the other channel writes in this file.
  Lock lock(sound_record().lock);
  c->type = type;
  c->command = kCmdLoaded;
  c->volume = 10000;
}

// A channel claimed for a load (sound_load_claim), its claim dropped when the load ends.
class LoadClaim {
 public:
  // The claim is null when the group has no free channel, and the destructor then has nothing to
  // drop.
  explicit LoadClaim(int group) : channel_(sound_load_claim(group)) {}
  ~LoadClaim() {
    if (channel_) sound_load_claim_end(channel_);
  }
  LoadClaim(const LoadClaim&) = delete;
  LoadClaim& operator=(const LoadClaim&) = delete;
  SoundChannel* channel() const { return channel_; }

 private:
  SoundChannel* channel_;
};

// An .ogg name goes to its loader even when the open failed, since that loader reports the failure
// itself. A WAV whose open failed gives 0 without calling the loader.
OrvSoundHandle load_into(SoundChannel* c, const char* name, const BgmLoopPoints* points) {
  SoundFile file;
  const bool opened = sound_file_open(name, &file);
  bool ok;
  if (sound_name_is_ogg(name)) {
    ok = sound_load_ogg(c, name, file, points);  // logs its own open failure
  } else {
    ok = opened && sound_load_wav(c, name, file, points);
  }
  return ok ? handle_of(c) : 0;
}

void apply_now(SoundChannel* c) {
  sound_apply_level(c, sound_channel_level(c));
}

int32_t channel_field(SoundChannel* c, int32_t field) {
  platform::Mixer* m = sound_mixer();
  // live limits the time and cursor fields (5 and 6) to a channel that is loaded and playing.
  const bool live = c->loaded && c->playing;
  switch (field) {
    case 0:
      return int32_t(c->start);
    case 1:
      return int32_t(c->loop_pos);
    case 2:
      return int32_t(c->end);
    case 3:
      return int32_t(c->read_pos);
    case 4:
      return int32_t(c->buffer_bytes);
    case 5:
      // The time since the fade began, in OrvtimeGetTime's units; -1 when the channel is not live.
      return live ? int32_t(OrvtimeGetTime() - c->fade_start) : -1;
    case 6: {
      if (!live) return -1;
      uint32_t cursor = 0;
      // -1 when not live, and -2 when there is no mixer or the mixer cannot give a position.
      return m && m->get_position(c->buffer, &cursor, nullptr) ? int32_t(cursor) : -2;
    }
    case 7:
      return c->loaded;
    case 8:
      return c->playing;
    case 9:
      return c->loop;
    case 10:
      return c->ogg;
    case 11:
      return c->ended;
    case 12:
      return c->paused;
    case 13:
      return c->command;
    case 14:
      return c->type;
    case 15:
      return c->fade_kind;
    case 16:
      return c->fade_time;
    case 17:
      return c->reserved;
    case 18:
      // Any use at all: reserved, loaded or playing.
      return c->reserved || c->loaded || c->playing ? 1 : 0;
    case 19:
      return c->source ? 1 : 0;  // whether a source is open; a pointer does not fit
    case 20:
      return int32_t(c->fade_start);
    case 21:
      return c->volume;
    case 22:
      return int32_t(c->prev_cursor);
    case 23:
      // play_pos is refreshed before it is returned.
      sound_music_position_update(c);
      return int32_t(c->play_pos);
    // Unknown field numbers give 0.
    default:
      return 0;
  }
}

// Only indexes 0 and 1, the two channels of group 2, are accepted; any other index gives null.
SoundChannel* music_channel(int32_t index) {
  return index == 0 || index == 1 ? sound_channel(sound_handle(2, index)) : nullptr;
}

}  // namespace

extern "C" {

OrvSoundHandle OrvSoundLoad(const char* name, int32_t type, const BgmLoopPoints* points) {
  if (!name || !sound_mixer()) return 0;
  // The claim keeps the channel from being found free while the file is read. It is dropped on
  // every return, so after a failed load the channel is free again, with only its type and command
  // left set.
  const LoadClaim claim(sound_group_of_type(type));
  SoundChannel* c = claim.channel();
  if (!c) return 0;
  prepare(c, type);
  return load_into(c, name, points);
}

OrvSoundHandle OrvSoundLoadEx(const char* name, int32_t type, const BgmLoopPoints* points,
                              float gain) {
  // Only type 4 is accepted, so the channel always comes from group 4.
  if (type != 4 || !name || !sound_mixer()) return 0;
  const LoadClaim claim(4);
  SoundChannel* c = claim.channel();
  if (!c) return 0;
  {
    Lock lock(sound_record().lock);
    // The gain is stored before the load, so it is set on the channel whether or not the samples
    // get scaled below.
    c->gain = gain;
  }
  prepare(c, type);
  const OrvSoundHandle handle = load_into(c, name, points);
  platform::Mixer* m = sound_mixer();
  platform::WaveFormat format;
  // Samples are rescaled only for a positive gain other than 1, an even byte count and a 16-bit
  // buffer.
  if (handle && gain > 0.0f && gain != 1.0f && c->buffer_bytes % 2 == 0 &&
      m->format(c->buffer, &format) && format.bits_per_sample == 16) {
    platform::LockedRegion region;
    if (m->lock(c->buffer, 0, 0, &region)) {
      uint8_t* p = region.part1;
      // Each little-endian sample is multiplied and clamped. Example: 20000 at gain 2 gives 40000,
      // stored as 32767. The i + 1 bound keeps an odd trailing byte from being read as half a
      // sample.
      for (uint32_t i = 0; i + 1 < region.bytes1; i += 2) {
        const int16_t s = int16_t(uint16_t(p[i] | p[i + 1] << 8));
        const float scaled = std::clamp(float(s) * gain, -32768.0f, 32767.0f);
        const uint16_t v = uint16_t(int16_t(scaled));
        p[i] = uint8_t(v);
        p[i + 1] = uint8_t(v >> 8);
      }
      m->unlock(c->buffer, region);
    }
  }
  return handle;
}

OrvSoundHandle OrvSoundLoadVerEpeg(const char* name) {
  if (!name || !sound_mixer()) return 0;
  // A VerEpeg load always uses group 1 with type 0.
  const LoadClaim claim(1);
  SoundChannel* c = claim.channel();
  if (!c) return 0;
  {
    Lock lock(sound_record().lock);
    c->command = kCmdLoaded;
    c->type = 0;
    c->volume = 10000;
  }
  SoundFile file;
  // If the open fails, the claim is dropped on return and the channel, never marked loaded, stays
  // free.
  if (!sound_file_open(name, &file)) return 0;
  return sound_load_verepeg(c, name, file) ? handle_of(c) : 0;
}

OrvBool OrvSoundPlay(OrvSoundHandle handle, int32_t loop) {
  SoundChannel* c = loaded_channel(handle);
  platform::Mixer* m = sound_mixer();
  if (!c || !m) return 0;
  // A buffer that is not streamed is handled on this thread. It is silenced, stopped if playing,
  // rewound and started, and only then given its level.
  if (!sound_channel_is_streamed(c)) {
    Lock lock(sound_record().lock);
    m->set_volume(c->buffer, platform::kVolumeMin);
    if (m->status(c->buffer) & platform::kStatusPlaying) m->stop(c->buffer);
    m->set_position(c->buffer, 0);
    m->play(c->buffer, loop != 0);
    apply_now(c);
    c->loop = loop;
    c->playing = 1;
    c->paused = 0;
    return 1;
  }
  {
    // A streamed channel only gets its loop and fade settings here; the play itself is queued as a
    // command.
    Lock lock(sound_record().lock);
    c->loop = loop;
    c->fade_kind = kFadeNone;
    c->fade_time = 10;
  }
  sound_queue_and_wait(c, kCmdPlay);
  return 1;
}

OrvBool OrvSoundPlayFade(OrvSoundHandle handle, int32_t loop, int32_t fade_ms) {
  SoundChannel* c = loaded_channel(handle);
  if (!c) return 0;
  {
    Lock lock(sound_record().lock);
    c->fade_kind = kFadeNone;
    c->loop = loop;
    // A negative fade time is stored as 0.
    c->fade_time = std::max(fade_ms, 0);
  }
  sound_queue_and_wait(c, kCmdPlay);
  return 1;
}

OrvBool OrvSoundStop(OrvSoundHandle handle) {
  SoundChannel* c = loaded_channel(handle);
  // Stopping a channel that is not playing gives 0 and queues nothing.
  if (!c || !c->playing) return 0;
  {
    Lock lock(sound_record().lock);
    c->fade_kind = kFadeNone;
  }
  sound_queue_and_wait(c, kCmdStop);
  return 1;
}

OrvBool OrvSoundStopFade(OrvSoundHandle handle, int32_t fade_ms) {
  SoundChannel* c = loaded_channel(handle);
  if (!c || !c->playing) return 0;
  {
    Lock lock(sound_record().lock);
    // A stop's fade-out already runs. A pause's fade-out is no stop: the stop is queued after
    // it, or the channel would end up paused and a resume would bring it back.
    if (c->fade_kind == kFadeOut && c->command == kCmdStop && fade_ms != 0) return 1;
    c->fade_time = std::max(fade_ms, 0);
    c->fade_kind = kFadeNone;
  }
  sound_queue_and_wait(c, kCmdStopFade);
  return 1;
}

OrvBool OrvSoundPause(OrvSoundHandle handle, int32_t pause, int32_t fade_ms) {
  SoundChannel* c = sound_channel(handle);
  if (!c) return 0;
  Lock lock(sound_record().lock);
  const int32_t want = pause ? 1 : 0;
  // 0 when there is nothing to change: not loaded, not playing, or already in the asked state.
  if (!c->loaded || !c->playing || c->paused == want) return 0;
  // A stop that is queued, or whose fade-out runs (the stop command stays set meanwhile), is
  // not overwritten: the channel stops as asked, and a later resume cannot bring it back.
  const int32_t queued = c->command.load();
  if (queued == kCmdStop || queued == kCmdStopFade) return 0;
  c->paused = want;
  c->command = want ? kCmdPause : kCmdResume;
  // With a fade_ms of 0, the fade fields are left as they were.
  if (fade_ms) {
    c->fade_time = std::max(fade_ms, 0);
    c->fade_start = OrvtimeGetTime();
    c->fade_kind = want ? kFadeOut : kFadeIn;
  }
  // Waking is needed because OrvSoundPause only writes the command and fade fields; unlike the
  // other commands it is not queued.
  sound_record().wake.set();  // the sound thread may be asleep with nothing to step
  return 1;
}

OrvBool OrvSoundRelease(OrvSoundHandle handle) {
  SoundChannel* c = sound_channel(handle);
  if (!c) return 0;
  SoundRecord& r = sound_record();
  // A music channel's reservation is cleared even when the channel is not loaded.
  if (sound_channel_is_music(c)) {
    Lock lock(r.lock);
    c->reserved = 0;
  }
  if (!c->loaded) return 0;
  {
    Lock lock(r.lock);
    c->fade_kind = kFadeNone;
  }
  sound_queue_and_wait(c, kCmdRelease);
  if (r.thread_running) {
    // Whatever was written meanwhile, the release wins.
    for (uint32_t countdown = 100000; c->loaded && r.thread_running && --countdown > 0;) {
      platform::sleep_ms(1);
      if (c->loaded) c->command = kCmdRelease;
    }
  }
  r.completion = 0;
  return 1;
}

void OrvSoundReleaseEx(int32_t type) {
  int group;
  // Types 2, 4, 5 and 6 use the type's group. Type 3 uses the music group and first clears both
  // music reservations. Type 1 uses group 3, and any other type uses group 1.
  if (type == 4 || type == 5 || type == 6 || type == 2) {
    group = sound_group_of_type(type);
  } else if (type == 3) {
    group = 2;
    Lock lock(sound_record().lock);
    for (int i = 0; i < 2; ++i) sound_channel(sound_handle(2, i))->reserved = 0;
  } else {
    group = type == 1 ? 3 : 1;
  }
  const SoundGroup& g = kSoundGroupTable[group];
  for (int i = 0; i < g.count; ++i)
    if (sound_record().channels[g.first + i].loaded) OrvSoundRelease(sound_handle(group, i));
}

OrvBool OrvSoundSetVolumeChannel(OrvSoundHandle handle, int32_t volume) {
  SoundChannel* c = loaded_channel(handle);
  if (!c) return 0;
  Lock lock(sound_record().lock);
  // The volume is always stored, but it is applied now only when no fade is running.
  c->volume = volume;
  if (c->fade_kind == kFadeNone) apply_now(c);
  return 1;
}

int32_t OrvSoundGetVolumeChannel(OrvSoundHandle handle) {
  // A handle of 0 gives 0; an unknown or unloaded channel gives -1.
  if (handle == 0) return 0;
  SoundChannel* c = loaded_channel(handle);
  return c ? c->volume : -1;
}

OrvBool OrvSoundSetVolume(int32_t volume, int32_t type) {
  if (type < 0 || type >= kSoundTypes) return 0;
  SoundRecord& r = sound_record();
  Lock lock(r.lock);
  // Clamped to 0..10000, so 12000 is stored as 10000.
  r.type_volume[type] = std::clamp(volume, 0, 10000);
  const int group = sound_group_of_type(type);
  const SoundGroup& g = kSoundGroupTable[group];
  for (int i = 0; i < g.count; ++i) {
    SoundChannel* c = &r.channels[g.first + i];
    // Skips channels that are unloaded, belong to another type sharing the group, or are fading.
    // Music channels are also skipped while one of the listed commands is pending.
    if (!c->loaded || c->type != type || c->fade_kind != kFadeNone) continue;
    const int32_t cmd = c->command;
    if (group == 2 && (cmd == 2 || cmd == kCmdStop || cmd == kCmdRelease || cmd == kCmdPlay ||
                       cmd == kCmdStopFade))
      continue;
    apply_now(c);
  }
  return 1;
}

int32_t OrvSoundGetVolume(int32_t* out, int32_t type) {
  if (type < 0 || type >= kSoundTypes || !out) return -1;
  *out = sound_record().type_volume[type];
  return *out;
}

OrvBool OrvSoundSetPrimaryVolume(int32_t volume) {
  SoundRecord& r = sound_record();
  {
    Lock lock(r.lock);
    r.master_volume = volume;
  }
  // Each type's stored volume is applied again so the channels pick up the new master volume,
  // which is stored without clamping.
  for (int t = 0; t < kSoundTypes; ++t) OrvSoundSetVolume(r.type_volume[t], t);
  return 1;
}

int32_t OrvSoundGetPrimaryVolume(void) {
  return sound_record().master_volume;
}

OrvBool OrvSoundSetPanChannel(OrvSoundHandle handle, int32_t pan) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  SoundChannel* c = loaded_channel(handle);
  if (!c || !sound_mixer()) return 0;
  sound_mixer()->set_pan(c->buffer, pan);
  return 1;
}

OrvBool OrvSoundSetFreq(OrvSoundHandle handle, uint32_t hertz) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  SoundChannel* c = loaded_channel(handle);
  if (!c || !sound_mixer()) return 0;
  sound_mixer()->set_frequency(c->buffer, hertz);
  return 1;
}

OrvBool OrvSoundSetFraquencyChannel(OrvSoundHandle handle, uint32_t hertz) {
  return OrvSoundSetFreq(handle, hertz);
}

int32_t OrvSoundGetFreq(OrvSoundHandle handle) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  SoundChannel* c = loaded_channel(handle);
  if (!c || !sound_mixer()) return -1;
  const uint32_t hz = sound_mixer()->frequency(c->buffer);
  // A frequency of 0 is reported as -1.
  return hz ? int32_t(hz) : -1;
}

OrvBool OrvSoundSetVolumeRatio(OrvSoundHandle handle, float gain) {
  SoundChannel* c = loaded_channel(handle);
  if (!c) return 0;
  Lock lock(sound_record().lock);
  // The ratio is only stored here; nothing is applied to the buffer.
  c->gain = gain;
  return 1;
}

OrvBool OrvSoundSetStartEnd(OrvSoundHandle handle, uint32_t loop, uint32_t end) {
  SoundChannel* c = loaded_channel(handle);
  if (!c) return 0;
  Lock lock(sound_record().lock);
  if (sound_channel_is_music(c) && c->source) {
    // Given in the file's own bytes, like the loop points of the load; kept inside the data.
    const uint32_t total = sound_source_total_bytes(c->source);
    // For a streamed music source, both points are converted and rounded down to a multiple of
    // four; end is clamped to the total, and loop to end.
    const uint64_t l = sound_source_to_output_bytes(c->source, loop) & ~3ull;
    const uint64_t e = sound_source_to_output_bytes(c->source, end) & ~3ull;
    c->end = uint32_t(std::min<uint64_t>(e, total));
    c->loop_pos = uint32_t(std::min<uint64_t>(l, c->end));
  } else {
    c->end = end;
    // Otherwise the raw values are kept, with loop clamped to end: a loop of 500 with an end of
    // 300 gives 300.
    c->loop_pos = std::min(loop, end);
  }
  return 1;
}

int32_t OrvSoundGetState(OrvSoundHandle handle) {
  if (handle == 0) return 0;
  SoundChannel* c = loaded_channel(handle);
  // Returns the fade kind: 0 for a handle of 0, and -1 for an unknown or unloaded channel.
  return c ? c->fade_kind : -1;
}

int32_t OrvSoundPlayIs(OrvSoundHandle handle) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  SoundChannel* c = loaded_channel(handle);
  if (!c) return 0;
  // Music answers from the channel's playing flag, and other channels from the mixer's buffer
  // status.
  if (sound_channel_is_music(c)) return c->playing;
  platform::Mixer* m = sound_mixer();
  return m && (m->status(c->buffer) & platform::kStatusPlaying) ? 1 : 0;
}

int32_t OrvSoundGetStatus(int32_t music_index) {
  SoundChannel* c = music_channel(music_index);
  // The command word of music channel 0 or 1; 0 for any other index.
  return c ? c->command.load() : 0;
}

int32_t OrvSoundGetParam(int32_t music_index, int32_t field) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  SoundChannel* c = music_channel(music_index);
  return c ? channel_field(c, field) : 0;
}

int32_t OrvSoundGetParamByType(int32_t type, int32_t index, int32_t field) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  // Maps a type to its group; this mapping also gives type 7 group 6.
  static const int kGroupOfType[7] = {1, 3, 7, 2, 4, 5, 6};
  if (type < 0 || type > 6 || index < 0) return 0;
  SoundChannel* c = sound_channel(sound_handle(kGroupOfType[type], index));
  return c ? channel_field(c, field) : 0;
}

int32_t OrvSoundGetNowChannel(void) {
  // The first music channel with an open source, or -1 when neither has one.
  if (music_channel(0)->source) return 0;
  if (music_channel(1)->source) return 1;
  return -1;
}

// The type-to-group mapping here sends both 1 and 7 to group 3, and every other type to group 1.
int32_t OrvSoundGetChannelCount(int32_t type) {
  int group;
  switch (type) {
    case 4:
    case 5:
    case 6:
    case 3:
    case 2:
      group = sound_group_of_type(type);
      break;
    case 1:
    case 7:
      group = 3;
      break;
    default:
      group = 1;
      break;
  }
  return free_count(group);
}

void OrvSoundSetReserved(int32_t type, OrvSoundHandle handle, int32_t flag) {
  // Only type 3 and the two handles listed are accepted; anything else is ignored.
  if (type != 3 || (handle != 0x20000000u && handle != 0x20000001u)) return;
  Lock lock(sound_record().lock);
  sound_channel(handle)->reserved = flag;
}

OrvSoundHandle OrvSoundLoadSetReserved(int32_t, int32_t type) {
  if (type != 3) return 0;
  Lock lock(sound_record().lock);
  // Reserves a free music channel without loading anything into it; the first argument is not
  // used.
  SoundChannel* c = sound_first_free(2);
  if (!c) return 0;
  c->reserved = 1;
  return handle_of(c);
}

OrvSoundHandle OrvSoundCopy(OrvSoundHandle handle, int32_t type) {
  SoundChannel* from = loaded_channel(handle);
  platform::Mixer* m = sound_mixer();
  const int group = sound_group_of_type(type);
  // A stream's buffer belongs to its channel for the whole run: streams are not copied, and
  // nothing is copied into a streamed channel.
  if (!from || !m || !from->buffer || sound_channel_is_streamed(from) || group == 2) return 0;
  Lock lock(sound_record().lock);
  SoundChannel* to = sound_first_free(group);
  if (!to) return 0;
  platform::MixBuffer* duplicate = m->duplicate_buffer(from->buffer);
  if (!duplicate) {
    sound_error_log("error : SoundCopy");
    return 0;
  }
  // The copy takes every state field of the original. It gets no source of its own, and its buffer
  // is the mixer's duplicate.
  to->playing = from->playing;
  to->reserved = from->reserved;
  to->loop = from->loop;
  to->loaded = from->loaded;
  to->ogg = from->ogg;
  to->ended = from->ended;
  to->paused = from->paused;
  to->start = from->start;
  to->loop_pos = from->loop_pos;
  to->end = from->end;
  to->read_pos = from->read_pos;
  to->buffer_bytes = from->buffer_bytes;
  to->command = from->command.load();
  to->type = from->type;
  to->fade_kind = from->fade_kind;
  to->fade_start = from->fade_start;
  to->fade_time = from->fade_time;
  to->volume = from->volume;
  std::memcpy(to->file_name, from->file_name, sizeof to->file_name);
  to->play_pos = from->play_pos;
  to->prev_cursor = from->prev_cursor;
  to->gain = from->gain;
  to->data_offset = from->data_offset;
  to->source = nullptr;
  to->buffer = duplicate;
  sound_record().wake.set();  // a command or a fade of the copy is the sound thread's to step
  return handle_of(to);
}

OrvBool OrvGetSoundBufferFormat(OrvSoundHandle handle, void* out18) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  SoundChannel* c = sound_channel(handle);
  platform::WaveFormat format;
  if (!c || !out18 || !sound_mixer() || !sound_mixer()->format(c->buffer, &format)) return 0;
  platform::wave_format_write(format, static_cast<uint8_t*>(out18));
  return 1;
}

OrvBool OrvSoundGetPlayCursorToBuffer(OrvSoundHandle handle, void* destination, uint32_t bytes) {
  Lock lock(sound_record().lock);  // the sound thread releases buffers under it
  SoundChannel* c = sound_channel(handle);
  platform::Mixer* m = sound_mixer();
  if (!c || !m || !destination || bytes == 0 || !c->buffer) return 0;
  uint32_t cursor = 0;
  if (!m->get_position(c->buffer, &cursor, nullptr)) return 0;
  // The request is clamped to the buffer's size. The lock can return two parts when the region
  // wraps at the buffer's end, and they are copied back to back, so the destination gets the bytes
  // from the cursor on.
  bytes = std::min(bytes, m->size(c->buffer));  // never more than the buffer holds
  platform::LockedRegion region;
  if (!m->lock(c->buffer, cursor, bytes, &region)) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  std::memcpy(out, region.part1, region.bytes1);
  if (region.part2) std::memcpy(out + region.bytes1, region.part2, region.bytes2);
  return m->unlock(c->buffer, region) ? 1 : 0;
}

float OrvSetVoiceSpeed(float speed) {
  SoundRecord& r = sound_record();
  const float previous = r.voice_speed;
  // The speed is clamped to 0..200 and the previous value returned, so the caller can restore it.
  r.voice_speed = std::clamp(speed, 0.0f, 200.0f);
  return previous;
}

float OrvGetVoiceSpeed(void) {
  return sound_record().voice_speed;
}

}  // extern "C"
