/*
 * Binds a voice slot to a pan source by file-name prefix, turns that source's position into a
 * platform pan, and saves or restores the 16-entry table. voice_autopan_find must run for a slot
 * first. voice_autopan_apply acts only on a bound slot (state 2) and calls the platform only when
 * the pan differs from lastPan. A position comes either from a fixed level or from the sprite of
 * the layer image the binding names.
 */
#include "text/sound/voice_autopan.h"

#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "graphics/layers/image_record.h"
#include "text/sound/sound_load.h"
#include "text/sound/sound_state.h"

namespace engine {
namespace {

template <class IO>
constexpr void sync(IO& io, AutopanEntry& e) {
  io.i32(e.value);
  io.u32(e.fixed);
  io.bytes(e.key);
}
// The static_assert ties this field list to the 40-byte stored entry.
static_assert(codec::stored_size<AutopanEntry>([](auto& io, auto& r) { sync(io, r); }) ==
              kAutopanEntryBytes);

// The position a binding stands at; false when its layer has no sprite to follow.
bool binding_position(VmContext& vm, const AutopanBinding& b, int32_t w, int32_t* x) {
  // A fixed binding's value is a level. Otherwise it is an image_table index whose sprite is
  // followed.
  if (b.fixed) {
    *x = autopan_level_x(b.value, w);
    return true;
  }
  const layers::ImageRecord* image = layers::image_record_at(vm, b.value);
  if (!image || image->hSprite == 0) return false;
  OrvSpriteInfo info{};
  if (!orv.OrvSpriteGetInfo(image->hSprite, &info)) return false;
  *x = static_cast<int32_t>(info.x) + info.cell_width / 2;
  return true;
}

}  // namespace

int32_t game_screen_width() {
  uint32_t w = 0;
  uint32_t h = 0;
  game_screen_size(&w, &h);
  return static_cast<int32_t>(w);
}

int32_t autopan_level_x(int32_t level, int32_t w) {
  // With w = 1280 the step is 64: level 10 gives 640, level -1 gives -64, level 25 gives 1344.
  const int32_t step = w / 20;
  if (level < 0) return -step;
  if (level <= 20) return step * level;
  return w + step;
}

int32_t autopan_pan_at(int32_t x, int32_t w, int32_t r) {
  if (x < 0) return -r;
  if (x > w) return r;
  if (w <= 0) return 0;
  // With w = 1280 and r = 10000: x = 640 gives 0, x = 320 gives -5000, and x = 1280 gives 10000.
  // The value is truncated toward zero.
  return static_cast<int32_t>(static_cast<float>(x) / static_cast<float>(w) *
                                  static_cast<float>(2 * r) -
                              static_cast<float>(r));
}

void voice_autopan_find(SoundState& s, int32_t slot, const std::string& name) {
  AutopanBinding& b = s.voice[slot].autopan;
  // The binding is cleared first, so an unmatched name leaves nothing from an earlier voice. The
  // first matching entry in table order wins.
  b = {};
  for (const AutopanEntry& e : s.autopan) {
    if (!name_starts_with_nocase(name, stored_name(e.key))) continue;
    b.value = e.value;
    b.fixed = e.fixed;
    b.state = 2;
    return;
  }
}

void voice_autopan_apply(VmContext& vm, SoundState& s, int32_t slot) {
  VoiceSlot& v = s.voice[slot];
  if (v.autopan.state != 2) return;
  const int32_t w = game_screen_width();
  int32_t x = 0;
  if (!binding_position(vm, v.autopan, w, &x)) return;
  const int32_t pan = autopan_pan_at(x, w, s.nAutopanRange);
  // An unchanged pan makes no platform call, so a layer that stays still costs nothing per call.
  if (pan == v.autopan.lastPan) return;
  v.autopan.lastPan = pan;
  orv.OrvSoundSetPanChannel(v.sound, pan);
}

void autopan_state_save(const SoundState& s, codec::ByteWriter& out) {
  for (const AutopanEntry& e : s.autopan) {
    AutopanEntry stored = e;
    sync(out, stored);
  }
}

bool autopan_state_restore(SoundState& s, codec::ByteReader& in) {
  // Entries are read into a local table, so bytes that end early never leave the live table half
  // replaced.
  AutopanEntry read[16] = {};
  for (AutopanEntry& e : read) sync(in, e);
  if (in.failed()) {
    for (AutopanEntry& e : s.autopan) e = {};
    return false;
  }
  for (int i = 0; i < 16; ++i) s.autopan[i] = read[i];
  return true;
}

}  // namespace engine
