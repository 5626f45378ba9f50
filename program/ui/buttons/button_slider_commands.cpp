// The slider commands: a button whose knob follows the mouse along one axis while the left button
// is held.
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "ui/buttons/button_command_handlers.h"

namespace ui {
namespace buttoncmd {
namespace {

constexpr uint32_t kLeftButton = 0x800000;

}  // namespace

// The knob offset of a slider at the mouse, clamped to 0..range.
uint32_t cmd_btn_slide_get(VmContext& vm) {
  // Arguments come off the stack as group, number, range, axis and step, in that order.
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  const int32_t range = as_int(vm_pop(vm)), axis = as_int(vm_pop(vm)), step = as_int(vm_pop(vm));
  if (!soft_ok("btn_slide_get", group, no)) return 1;
  ImageRecord* image = image_of(vm, group, no);
  // Only axis 0 (x) and 1 (y) are accepted; a missing image or any other axis returns without
  // setting a result.
  if (!image || (axis != 0 && axis != 1)) return 1;
  OrvSpriteInfo si{};
  orv.OrvSpriteGetInfo(image->hSprite, &si);
  const bool x_axis = axis == 0;
  const int32_t mouse = x_axis ? orv.OrvInputGetMouseX() : orv.OrvInputGetMouseY();
  int32_t& offset = x_axis ? image->base.posOfs.x : image->base.posOfs.y;
  float& foffset = x_axis ? image->base.fPosOfs.x : image->base.fPosOfs.y;
  // A mouse position of -1 leaves the knob where it is and reports its current offset.
  if (mouse == -1) {
    vm_set_result(vm, static_cast<uint32_t>(offset));
    return 1;
  }
  const int32_t cell = x_axis ? si.cell_width : si.cell_height;
  const int32_t base = x_axis ? image->base.pos.x : image->base.pos.y;
  // The knob's centre follows the mouse: mouse 250, cell width 20 and base 100 give 250 - 10 - 100
  // = 140, clamped to 120 when range is 120; a mouse left of the base gives 0.
  int32_t value = mouse - cell / 2 - base;
  if (value > range) value = range;
  if (value < 0) value = 0;
  offset = value;
  foffset = static_cast<float>(value);
  vm_set_result(vm, static_cast<uint32_t>(value));
  // On the y axis with a non-zero step, the stored offset (not the reported result) gets value %
  // (full / 100) added: for range 200, value 51 is stored as 52, while any range up to 199 divides
  // by 1 and adds nothing.
  if (!x_axis && step != 0) {
    const int32_t full = range > 100 ? range : 100;
    if (value != full) {
      offset += value % (full / 100);
      foffset = static_cast<float>(offset);
    }
  }
  return 1;
}

uint32_t cmd_btn_slide_set(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  const int32_t range = as_int(vm_pop(vm)), axis = as_int(vm_pop(vm));
  const int32_t percent = as_int(vm_pop(vm));
  if (!soft_ok("btn_slide_set", group, no)) return 1;
  ImageRecord* image = image_of(vm, group, no);
  if (!image) return 1;
  // The 64-bit product keeps percent × range from overflowing; the float keeps the fraction, so
  // percent 50 of range 15 gives 7 and 7.5. Any axis other than 0 moves y.
  const int64_t value = int64_t{percent} * range / 100;
  const float fvalue = static_cast<float>(percent) * static_cast<float>(range) / 100.0f;
  if (axis == 0) {
    image->base.posOfs.x = static_cast<int32_t>(value);
    image->base.fPosOfs.x = fvalue;
  } else {
    image->base.posOfs.y = static_cast<int32_t>(value);
    image->base.fPosOfs.y = fvalue;
  }
  return 1;
}

uint32_t cmd_btn_slide_begin(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!soft_ok("btn_slide_begin", group, no)) return 1;
  const bool held = engine::orv_input_key_on() & kLeftButton;
  const bool released = engine::orv_input_key_pull() & kLeftButton;
  // The slide counts as already ended when the left button is up or was released this frame, so a
  // following btn_slide_end finishes at once.
  group_of(vm, group).bSlideEnded = (!held || released) ? 1 : 0;
  return 1;
}

uint32_t cmd_btn_slide_end(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!soft_ok("btn_slide_end", group, no)) return 1;
  ButtonGroup& g = group_of(vm, group);
  // Until the release arrives, or begin marked the slide ended, the result is 0 and the runner's
  // yield flag is set; after that the flag is kept set and the result is all ones.
  if (!(engine::orv_input_key_pull() & kLeftButton) && !g.bSlideEnded) {
    vm_set_result(vm, 0);
    machine(vm).runner.bYield = 1;
    return 1;
  }
  g.bSlideEnded = 1;
  vm_set_result(vm, 0xFFFFFFFFu);
  return 1;
}

}  // namespace buttoncmd
}  // namespace ui
