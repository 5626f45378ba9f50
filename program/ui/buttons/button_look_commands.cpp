// The commands on where and how a button shows: showing and hiding, position, source rectangle,
// alpha, a follower's offset, and the getters of its place and size.
#include "engine/orv_api.h"
#include "graphics/layers/display_ops.h"
#include "ui/buttons/button_command_handlers.h"

namespace ui {
namespace buttoncmd {
namespace {

void store_temp(VmContext& vm, uint32_t index, uint32_t value) {
  // An index past the temp memory is dropped silently.
  if (index < engine::kTempMemoryCells) machine(vm).tempMem[index] = value;
}

// Visibility is not changed here. A display op carrying group, number and the show flag is queued
// for later. A place with no image queues nothing and logs nothing.
uint32_t queue_view(VmContext& vm, const char* name, uint32_t id, uint32_t show) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  if (!soft_ok(name, group, no)) return 1;
  if (!image_of(vm, group, no)) return 1;
  engine::DisplayOp op{};
  op.dwId = id;
  op.args[0] = group;
  op.args[1] = no;
  op.args[2] = show;
  engine::display_op_push(vm, op);
  vm_log(kLogHistory, "%s  %d, %d", name, as_int(group), as_int(no));
  return 1;
}

// A TempMemory index given to a getter: -1 stores nothing; anything else outside the memory
// is refused with a log line.
bool var_ok(const char* name, uint32_t var) {
  if (as_int(var) == -1) return false;
  if (var < engine::kTempMemoryCells) return true;
  vm_log(kLogMain, "%s : var %d outside 0-%d", name, as_int(var),
         as_int(engine::kTempMemoryCells - 1));
  return false;
}

// The member pointer picks the axis. The result adds base position and offset, frame action and
// anim positions, and the action-set and anim-set positions.
int32_t summed(const ImageRecord& r, int32_t layers::Vec3i::*axis) {
  return r.base.pos.*axis + r.base.posOfs.*axis + r.frame.actionPos.*axis + r.frame.animPos.*axis +
         r.actionSet.pos.*axis + r.animSet.pos.*axis;
}

}  // namespace

// Hide and show differ only in the op id and the show flag.
uint32_t cmd_btn_hide(VmContext& vm) {
  return queue_view(vm, "btn_hide", 0x80004, 0);
}

uint32_t cmd_btn_show(VmContext& vm) {
  return queue_view(vm, "btn_show", 0x80005, 1);
}

uint32_t cmd_btn_set_pos(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  // Both coordinates are popped before the check, so a refused call still consumes its arguments.
  const int32_t x = as_int(vm_pop(vm)), y = as_int(vm_pop(vm));
  if (!soft_ok("btn_set_pos", group, no)) return 1;
  if (ImageRecord* image = image_of(vm, group, no)) {
    image->base.pos.x = x;
    image->base.pos.y = y;
    image->base.fPos.x = static_cast<float>(x);
    // The integer and float positions are written together so they agree.
    image->base.fPos.y = static_cast<float>(y);
  }
  vm_log(kLogHistory, "btn_set_pos  %d, %d, %d, %d", as_int(group), as_int(no), x, y);
  return 1;
}

uint32_t cmd_btn_set_rect(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  const int32_t w = as_int(vm_pop(vm)), h = as_int(vm_pop(vm));
  const int32_t ox = as_int(vm_pop(vm)), oy = as_int(vm_pop(vm));
  if (!soft_ok("btn_set_rect", group, no)) return 1;
  const OrvHandle s = sprite_of(vm, group, no);
  if (!s) {
    vm_log(kLogMain, "NG btn_set_rect %d, %d, %d, %d, %d, %d", as_int(group), as_int(no), w, h, ox,
           oy);
    return 1;
  }
  // The source rectangle starts at 0,0 with size w by h. ox and oy go to the offset rectangle.
  const OrvRect rect{0, 0, w, h};
  orv.OrvSpriteSetRect(s, &rect);
  orv.OrvSpriteSetOffsetRect(s, ox, oy);
  return 1;
}

uint32_t cmd_btn_get_pos(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), xv = vm_pop(vm), yv = vm_pop(vm);
  if (!soft_ok("btn_get_pos", group, no)) return 1;
  const ImageRecord* image = image_of(vm, group, no);
  if (!image) return 1;
  if (var_ok("btn_get_pos", xv)) {
    // Unlike btn_set_pos, which writes only base.pos, the stored value is the summed position. For
    // example, xv=-1 and yv=5 stores only y, in cell 5.
    store_temp(vm, xv, static_cast<uint32_t>(summed(*image, &layers::Vec3i::x)));
  }
  if (var_ok("btn_get_pos", yv)) {
    store_temp(vm, yv, static_cast<uint32_t>(summed(*image, &layers::Vec3i::y)));
  }
  return 1;
}

uint32_t cmd_btn_set_alpha(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), alpha = vm_pop(vm);
  if (!soft_ok("btn_set_alpha", group, no)) return 1;
  if (ImageRecord* image = image_of(vm, group, no)) {
    // Only the low 8 bits of alpha are used, so 0x180 stores 0x80 in the top byte. The RGB bits
    // are kept and the alpha offset is cleared.
    image->base.dwColor = (image->base.dwColor & 0x00FFFFFFu) | ((alpha & 0xFF) << 24);
    image->base.colorOfs.a = 0;
  }
  return 1;
}

uint32_t cmd_btn_get_alpha(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  // A strict check failure returns 0 with no result set. A missing image gives 0xFFFFFFFF.
  if (!strict_ok(group, no)) return 0;
  const ImageRecord* image = image_of(vm, group, no);
  vm_set_result(vm, image ? image->base.dwColor >> 24 : 0xFFFFFFFFu);
  return 1;
}

// Six words from a first TempMemory index. Any first index outside 0-120 is refused: a negative
// one would write below the memory.
uint32_t cmd_btn_get_info(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), first = vm_pop(vm);
  if (!soft_ok("btn_get_info", group, no)) return 1;
  const ImageRecord* image = image_of(vm, group, no);
  if (as_int(first) < 0 || as_int(first) > 120 || !image) {
    vm_set_result(vm, 0);
    return 1;
  }
  OrvSpriteInfo si{};
  orv.OrvSpriteGetInfo(image->hSprite, &si);
  // Position comes from base.pos alone, without offsets. Cell size and full size come from the
  // sprite.
  const int32_t words[6] = {image->base.pos.x, image->base.pos.y, si.cell_width,
                            si.cell_height,    si.width,          si.height};
  for (uint32_t i = 0; i < 6; ++i) store_temp(vm, first + i, static_cast<uint32_t>(words[i]));
  vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_btn_set_child(VmContext& vm) {
  const uint32_t group = vm_pop(vm), parent = vm_pop(vm), child = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm)), y = as_int(vm_pop(vm));
  // Parent -1 is allowed and means detach.
  if (!group_ok(group) || !number_ok(child) || (!number_ok(parent) && as_int(parent) != -1)) {
    vm_log(kLogMain, "btn_set_child  ArgumentOutOfRange Error: grp=%d parent=%d child=%d",
           as_int(group), as_int(parent), as_int(child));
    return 1;
  }
  // The follow table holds one slot per button, indexed group times kButtonsPerGroup plus child.
  engine::ButtonFollow& f = button_follow_table(vm)[group * engine::kButtonsPerGroup + child];
  if (as_int(parent) == -1) {
    f = engine::ButtonFollow{};
    return 1;
  }
  ImageRecord* image = image_of(vm, group, child);
  // The offset goes into posOfs, not pos, so btn_get_pos includes it. A child without an image
  // gets a follow entry with a null image and no offset.
  f = engine::ButtonFollow{image, layers::make_plane_image_no(group, parent)};
  if (image) {
    image->base.posOfs.x = x;
    image->base.posOfs.y = y;
    image->base.fPosOfs.x = static_cast<float>(x);
    image->base.fPosOfs.y = static_cast<float>(y);
  }
  return 1;
}

}  // namespace buttoncmd
}  // namespace ui
