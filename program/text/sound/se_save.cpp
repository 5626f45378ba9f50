// The sound effects' block of save data: the pending pan (4 bytes), the four SeInfo (176),
// the sixteen SeChannelOverride (192) and the sixteen SeChannel (1,024), 1,396 bytes in all.
//
// A load brings back the channels that were reserved by se_load or that loop; effects that
// played once are over by then.
#include <string>

#include "engine/command_util.h"
#include "engine/orv_api.h"
#include "engine/save_block/save_block.h"
#include "engine/vm_log.h"
#include "text/sound/se_volume.h"
#include "text/sound/sound_effects.h"
#include "text/sound/sound_load.h"
#include "text/sound/sound_state.h"

namespace save {

// Each sync function below serves writing, checking/reading and `stored_size` alike, so its field
// order is the stored order for all three. Reordering a line changes the save format. The 44 bytes
// are three u32 (12) plus a 32-byte prefix.
VELMORA_SAVE_BLOCK_DECLARE(sound_effect)
namespace {

using engine::SeChannel;
using engine::SeChannelOverride;
using engine::SeInfo;

template <class IO, class R>
constexpr void sync_info(IO& io, R& r) {
  io.u32(r.used);
  io.u32(r.enabled);
  io.u32(r.volume);
  io.bytes(r.prefix);
}
// Three u32, 12 bytes.
template <class IO, class R>
constexpr void sync_override(IO& io, R& r) {
  io.u32(r.flags);
  io.u32(r.volume);
  io.u32(r.frequency);
}
// The sound word is meaningless in stored data: written as it is, ignored when read.
template <class IO, class R>
constexpr void sync_channel(IO& io, R& r) {
  // With the 32-byte name that `stored_name` takes, 64 bytes are 16 of u32 words, 4 of pan, 32 of
  // name and 12 of reserved.
  io.u32(r.sound);
  io.u32(r.file);
  io.u32(r.flags);
  io.u32(r.type);
  io.bytes(r.reserved);
  io.i32(r.pan);
  io.bytes(r.name);
}
// These asserts fail the build if a sync function or a field size changes, instead of letting the
// change shift every later byte of the block.
static_assert(codec::stored_size<SeInfo>([](auto& io, auto& r) { sync_info(io, r); }) == 44);
static_assert(codec::stored_size<SeChannelOverride>([](auto& io, auto& r) {
                sync_override(io, r);
              }) == 12);
static_assert(codec::stored_size<SeChannel>([](auto& io, auto& r) { sync_channel(io, r); }) == 64);

// Check and read decode into this scratch copy so that no live state changes before the whole
// block has been taken in. The array lengths match the 4 and 16 entries that
// `sound_effect_save_read` indexes in `SoundState`.
struct SeBlock {
  int32_t pendingPan;
  SeInfo info[4];
  SeChannelOverride overrides[16];
  SeChannel channels[16];
};

template <class IO, class B>
constexpr void sync_block(IO& io, B& b) {
  io.i32(b.pendingPan);
  for (auto& r : b.info) sync_info(io, r);
  for (auto& r : b.overrides) sync_override(io, r);
  for (auto& r : b.channels) sync_channel(io, r);
}
constexpr size_t kSeBlockBytes = 1396;
static_assert(codec::stored_size<SeBlock>([](auto& io, auto& r) { sync_block(io, r); }) ==
              kSeBlockBytes);

using engine::kSeLoop;
using engine::kSePendingPan;
using engine::kSeReserved;
// The same override bit that `se_apply_volume` tests as 0x1.
constexpr uint32_t kOverrideVolume = 0x1;

}  // namespace

// Writes straight from `SoundState` with the same sync functions, so the bytes line up with what
// `sync_block` reads back into `SeBlock`.
void sound_effect_save_write(const engine::VmContext& vm, codec::ByteWriter& out) {
  const engine::SoundState& s = sound_state(vm);
  out.i32(s.nPendingSePan);
  for (const SeInfo& r : s.seInfo) sync_info(out, r);
  for (const SeChannelOverride& r : s.seOverrides) sync_override(out, r);
  for (const SeChannel& r : s.se) sync_channel(out, r);
}

// Of the stored fields, only each channel's type is range-checked here (0..2, the entries of
// `se_category`'s table). Everything else passes as stored.
bool sound_effect_save_check(codec::ByteReader& in, SaveCheck& check) {
  SeBlock b;
  sync_block(in, b);
  if (!check.whole(in, "sound effects")) return false;
  for (const SeChannel& ch : b.channels) {
    if (!check.range(ch.type, 0, 2, "sound effect type")) return false;
  }
  return true;
}

void sound_effect_save_read(engine::VmContext& vm, codec::ByteReader& in, const LoadMode&) {
  SeBlock b;
  sync_block(in, b);
  engine::SoundState& s = sound_state(vm);
  s.nPendingSePan = b.pendingPan;
  // Info and overrides are restored before the channel loop, because the loop reads
  // `s.seOverrides[i]` for the gain and `se_apply_volume` reads both tables.
  for (int i = 0; i < 4; ++i) s.seInfo[i] = b.info[i];
  for (int i = 0; i < 16; ++i) s.seOverrides[i] = b.overrides[i];
  for (int i = 0; i < 16; ++i) {
    SeChannel& ch = s.se[i];
    ch = b.channels[i];
    // A handle from the saving session means nothing now. Zeroing it leaves any channel that is
    // not reloaded holding no sound.
    ch.sound = 0;
    // `read` may run without `check`, so an out-of-range type is reset to 0 here.
    if (ch.type > 2) ch.type = 0;
    // Only a channel with a file that is reserved or loops is loaded. Any other channel keeps its
    // stored fields with sound 0.
    if (ch.file == 0 || !(ch.flags & (kSeReserved | kSeLoop))) continue;
    // A string-handle file keeps its name inline in `ch.name`; any other file is resolved through
    // the file operand.
    const std::string name = engine::is_string_handle(ch.file)
                                 ? engine::stored_name(ch.name)
                                 : engine::sound_file_name(vm, ch.file, nullptr);
    const SeChannelOverride& o = s.seOverrides[i];
    // For example, an override volume of 150 with the bit set gives 1.5f. Without the bit the gain
    // is 0.0f. `sound_load_file` uses the gain only for type `kSoundTypeSe1` with a gain above
    // 1.0.
    const float gain = (o.flags & kOverrideVolume) ? static_cast<float>(o.volume) / 100.0f : 0.0f;
    ch.sound = engine::sound_load(vm, name, engine::se_category(ch.type), nullptr, gain);
    if (ch.sound == 0) {
      // An effect of none (no name) was not missed.
      if (!name.empty()) engine::vm_log(engine::kLogMain, "load error : %s", name.c_str());
      continue;
    }
    // A matching prefix entry wins over the channel's override here.
    engine::se_apply_volume(s, ch.sound, name.c_str());
    // Only looping channels start playing again; a reserved-only channel is loaded but left
    // silent.
    if (ch.flags & kSeLoop) orv.OrvSoundPlayFade(ch.sound, 1, 2000);
    // The stored pan is applied only when the pending-pan flag is set.
    if (ch.flags & kSePendingPan) orv.OrvSoundSetPanChannel(ch.sound, ch.pan);
  }
}

}  // namespace save
