// The loaders: WAV, Ogg Vorbis and VerEpeg files into sound channels.
#include "Orv/core/sound/sound_load.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "Orv/core/sound/sound_log.h"
#include "Orv/core/sound/sound_source.h"
#include "Orv/core/sound/sound_system.h"
#include "orv/orv.h"
#include "platform/mixer.h"
#include "platform/sjis.h"

namespace {

// What a sound loaded whole (an effect, a voice) may be: what the mixer's buffers take.
constexpr char kStaticFormats[] = "mono or stereo at 100 to 200,000 samples a second";

// The whole field is zeroed first, so the partial copy below always ends in a zero byte, and a
// null name leaves the field empty.
void record_name(SoundChannel* c, const char* name) {
  std::memset(c->file_name, 0, sizeof c->file_name);
  if (!name) return;
  // At most 31 bytes, never ending on the first byte of a two-byte character.
  size_t n = 0;
  while (name[n] && n < sizeof c->file_name - 1) {
    // A lead byte directly before the terminator counts as one byte, so the scan never steps over
    // the string's end. Example: with 30 bytes taken and a lead byte next, the step of 2 would
    // reach 32, past the 31 allowed, so the scan stops at 30.
    const size_t step = platform::sjis_is_lead(uint8_t(name[n])) && name[n + 1] ? 2 : 1;
    if (n + step > sizeof c->file_name - 1) break;
    n += step;
  }
  std::memcpy(c->file_name, name, n);
}

uint32_t whole_frames(uint64_t bytes) {
  // Clamps to 0xFFFFFFFC and clears the low two bits, rounding down to a multiple of four; 1003
  // becomes 1000.
  return uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFCu) & ~3u);
}

// Start, loop and end of a music stream in bytes of what its source gives. Points are given in
// the file's own PCM bytes; they are converted with the data, cut to whole frames and kept
// inside the data.
void set_music_points(SoundChannel* c, const SoundSource* s, const BgmLoopPoints* points) {
  // The loop points are given in the file's bytes, but these positions are measured in the
  // source's output bytes, which is why sound_source_to_output_bytes converts them first.
  const uint32_t total = sound_source_total_bytes(s);
  c->start = c->loop_pos = 0;
  c->end = total;
  if (points && points->use) {
    c->start = whole_frames(sound_source_to_output_bytes(s, points->start));
    c->loop_pos = whole_frames(sound_source_to_output_bytes(s, points->loop));
    // An end point of 0 keeps the whole data as the end.
    if (points->end) c->end = whole_frames(sound_source_to_output_bytes(s, points->end));
  }
  // End is clamped first, and loop and start are then clamped to it, so start <= end and loop <=
  // end always hold. Example: with a total of 1000, an end of 1200 becomes 1000, and a loop of
  // 1100 then becomes 1000.
  c->end = std::min(c->end, total);
  c->loop_pos = std::min(c->loop_pos, c->end);
  c->start = std::min(c->start, c->end);
}

bool finish_music(SoundChannel* c, SoundSource* s, const BgmLoopPoints* points) {
  // The points are computed from the source's byte counts, so conversion to a stream has to come
  // before set_music_points.
  if (!sound_source_convert_to_stream(s)) return false;
  set_music_points(c, s, points);
  // The source and read_pos both begin at start, so streaming starts from the start point rather
  // than from the data's first byte.
  sound_source_seek(s, c->start);
  c->read_pos = c->start;
  c->source = s;
  c->loaded = 1;
  return true;
}

bool finish_static(SoundChannel* c, SoundSource* s, const platform::WaveFormat& format,
                   uint64_t bytes) {
  platform::Mixer* m = sound_mixer();
  const uint32_t size = uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
  // The size is trimmed to whole blocks, and a block_align of 0 counts as 1 so the modulo never
  // divides by zero. Example: 1003 bytes with block_align 4 give 1000.
  c->buffer = m ? m->create_buffer(format, size - size % std::max<uint32_t>(format.block_align, 1))
                : nullptr;
  if (!c->buffer) return false;
  // buffer_bytes is read back from the mixer rather than taken from the size that was asked for.
  c->buffer_bytes = m->size(c->buffer);
  c->source = s;
  c->loaded = 1;
  sound_stream_refill(c, 0);  // the whole buffer, decoded now
  return true;
}

}  // namespace

bool sound_name_is_ogg(const char* name) {
  if (!name) return false;
  const size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* e = name + n - 4;
  // OR-ing with 0x20 lowercases ASCII letters, so ".OGG" and ".Ogg" match as well.
  return e[0] == '.' && (e[1] | 0x20) == 'o' && (e[2] | 0x20) == 'g' && (e[3] | 0x20) == 'g';
}

SoundChannel* sound_first_free(int group) {
  const SoundGroup& g = kSoundGroupTable[group];
  for (int i = 0; i < g.count; ++i) {
    SoundChannel* c = &sound_record().channels[g.first + i];
    // The loading mark is part of the test, so a channel that another thread has claimed for a
    // load in progress is skipped.
    if (!c->loaded && !c->reserved && !c->loading) return c;
  }
  sound_error_log("[%d] channel all use", g.count);
  return nullptr;
}

SoundChannel* sound_load_claim(int group) {
  // Finding the channel and setting its mark happen under one lock, so two loads cannot claim the
  // same channel.
  std::lock_guard<std::recursive_mutex> lock(sound_record().lock);
  SoundChannel* c = sound_first_free(group);
  if (c) c->loading = 1;
  return c;
}

void sound_load_claim_end(SoundChannel* c) {
  std::lock_guard<std::recursive_mutex> lock(sound_record().lock);
  c->loading = 0;
}

bool sound_load_wav(SoundChannel* c, const char* name, SoundFile file,
                    const BgmLoopPoints* points) {
  // The flags are cleared before anything can fail, so any early return leaves the channel free.
  c->loaded = c->ogg = c->reserved = 0;
  c->data_offset = 0;
  WavInfo info;
  SoundSource* s = file.is_open() && wav_read_header(&file, &info)
                       ? sound_source_new(SoundSourceKind::kWav)
                       : nullptr;
  if (!s) {
    // A file that never opened gets no bad-file report here; only an opened file that fails the
    // header check is reported.
    if (file.is_open()) {
      const std::string why =
          std::string("not a RIFF WAVE file of 8- or 16-bit PCM, ") + kStaticFormats;
      sound_report_bad_file(name, why.c_str());
    }
    sound_file_close(&file);
    c->source = nullptr;
    return false;
  }
  s->file = file;
  s->format = info.format;
  s->data_offset = info.data_offset;
  s->data_bytes = info.data_bytes;
  record_name(c, name);
  // The channel keeps a 32-bit copy of the offset, clamped, while the source keeps the full value.
  c->data_offset = uint32_t(std::min<uint64_t>(info.data_offset, 0xFFFFFFFFu));
  c->read_pos = 0;
  const bool ok = sound_channel_is_music(c) ? finish_music(c, s, points)
                                            : finish_static(c, s, info.format, info.data_bytes);
  if (!ok) {
    sound_source_close(s);
    c->source = nullptr;
  }
  return ok;
}

bool sound_load_ogg(SoundChannel* c, const char* name, SoundFile file,
                    const BgmLoopPoints* points) {
  // Whether the file was open is recorded before the file is closed on the next lines, because the
  // bad-file report depends on it.
  const bool opened = file.is_open();
  OggStream* stream = ogg_stream_open(&file, name);
  sound_file_close(&file);
  if (!stream && opened) sound_report_bad_file(name, "not an Ogg Vorbis file we can decode");
  SoundSource* s = stream ? sound_source_new(SoundSourceKind::kOgg) : nullptr;
  if (!s) {
    ogg_stream_close(stream);
    sound_error_log("OrvSoundOggCreate Fail");
    return false;
  }
  s->ogg = stream;
  record_name(c, name);
  c->ogg = 1;
  // Music is streamed through finish_music; effects and voices go on below and are decoded whole
  // into a mixer buffer.
  if (sound_channel_is_music(c)) {
    c->read_pos = 0;
    if (finish_music(c, s, points)) return true;
    sound_source_close(s);
    c->ogg = 0;
    sound_error_log("OrvSoundOggCreate Fail");
    return false;
  }
  platform::WaveFormat format;
  // The decoder's output is described as 16-bit PCM. Example: 2 channels at 44100 Hz give a
  // block_align of 4 and 176400 bytes a second.
  format.channels = uint16_t(stream->info.channels);
  format.samples_per_sec = stream->info.rate;
  format.block_align = uint16_t(stream->info.channels * 2);
  format.avg_bytes_per_sec = stream->info.rate * format.block_align;
  format.bits_per_sample = 16;
  // The channel count is tested first: the 16-bit format word would wrap for a great many.
  const bool playable = stream->info.channels <= 2 && platform::wave_format_playable(format);
  if (!playable) {
    const std::string why = "an Ogg Vorbis file of " + std::to_string(stream->info.channels) +
                            " channels at " + std::to_string(stream->info.rate) +
                            " Hz; a sound effect or a voice plays " + kStaticFormats;
    sound_report_bad_file(name, why.c_str());
  }
  // finish_static runs only for a playable format, because of the short-circuit.
  if (!playable || !finish_static(c, s, format, stream->total_bytes)) {
    sound_error_log("Create 2nd buffer Fail");
    sound_source_close(s);
    c->ogg = 0;
    return false;
  }
  return true;
}

bool sound_load_verepeg(SoundChannel* c, const char* name, SoundFile file) {
  VerEpegInfo info;
  SoundSource* s = file.is_open() && verepeg_read_header(&file, &info)
                       ? sound_source_new(SoundSourceKind::kVerEpeg)
                       : nullptr;
  if (!s) {
    if (file.is_open()) sound_report_bad_file(name, "bad VerEpeg header");
    sound_file_close(&file);
    return false;
  }
  s->file = file;
  record_name(c, name);
  c->source = s;
  c->ogg = 0;
  // VerEpeg points are taken from the header as they stand, with no conversion or clamping.
  c->read_pos = c->start = info.data_start;
  c->loop_pos = info.loop;
  c->end = info.end;
  sound_source_seek(s, info.data_start);
  c->loaded = 1;
  return true;
}
