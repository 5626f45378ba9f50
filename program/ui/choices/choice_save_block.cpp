// The choice settings in save data: seven words (item graphic, three colours, hover, leave and
// decide labels). Items and sprites are not saved: a snapshot taken by select resumes at the
// select call, which builds the menu again.
#include "engine/save_block/save_block.h"
#include "ui/ui_state.h"

namespace save {

VELMORA_SAVE_BLOCK_DECLARE(choice)
namespace {

template <class IO, class S>
constexpr void sync_choice(IO& io, S& s) {
  io.u32(s.dwGraphic);
  io.u32(s.dwColorNormal);
  io.u32(s.dwColorHover);
  io.u32(s.dwColorThird);
  io.u32(s.dwHoverLabel);
  io.u32(s.dwLeaveLabel);
  io.u32(s.dwDecideLabel);
}
static_assert(codec::stored_size<engine::SelectState>([](auto& io, auto& r) {
                sync_choice(io, r);
              }) == 28);

}  // namespace

void choice_save_write(const engine::VmContext& vm, codec::ByteWriter& out) {
  sync_choice(out, select_state(vm));
}

bool choice_save_check(codec::ByteReader& in, SaveCheck& check) {
  engine::SelectState s{};
  sync_choice(in, s);
  if (!check.whole(in, "choice settings")) return false;
  // Labels are code offsets from the code base, 0 for none.
  return (!s.dwHoverLabel || check.label(s.dwHoverLabel, false, "choice hover label")) &&
         (!s.dwLeaveLabel || check.label(s.dwLeaveLabel, false, "choice leave label")) &&
         (!s.dwDecideLabel || check.label(s.dwDecideLabel, false, "choice decide label"));
}

void choice_save_read(engine::VmContext& vm, codec::ByteReader& in, const LoadMode&) {
  sync_choice(in, select_state(vm));
}

}  // namespace save
