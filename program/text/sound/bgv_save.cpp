// The background voices' block of save data: the eight BgvSlot records, 92 bytes each. The name
// of a string-slot file, and of File.dat entry 0 (stored as bit 28), lies in the first 32
// bytes of the 36 after the flags, which blocks written before it was kept hold as zeros.
//
// A load restarts the looping background voices with a 2000 ms fade-in; one-shot voices are
// over by then and stay silent.
#include <string>

#include "engine/command_util.h"
#include "engine/orv_api.h"
#include "engine/save_block/save_block.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "text/sound/bgv.h"
#include "text/sound/sound_load.h"
#include "text/sound/sound_state.h"
#include "text/sound/voices.h"

namespace save {

VELMORA_SAVE_BLOCK_DECLARE(bgv)
namespace {

using engine::BgvSlot;

// The sound word is meaningless in stored data: written as it is, ignored when read.
template <class IO, class R>
constexpr void sync_slot(IO& io, R& r) {
  io.u32(r.sound);
  io.u32(r.file);
  io.u32(r.flags);
  io.bytes(r.name);
  io.bytes(r.reserved);
  io.u32(r.enabled);
  io.u32(r.paused);
  io.u32(r.hasKey);
  io.bytes(r.key);
}
constexpr size_t kBgvSlotBytes = 92;
static_assert(codec::stored_size<BgvSlot>([](auto& io, auto& r) { sync_slot(io, r); }) ==
              kBgvSlotBytes);

using engine::kBgvLoop;

}  // namespace

void bgv_save_write(const engine::VmContext& vm, codec::ByteWriter& out) {
  for (const BgvSlot& slot : sound_state(vm).bgv) sync_slot(out, slot);
}

bool bgv_save_check(codec::ByteReader& in, SaveCheck& check) {
  // Every word of a slot is a flag or a file operand resolved with its own checks; the key is
  // read within its 32 bytes.
  in.skip(8 * kBgvSlotBytes);
  return check.whole(in, "background voices");
}

void bgv_save_read(engine::VmContext& vm, codec::ByteReader& in, const LoadMode&) {
  for (BgvSlot& slot : sound_state(vm).bgv) {
    sync_slot(in, slot);
    slot.sound = 0;
    if (slot.file == 0 || !(slot.flags & kBgvLoop)) continue;
    // A kept name wins; a slot stored without one names its file by the reference alone.
    const std::string name = engine::is_string_handle(slot.file) && slot.name[0]
                                 ? engine::stored_name(slot.name)
                                 : engine::sound_file_name(vm, slot.file, nullptr);
    slot.sound = engine::sound_load(vm, name, engine::kSoundTypeBgv, nullptr);
    if (slot.sound == 0) {
      // A voice of none (no name) was not missed.
      if (engine::voice_check_word(vm) && !name.empty()) {
        engine::vm_log(engine::kLogMain, "voice file read : %s", name.c_str());
      }
      continue;
    }
    orv.OrvSoundPlayFade(slot.sound, 1, 2000);
  }
}

}  // namespace save
