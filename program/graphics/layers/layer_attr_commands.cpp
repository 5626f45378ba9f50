// The layer attribute and query commands (layer_attr_command_list.h).
#include <cstring>

#include "engine/formats/startup_info.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/layer_args.h"
#include "graphics/layers/layer_attr_command_list.h"
#include "graphics/layers/layer_commands.h"
#include "graphics/layers/layer_filters.h"
#include "graphics/layers/layer_layout.h"
#include "graphics/layers/layer_slots.h"
#include "graphics/layers/layer_state.h"

namespace layers {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::LayerSlot;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;
using engine::VmContext;

// Slot flag set by sp_lock and cleared by sp_unlock.
constexpr uint32_t kLayerLocked = 0x1000000;
// A duration of -1 from the script, i.e. an endless shake.
constexpr uint32_t kEndless = 0xFFFFFFFFu;

// Keeps the integer and float positions in step. The offsets, deltas and sets are left alone.
void set_pos(ImageRecord& image, int32_t x, int32_t y, int32_t z) {
  image.base.pos = {x, y, z};
  image.base.fPos = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The startup setting chooses which grid layout_x reads the script's x code against.
LayoutGrid layout_grid() {
  return engine::startup_settings().bLayoutGrid ? LayoutGrid::kTwentyColumns
                                                : LayoutGrid::kEightColumns;
}

// ---- setters ----

uint32_t cmd_sp_set_pos(VmContext& vm) {
  // Both arguments are popped before the range test, so a refused call still takes its whole
  // argument list off the stack.
  const uint32_t layer = vm_pop(vm);
  const int32_t code = as_int(vm_pop(vm));
  if (!layer_in_range(layer)) return 0;
  if (ImageRecord* image = layer_image(vm, layer)) {
    OrvSpriteInfo si{};
    orv.OrvSpriteGetInfo(image->hSprite, &si);
    const ScreenSize sc = screen_size();
    const LayoutGrid grid = layout_grid();
    // Only x and y are placed from the sprite's size and the screen size; z and the offsets keep
    // their values.
    image->base.pos.x = layout_x(grid, code, sc.w, si.width);
    image->base.pos.y = layout_y(2, sc.h, si.height);
    image->base.fPos.x = layout_x_float(grid, code, sc.w, si.width);
    image->base.fPos.y = layout_y_float(2, sc.h, si.height);
  }
  // Logged and successful even when the layer holds no image.
  vm_log(kLogHistory, "sp_set_pos %d, %d", as_int(layer), code);
  return 1;
}

uint32_t cmd_sp_set_pos_ex(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm));
  const int32_t y = as_int(vm_pop(vm));
  const int32_t z = as_int(vm_pop(vm));
  // A bad layer returns 0 without the history log.
  if (!layer_in_range(layer)) return 0;
  if (ImageRecord* image = layer_image(vm, layer)) set_pos(*image, x, y, z);
  vm_log(kLogHistory, "sp_set_pos_ex %d, %d, %d, %d", as_int(layer), x, y, z);
  return 1;
}

uint32_t cmd_sp_set_pos_move(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const int32_t dx = as_int(vm_pop(vm));
  const int32_t dy = as_int(vm_pop(vm));
  const int32_t dz = as_int(vm_pop(vm));
  // An unknown image number changes nothing, but the move is still logged and returns 1.
  if (ImageRecord* image = image_by_number(vm, number)) {
    image->base.pos.x += dx;
    image->base.pos.y += dy;
    image->base.pos.z += dz;
    image->base.fPos.x += static_cast<float>(dx);
    image->base.fPos.y += static_cast<float>(dy);
    image->base.fPos.z += static_cast<float>(dz);
  }
  vm_log(kLogHistory, "sp_set_pos_move  %d, %d, %d, %d", as_int(number), dx, dy, dz);
  return 1;
}

uint32_t cmd_sp_set_child_pos(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm));
  const int32_t y = as_int(vm_pop(vm));
  ImageRecord* image = image_by_number(vm, number);
  // Unlike most setters, an unknown image returns 0 and writes no history log.
  if (!image) return 0;
  // Only the offset from the parent changes; z keeps its offset.
  image->base.posOfs.x = x;
  image->base.posOfs.y = y;
  image->base.fPosOfs.x = static_cast<float>(x);
  image->base.fPosOfs.y = static_cast<float>(y);
  return 1;
}

uint32_t cmd_sp_set_scale(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const int32_t percent = as_int(vm_pop(vm));
  if (ImageRecord* image = image_by_number(vm, number)) {
    // The percent becomes a factor on both axes, e.g. 150 gives 1.5. Clearing scaleOfs drops any
    // child scale offset stored by sp_set_child.
    const float s = static_cast<float>(percent) / 100.0f;
    image->base.scale = {s, s};
    image->base.scaleOfs = {0.0f, 0.0f};
  }
  vm_log(kLogHistory, "sp_set_scale  %d, %d", as_int(number), percent);
  return 1;
}

uint32_t cmd_sp_set_rotate(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm));
  const int32_t y = as_int(vm_pop(vm));
  const int32_t z = as_int(vm_pop(vm));
  if (ImageRecord* image = image_by_number(vm, number)) {
    image->base.rot = {x, y, z};
    image->base.fRot = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    // Clearing both rotation offsets makes the new angles absolute, even for a linked child.
    image->base.rotOfs = {0, 0, 0};
    image->base.fRotOfs = {0.0f, 0.0f, 0.0f};
  }
  vm_log(kLogHistory, "sp_set_rotate  %d, %d, %d, %d", as_int(number), x, y, z);
  return 1;
}

uint32_t cmd_sp_set_color(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const uint32_t colour = vm_pop(vm);
  if (ImageRecord* image = image_by_number(vm, number)) {
    // Keeps the alpha byte of the current colour and ORs in the script's colour.
    image->base.dwColor = (image->base.dwColor & 0xFF000000u) | colour;
    image->base.colorOfs.a = 0;
  }
  vm_log(kLogHistory, "sp_set_color  %d, 0x%08X", as_int(number), colour);
  return 1;
}

uint32_t cmd_sp_set_alpha(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const uint32_t alpha = vm_pop(vm);
  if (ImageRecord* image = image_by_number(vm, number)) {
    // Only the low byte of alpha is used, e.g. 0x1FF stores 0xFF. Clearing the alpha offset makes
    // the base alpha the effective one, apart from frame and set deltas.
    image->base.dwColor = (image->base.dwColor & 0x00FFFFFFu) | (alpha & 0xFF) << 24;
    image->base.colorOfs.a = 0;
  }
  // Numbers from 4096 up are logged in hex.
  vm_log(kLogHistory, number >= 4096 ? "sp_set_alpha  0x%x, %d" : "sp_set_alpha  %d, %d",
         as_int(number), as_int(alpha));
  return 1;
}

uint32_t cmd_sp_set_rect(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  RectI r;
  r.left = as_int(vm_pop(vm));
  r.top = as_int(vm_pop(vm));
  r.right = as_int(vm_pop(vm));
  r.bottom = as_int(vm_pop(vm));
  if (!layer_in_range(layer)) return 0;
  if (ImageRecord* image = layer_image(vm, layer)) {
    image->base.rect = r;
    // bRect turns on the rectangle push in image_apply_transform and the rectangle fold in
    // image_commit_action_deltas.
    image->base.bRect = 1;
  }
  vm_log(kLogHistory, "sp_set_rect  %d, %d, %d, %d, %d", as_int(layer), r.left, r.top, r.right,
         r.bottom);
  return 1;
}

uint32_t cmd_sp_set_rect_pos(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t column = as_int(vm_pop(vm));
  const int32_t row = as_int(vm_pop(vm));
  if (!layer_in_range(layer)) return 0;
  if (ImageRecord* image = layer_image(vm, layer)) {
    image->base.bRect = 1;
    // The sprite works out the cell's rectangle. Reading it back into base.rect keeps the
    // per-frame rectangle push showing that cell.
    orv.OrvSpriteRectSetPos(image->hSprite, column, row);
    OrvRect rect{};
    orv.OrvSpriteGetRect(image->hSprite, &rect);
    image->base.rect = {rect.left, rect.top, rect.right, rect.bottom};
  }
  vm_log(kLogHistory, "sp_set_rect_pos %d, %d, %d", as_int(layer), column, row);
  return 1;
}

uint32_t cmd_sp_set_center(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const int32_t cx = as_int(vm_pop(vm));
  const int32_t cy = as_int(vm_pop(vm));
  // The centre goes straight to the sprite and is not kept in the record. An image with no sprite
  // yet gets nothing.
  if (const ImageRecord* image = image_by_number(vm, number); image && image->hSprite) {
    orv.OrvSpriteSetCenterOffset(image->hSprite, cx, cy);
  }
  vm_log(kLogHistory, "sp_set_center  %d, %d, %d", as_int(number), cx, cy);
  return 1;
}

uint32_t cmd_sp_set_render_mode(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t mode = as_int(vm_pop(vm));
  if (!layer_in_range(layer)) return 0;
  // The sprite receives the script mode plus one, e.g. mode 0 is sent as 1.
  if (const uint32_t sprite = layer_sprite(vm, layer)) orv.OrvSpriteSetRenderMode(sprite, mode + 1);
  return 1;
}

uint32_t cmd_set_filter(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  int32_t index = as_int(vm_pop(vm));
  // Layer 0xFFFFFFFF means every layer and skips the range test.
  if (layer != 0xFFFFFFFFu && !layer_in_range(layer)) return 0;
  // An index outside the table falls back to 0, e.g. 14 or -2 both act as index 0.
  if (index < 0 || index >= static_cast<int32_t>(kFilterCount)) index = 0;
  const int32_t option = filter_option(index);
  // While skipping, only the sprite call is left out; the slot flags are still recorded.
  const bool skipping = skipping_scene(vm);
  auto apply = [&](LayerSlot& slot) {
    if (!skipping && slot.lpImage) orv.OrvSpriteSetOption(slot.lpImage->hSprite, option);
    // Option 0 forgets every flag of the layer; a background load still pending keeps its
    // mark, so that a release goes on waiting for it.
    if (option == 0) {
      slot.dwFlags &= kLayerAsyncLoad;
    } else {
      // Each filter keeps its own bit, e.g. index 3 sets 0x8. Earlier bits stay until an option of
      // 0 clears them.
      slot.dwFlags |= 1u << index;
    }
  };
  // The all-layers path visits only slots with an image. A single layer gets its flags written
  // even when empty.
  if (layer == 0xFFFFFFFFu) {
    for (LayerSlot& slot : layer_slots(vm)) {
      if (slot.lpImage) apply(slot);
    }
  } else {
    apply(layer_slots(vm)[layer]);
  }
  vm_log(kLogHistory, "set_filter  %d, %d", as_int(layer), index);
  return 1;
}

uint32_t cmd_sp_set_shake(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t mode = as_int(vm_pop(vm));
  const int32_t amplitude = as_int(vm_pop(vm));
  const uint32_t duration = vm_pop(vm);
  if (!layer_in_range(layer)) return 0;
  LayerSlot& slot = layer_slots(vm)[layer];
  // An empty layer is accepted without the history log.
  if (!slot.lpImage) return 1;
  vm_log(kLogHistory, "sp_set_shake %d, %d, %d, %d", as_int(layer), mode, amplitude,
         as_int(duration));
  // Duration 0 stops the shake and removes the current displacement at once.
  if (duration == 0) {
    slot.nShakeMode = slot.nShakeAmplitude = 0;
    slot.dwShakeLength = slot.dwShakeStart = 0;
    slot.dwFlags &= ~kLayerShake;
    slot.lpImage->frame.shakeX = slot.lpImage->frame.shakeY = 0;
    return 1;
  }
  // A finite shake is dropped while effects are off or any skip state is set. An endless one
  // always starts. A missing OrvEffectEnableIs counts as effects on.
  if (duration != kEndless) {
    const bool effects_on = !orv.OrvEffectEnableIs || orv.OrvEffectEnableIs();
    if (!effects_on || engine::get_skip_state(vm)) return 1;
  }
  slot.nShakeMode = mode;
  // An amplitude of 0 becomes 1.
  slot.nShakeAmplitude = amplitude ? amplitude : 1;
  slot.dwShakeLength = duration;
  // The start time is taken from OrvtimeGetTime.
  slot.dwShakeStart = orv.OrvtimeGetTime();
  slot.dwFlags |= kLayerShake;
  return 1;
}

// Stores a channel as its distance below 255, e.g. 0x80 gives 128 − 255 = −127.
int16_t channel_minus_255(uint32_t colour, int shift) {
  return static_cast<int16_t>(static_cast<int32_t>((colour >> shift) & 0xFF) - 255);
}

uint32_t cmd_sp_set_child(VmContext& vm) {
  const uint32_t parent = vm_pop(vm);
  const uint32_t child = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm));
  const int32_t y = as_int(vm_pop(vm));
  const uint32_t entry = vm_pop(vm);
  if (!layer_in_range(parent)) return 0;
  // Child 0xFFFFFFFF unlinks the entry and skips the range test.
  if (child != 0xFFFFFFFFu && !layer_in_range(child)) return 0;
  // Eight entries: a number outside them would write past the layer's records.
  if (!number_in_range(entry, 8)) return 0;
  LayerSlot& p = layer_slots(vm)[parent];
  vm_log(kLogHistory, "sp_set_child %d, %d, %d, %d, %d", as_int(parent), as_int(child), x, y,
         as_int(entry));
  // With no image on the parent, the call is logged and accepted but nothing is stored.
  if (!p.lpImage) return 1;
  // Word 0 of an entry holds its flags and word 1 holds the child layer.
  uint32_t* words = p.graphChild[entry];
  if (child == 0xFFFFFFFFu) {
    words[0] = 0;
    words[1] = 0xFFFFFFFFu;
    bool any = false;
    for (const auto& e : p.graphChild) any = any || e[0] != 0;
    // The parent loses kLayerChildren only once no entry has a nonzero word 0.
    if (!any) p.dwFlags &= ~kLayerChildren;
    return 1;
  }
  // The offsets are taken against the parent's base. If image_follow_transform then copies the
  // parent's sums into the child's base, the child keeps its own look. For example, child scale
  // 0.5 under parent scale 2.0 stores 0.5·2 − 2 = −1, and 2 − 1 = 1 is again 0.5 × 2.
  if (ImageRecord* c = layer_slots(vm)[child].lpImage) {
    const BaseTransform& pb = p.lpImage->base;
    BaseTransform& cb = c->base;
    cb.scaleOfs.x = cb.scale.x * pb.scale.x - pb.scale.x;
    cb.scaleOfs.y = cb.scale.y * pb.scale.y - pb.scale.y;
    cb.rotOfs = {cb.rot.x - pb.rot.x, cb.rot.y - pb.rot.y, cb.rot.z - pb.rot.z};
    cb.fRotOfs = {cb.fRot.x - pb.fRot.x, cb.fRot.y - pb.fRot.y, cb.fRot.z - pb.fRot.z};
    // Combined with the parent's colour as the child's base, this gives parent + child − 255 per
    // channel. For example, parent alpha 255 and child alpha 0x80 stay at 128.
    cb.colorOfs = {channel_minus_255(cb.dwColor, 24), channel_minus_255(cb.dwColor, 16),
                   channel_minus_255(cb.dwColor, 8), channel_minus_255(cb.dwColor, 0)};
    cb.posOfs.x = x;
    cb.posOfs.y = y;
    cb.fPosOfs.x = static_cast<float>(x);
    cb.fPosOfs.y = static_cast<float>(y);
  }
  // The link is recorded even when the child layer holds no image; only the offsets then stay
  // unset.
  words[0] |= kChildLink;
  words[1] = child;
  p.dwFlags |= kLayerChildren;
  return 1;
}

uint32_t cmd_set_priority(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const int32_t n = as_int(vm_pop(vm));
  // Sign-extends the stored base into 64 bits so the step arithmetic cannot overflow.
  const int64_t base = static_cast<int32_t>(m.run.dwSpritePriorityBase);
  vm_log(kLogHistory, "set_priority %d", n);
  // Refused when 5000 − base + 134·n is negative. For example, base 5000 and n = −1 give −134,
  // which is refused, while base 0 and n = 1 give 5134, which passes.
  if (5000 - base + 134 * int64_t{n} < 0) {
    vm_log(kLogMain,
           "set_priority\x82\xC5\x88\xEA\x94\xD4\x8E\xE8\x91\x4F\x82\xC9\x90\xDD\x92\xE8\x82\xB3"
           "\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7");
    return 0;
  }
  // Each step moves the base by 134, e.g. base 0 and n = 1 store 134.
  m.run.dwSpritePriorityBase = static_cast<uint32_t>(base + 134 * int64_t{n});
  return 1;
}

uint32_t cmd_set_aspect_position_type(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const uint32_t type = vm_pop(vm);
  // The number is decoded directly, so a null record is still accepted and only the type is
  // checked.
  const int32_t index = decode_image_no(number);
  ImageRecord* image = image_record_at(vm, index);
  // The platform knows the types 0-4 only.
  if (type > 4) {
    vm_log(kLogMain, "set_aspect_position_type : type %d is outside 0-4", as_int(type));
  } else if (image) {
    image->base.dwAspectType = type;
  }
  // Logs the decoded index rather than the script's number.
  vm_log(kLogHistory, "set_aspect_position_type %d, %d", index, as_int(type));
  return 1;
}

uint32_t lock_or_unlock(VmContext& vm, bool lock) {
  const uint32_t layer = vm_pop(vm);
  if (!layer_in_range(layer)) return 0;
  LayerSlot& slot = layer_slots(vm)[layer];
  // Layers without an image keep their flag unchanged and are not logged.
  if (slot.lpImage) {
    if (lock) {
      slot.dwFlags |= kLayerLocked;
    } else {
      slot.dwFlags &= ~kLayerLocked;
    }
    vm_log(kLogHistory, lock ? "sp_lock %d" : "sp_unlock %d", as_int(layer));
  }
  return 1;
}
uint32_t cmd_sp_lock(VmContext& vm) {
  return lock_or_unlock(vm, true);
}
uint32_t cmd_sp_unlock(VmContext& vm) {
  return lock_or_unlock(vm, false);
}

uint32_t cmd_sp_set_user_value(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t value = as_int(vm_pop(vm));
  if (!layer_in_range(layer)) return 0;
  // Stored even when the layer holds no image.
  layer_slots(vm)[layer].nUserValue = value;
  return 1;
}

// ---- getters ----

// The record of an image number for a getter: null after "not image : NAME %d".
const ImageRecord* getter_image(VmContext& vm, uint32_t number, const char* name) {
  // On failure the result is already -1, so callers simply return 1.
  const ImageRecord* image = image_by_number(vm, number);
  if (!image) {
    vm_log(kLogMain, "not image : %s %d", name, as_int(number));
    vm_set_result(vm, 0xFFFFFFFFu);
  }
  return image;
}

uint32_t cmd_sp_get_pos(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  // Braced initialisation evaluates the pops left to right, so vars holds the x, y and z cells in
  // argument order.
  const uint32_t vars[3] = {vm_pop(vm), vm_pop(vm), vm_pop(vm)};
  const ImageRecord* image = image_by_number(vm, number);
  // An unknown image writes no cell and sets no result.
  if (!image) return 1;
  // The effective position includes offsets, frame deltas and sets but not the shake.
  const Vec3i p = image_effective_pos(*image);
  const int32_t values[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    // Any index at or above the cell count is skipped, including -1 (0xFFFFFFFF).
    if (vars[i] < engine::kTempMemoryCells)
      machine(vm).tempMem[vars[i]] = static_cast<uint32_t>(values[i]);
  }
  return 1;
}

uint32_t cmd_sp_get_scale(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  if (const ImageRecord* image = getter_image(vm, number, "sp_get_scale")) {
    // Reports the x axis only, rounded by image_scale_percent.
    vm_set_result(vm, static_cast<uint32_t>(image_scale_percent(*image, 0)));
  }
  return 1;
}

uint32_t cmd_sp_get_rotate(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const uint32_t axis = vm_pop(vm);
  const ImageRecord* image = getter_image(vm, number, "sp_get_rotate");
  if (!image) return 1;
  // The axis is unsigned, so -1 fails here too.
  if (axis > 2) {
    vm_log(kLogMain, "sp_get_rotate : axis %d is outside 0-2", as_int(axis));
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  const BaseTransform& b = image->base;
  // Only the base rotation plus its offset is summed; frame deltas and sets are not included.
  const int32_t value = axis == 0   ? b.rot.x + b.rotOfs.x
                        : axis == 1 ? b.rot.y + b.rotOfs.y
                                    : b.rot.z + b.rotOfs.z;
  static const char* const kFormats[] = {"sp_get_rotate [x] %d, %d", "sp_get_rotate [y] %d, %d",
                                         "sp_get_rotate [z] %d, %d"};
  vm_log(kLogHistory, kFormats[axis], as_int(number), value);
  vm_set_result(vm, static_cast<uint32_t>(value));
  return 1;
}

uint32_t cmd_sp_get_color(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  if (const ImageRecord* image = getter_image(vm, number, "sp_get_color")) {
    // The base colour only, without its offsets or deltas.
    const uint32_t colour = image->base.dwColor & 0xFFFFFFu;
    vm_log(kLogHistory, "[0x%08X]sp_get_color %d", colour, as_int(number));
    vm_set_result(vm, colour);
  }
  return 1;
}

uint32_t cmd_sp_get_alpha(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  if (const ImageRecord* image = getter_image(vm, number, "sp_get_alpha")) {
    // The base alpha byte, without its offset or deltas.
    const uint32_t alpha = image->base.dwColor >> 24;
    vm_log(kLogHistory, "sp_get_alpha %d, %d", as_int(number), as_int(alpha));
    vm_set_result(vm, alpha);
  }
  return 1;
}

// An image without a sprite (none yet, or still loading) has no size: -1 as for no image.
uint32_t cell_size(VmContext& vm, bool width) {
  const uint32_t number = vm_pop(vm);
  const char* name = width ? "sp_get_width" : "sp_get_height";
  const ImageRecord* image = getter_image(vm, number, name);
  if (!image) return 1;
  if (!image->hSprite) {
    vm_log(kLogMain, "not sprite : %s %d", name, as_int(number));
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  OrvSpriteInfo si{};
  orv.OrvSpriteGetInfo(image->hSprite, &si);
  // Reports the cell size, not the whole sprite's size.
  vm_set_result(vm, static_cast<uint32_t>(width ? si.cell_width : si.cell_height));
  return 1;
}
uint32_t cmd_sp_get_width(VmContext& vm) {
  return cell_size(vm, true);
}
uint32_t cmd_sp_get_height(VmContext& vm) {
  return cell_size(vm, false);
}

uint32_t cmd_get_filename(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  const uint32_t slot = vm_pop(vm);
  const ImageRecord* image = getter_image(vm, number, "get_filename");
  if (!image) return 1;
  // 32 characters and a terminator, zeroed so the copy below always ends in a terminator.
  char name[33] = {};
  image_get_file_name(vm, number, name);
  // The name is copied only when the slot's top four bits equal kStringHandleBit and the image has
  // a nonzero file number.
  if ((slot & 0xF0000000u) == engine::kStringHandleBit && image->lFileNo) {
    const uint32_t n = slot & 0x0FFFFFFFu;
    if (n >= engine::kStringSlots) {
      vm_log(kLogMain, "get_filename : string %d is outside 0-15", as_int(n));
    } else {
      // Copies all 33 bytes, terminator included, into string n.
      std::memcpy(engine::AdvGetVarString(vm, n), name, sizeof name);
    }
  }
  // The file number is returned even when the slot is not a string handle.
  vm_set_result(vm, image->lFileNo);
  return 1;
}

uint32_t cmd_is_sp(VmContext& vm) {
  const uint32_t number = vm_pop(vm);
  // -1 is refused with result 0 and return 0.
  if (number == 0xFFFFFFFFu) {
    vm_log(kLogMain, "error paramater is_sp %d", as_int(number));
    vm_set_result(vm, 0);
    return 0;
  }
  uint32_t has = 0;
  // A layer counts as soon as it holds an image. An image number also needs a sprite, so a record
  // still loading reports 0.
  if (number < kLayers) {
    has = layer_slots(vm)[number].lpImage ? 1 : 0;
    vm_log(kLogHistory, "[%d]is_sp %d", as_int(has), as_int(number));
  } else {
    const ImageRecord* image = image_by_number(vm, number);
    has = image && image->hSprite ? 1 : 0;
    vm_log(kLogHistory, "[%d]is_sp %x", as_int(has), number);
  }
  vm_set_result(vm, has);
  return 1;
}

uint32_t cmd_sp_get_user_value(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  if (!layer_in_range(layer)) return 0;
  // Returns the stored value even for an empty layer.
  vm_set_result(vm, static_cast<uint32_t>(layer_slots(vm)[layer].nUserValue));
  return 1;
}

uint32_t cmd_get_priority(VmContext& vm) {
  vm_set_result(vm, machine(vm).run.dwSpritePriorityBase);
  return 1;
}

// Expands the command list into this file's table, one entry per X line.
constexpr engine::CommandEntry kEntries[] = {LAYER_ATTR_COMMANDS(COMMAND_ENTRY)};

}  // namespace

// Exports the table as a command list for the command dispatcher.
const engine::CommandList layer_attr_commands = engine::command_list(kEntries);

}  // namespace layers
