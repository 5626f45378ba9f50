// The commands on how a button reacts and what it carries: switching on and off, its cell row,
// a click from the script, links, tips values, the group's toggle, and the status bits of why it
// does not react.
#include "engine/orv_api.h"
#include "graphics/layers/display_ops.h"
#include "ui/buttons/button_command_handlers.h"

namespace ui {
namespace buttoncmd {
namespace {

// Switches the platform button and mirrors the state in kButtonDisabled, which the click, hover
// and status code read; entries without an image are skipped.
void enable_one(VmContext& vm, ButtonGroup& g, uint32_t no, uint32_t on) {
  ButtonEntry& e = g.entries[no];
  if (!e.lpImage) return;
  orv.OrvButtonCtrl(g.hGroup, e.lpImage->hSprite, as_int(on));
  if (on) {
    e.dwFlags &= ~engine::kButtonDisabled;
  } else {
    e.dwFlags |= engine::kButtonDisabled;
  }
  (void)vm;
}

}  // namespace

// The toggle value is kept per group, not per button; the row change is queued as display op
// 0x8000d, which button_display_op commits as cell row 3 × value.
uint32_t cmd_btn_set_toggle(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), value = vm_pop(vm);
  if (!soft_ok("btn_set_toggle", group, no)) return 1;
  if (!image_of(vm, group, no)) return 1;
  group_of(vm, group).dwToggle = value;
  engine::DisplayOp op{};
  op.dwId = 0x8000d;
  op.args[0] = group;
  op.args[1] = no;
  op.args[2] = value;
  engine::display_op_push(vm, op);
  return 1;
}

uint32_t cmd_btn_enable(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), on = vm_pop(vm);
  // A number of -1 means every button of the group; other numbers must pass number_ok, and the log
  // says whether the group or the number was out of range.
  const bool all = as_int(no) == -1;
  if (!group_ok(group) || (!all && !number_ok(no))) {
    vm_log(kLogMain, "btn_enable  %d, %d, %d %s", as_int(group), as_int(no), as_int(on),
           group_ok(group) ? "over NO" : "over ID");
    return 1;
  }
  ButtonGroup& g = group_of(vm, group);
  if (all) {
    for (uint32_t i = 0; i < engine::kButtonsPerGroup; ++i) enable_one(vm, g, i, on);
  } else {
    enable_one(vm, g, no, on);
  }
  vm_log(kLogHistory, "btn_enable  %d, %d, %d", as_int(group), as_int(no), as_int(on));
  return 1;
}

uint32_t cmd_btn_set_hit(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!soft_ok("btn_set_hit", group, no)) return 1;
  // Hands the button's sprite to the platform as the group's reaction; a button without an image
  // only logs.
  if (const OrvHandle s = sprite_of(vm, group, no)) {
    orv.OrvButtonSetReaction(group_of(vm, group).hGroup, s);
  }
  vm_log(kLogHistory, "btn_set_hit  %d, %d", as_int(group), as_int(no));
  return 1;
}

uint32_t cmd_btn_link(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), other = vm_pop(vm);
  // Unlike the commands checked with soft_ok, a bad group or number returns 0 here.
  if (!strict_ok(group, no)) return 0;
  if (!number_ok(other)) {
    vm_log(kLogMain, "btn count over error : %d", as_int(other));
    return 0;
  }
  // The link is made both ways: linking 3 with 5 sets 3 to 5 and 5 to 3, while buttons they were
  // linked to before keep their old links.
  entry_of(vm, group, no).dwLink = other;
  entry_of(vm, group, other).dwLink = no;
  return 1;
}

uint32_t cmd_btn_set_state(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), on = vm_pop(vm), frame = vm_pop(vm);
  if (!soft_ok("btn_set_state", group, no)) return 1;
  btn_ctrl_set_pos(vm, as_int(group), as_int(no), as_int(on), as_int(frame));
  return 1;
}

uint32_t cmd_btn_get_link(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!strict_ok(group, no)) return 0;
  vm_set_result(vm, entry_of(vm, group, no).dwLink);
  return 1;
}

uint32_t cmd_btn_set_tips(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), value = vm_pop(vm);
  if (!strict_ok(group, no)) return 0;
  entry_of(vm, group, no).dwTips = value;
  return 1;
}

uint32_t cmd_btn_get_tips(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!strict_ok(group, no)) return 0;
  vm_set_result(vm, entry_of(vm, group, no).dwTips);
  return 1;
}

uint32_t cmd_btn_on_check(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!strict_ok(group, no)) return 0;
  uint32_t result = 0;
  if (image_of(vm, group, no)) {
    OrvButtonReaction out{};
    // The answer is 1 when the platform reports a decided sprite for the whole group; it is not
    // compared with this button's sprite. A button without an image gives 0.
    result = orv.OrvButtonGetReaction(group_of(vm, group).hGroup, &out) ? 1 : 0;
  }
  vm_set_result(vm, result);
  return 1;
}

uint32_t cmd_btn_get_toggle(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!strict_ok(group, no)) return 0;
  // Returns the group's shared toggle value, or 0 when this button has no image.
  vm_set_result(vm, image_of(vm, group, no) ? group_of(vm, group).dwToggle : 0);
  return 1;
}

uint32_t cmd_btn_get_status(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  // A bad group or number gives all ones rather than a set of bits.
  if (!group_ok(group) || !number_ok(no)) {
    vm_log(kLogMain, "btn_get_status  %d, %d, %d %s", as_int(group), as_int(no), -1,
           group_ok(group) ? "over NO" : "over group");
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  const ButtonGroup& g = group_of(vm, group);
  const ButtonEntry& e = g.entries[no];
  // Each bit is one reason the button would not react: 1 pause running, 2 group not set up, 4
  // group locked, 8 disabled, 16 no image, 32 sprite not shown, 64 switched off on the platform. A
  // locked group with a hidden, disabled button gives 4 | 8 | 32 = 44.
  uint32_t bits = 0;
  if (button_system(vm).dwInvalidTime) bits |= 1;
  if (!g.bInit) bits |= 2;
  if (g.bLocked) bits |= 4;
  if (e.dwFlags & engine::kButtonDisabled) bits |= 8;
  if (!e.lpImage) {
    bits |= 16;
  } else {
    if (!orv.OrvSpriteViewIs(e.lpImage->hSprite)) bits |= 32;
    if (!orv.OrvButtonGetCtrl(g.hGroup, e.lpImage->hSprite)) bits |= 64;
  }
  vm_log(kLogHistory, "btn_get_status [%d]  %d, %d", as_int(bits), as_int(group), as_int(no));
  vm_set_result(vm, bits);
  return 1;
}

}  // namespace buttoncmd
}  // namespace ui
