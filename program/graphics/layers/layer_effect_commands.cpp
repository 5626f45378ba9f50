// Sprite effects, drawing options and questions on layers (layer_effect_command_list.h).
#include <cstdio>

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/layer_args.h"
#include "graphics/layers/layer_commands.h"
#include "graphics/layers/layer_effect_command_list.h"
#include "graphics/layers/layer_slots.h"

namespace layers {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;
using engine::VmContext;

// Fills v in pop order, so v[0] is the first value popped, which is the first argument as the
// command list names it (the layer). Every handler pops all its values before any check, so a
// rejected call still takes its arguments off the stack.
template <size_t N>
void pop_all(VmContext& vm, uint32_t (&v)[N]) {
  for (uint32_t& value : v) value = vm_pop(vm);
}

// "NAME v1, v2, ..." at key 10.
void log_values(const char* name, const uint32_t* v, size_t n) {
  char line[256];
  int used = std::snprintf(line, sizeof line, "%s ", name);
  // snprintf returns the length it wanted to write, so used can pass the buffer size when output
  // is cut short. The loop stops then, or on a negative error return, so the next write never
  // starts past the end of line.
  for (size_t i = 0; i < n && used > 0 && static_cast<size_t>(used) < sizeof line; ++i) {
    used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "%s%d",
                          i ? ", " : "", as_int(v[i]));
  }
  vm_log(kLogHistory, "%s", line);
}

uint32_t cmd_sp_stretchblt(VmContext& vm) {
  uint32_t v[12];
  pop_all(vm, v);
  // A layer number out of range returns 0. The slot value must be 0xFFFFFFFF (-1) or pass
  // number_in_range with 8, which gives the -1 to 7 in the list. The slot is only checked here;
  // nothing else uses it.
  if (!layer_in_range(v[0]) || !layer_in_range(v[5])) return 0;
  if (v[11] != 0xFFFFFFFFu && !number_in_range(v[11], 8)) return 0;
  const uint32_t dst = layer_sprite(vm, v[0]), src = layer_sprite(vm, v[5]);
  // A layer without an image skips the drawing but still logs and returns 1. The log takes the
  // first 11 values, so the slot is not logged.
  if (layer_image(vm, v[0]) && layer_image(vm, v[5])) {
    orv.OrvSpriteStretchBlt(dst, as_int(v[1]), as_int(v[2]), as_int(v[3]), as_int(v[4]), src,
                            as_int(v[6]), as_int(v[7]), as_int(v[8]), as_int(v[9]));
  }
  log_values("sp_stretchblt", v, 11);
  return 1;
}

uint32_t cmd_sp_apply_alpha_mask(VmContext& vm) {
  uint32_t v[10];
  pop_all(vm, v);
  // Same shape as sp_stretchblt: the range check fails with 0, and a missing image on either side
  // only skips the call.
  if (!layer_in_range(v[0]) || !layer_in_range(v[5])) return 0;
  if (layer_image(vm, v[0]) && layer_image(vm, v[5])) {
    orv.OrvSpriteApplyAlphaMask(layer_sprite(vm, v[0]), as_int(v[1]), as_int(v[2]), as_int(v[3]),
                                as_int(v[4]), layer_sprite(vm, v[5]), as_int(v[6]), as_int(v[7]),
                                as_int(v[8]), as_int(v[9]));
  }
  log_values("sp_apply_alpha_mask", v, 10);
  return 1;
}

uint32_t cmd_sp_displacement_map(VmContext& vm) {
  uint32_t v[15];
  pop_all(vm, v);
  // The target, the map and the source (v[0], v[5], v[10]) are each checked for range and then for
  // an image.
  if (!layer_in_range(v[0]) || !layer_in_range(v[5]) || !layer_in_range(v[10])) return 0;
  if (layer_image(vm, v[0]) && layer_image(vm, v[5]) && layer_image(vm, v[10])) {
    orv.OrvSpriteDisplacementMap(layer_sprite(vm, v[0]), as_int(v[1]), as_int(v[2]), as_int(v[3]),
                                 as_int(v[4]), layer_sprite(vm, v[5]), as_int(v[6]), as_int(v[7]),
                                 as_int(v[8]), as_int(v[9]), layer_sprite(vm, v[10]), as_int(v[11]),
                                 as_int(v[12]), as_int(v[13]), as_int(v[14]));
  }
  log_values("sp_displacement_map", v, 15);
  return 1;
}

uint32_t cmd_sp_swirl_blur(VmContext& vm) {
  uint32_t v[8];
  pop_all(vm, v);
  // Unlike the other effects, there is no range check here, and a missing image returns 1, not 0.
  if (!layer_image(vm, v[0]) || !layer_image(vm, v[1])) return 1;
  // Converts x, y, w, h to left, top, right, bottom. For example, x 10, y 20, w 100, h 50 gives
  // {10, 20, 110, 70}.
  const OrvRect region{as_int(v[2]), as_int(v[3]), as_int(v[2]) + as_int(v[4]),
                       as_int(v[3]) + as_int(v[5])};
  // Angle and strength are in 1/10000, so 5000 is passed as 0.5.
  orv.OrvSpriteSwirlBlur(layer_sprite(vm, v[0]), layer_sprite(vm, v[1]), &region,
                         static_cast<float>(as_int(v[6])) / 10000.0f,
                         static_cast<float>(as_int(v[7])) / 10000.0f);
  return 1;
}

uint32_t cmd_sp_wall_sprite_effect(VmContext& vm) {
  uint32_t v[6];
  pop_all(vm, v);
  // Both failures here log at kLogMain and return 0: a layer without an image, and an image whose
  // sprite handle is 0.
  if (!layer_image(vm, v[0]) || !layer_image(vm, v[1])) {
    vm_log(kLogMain, "error: sp_wall_sprite_effect(%d, %d, %d, %d, %d)", as_int(v[0]), as_int(v[1]),
           as_int(v[2]), as_int(v[3]), as_int(v[4]));
    return 0;
  }
  const uint32_t dst = layer_sprite(vm, v[0]), src = layer_sprite(vm, v[1]);
  if (!dst || !src) {
    vm_log(kLogMain, "error: sprite null , sp_wall_sprite_effect(%d, %d, %d, %d, %d)", as_int(v[0]),
           as_int(v[1]), as_int(v[2]), as_int(v[3]), as_int(v[4]));
    return 0;
  }
  // Power is in per mille, so 1000 becomes 1.0. The sixth value is scaled the same way and passed
  // through.
  orv.OrvSpriteWallSpringEffect(dst, src, as_int(v[2]), as_int(v[3]),
                                static_cast<float>(as_int(v[4])) / 1000.0f,
                                static_cast<float>(as_int(v[5])) / 1000.0f);
  return 1;
}

// ---- drawing options ----

// Changes the sprite info of layer n's picture through edit; nothing for an empty layer.
template <class Edit>
uint32_t edit_sprite_info(VmContext& vm, uint32_t layer, Edit edit) {
  // Out of range gives 0. An empty layer, a layer without a sprite or a failing OrvSpriteGetInfo
  // gives 1 and changes nothing. The read, edit and write keep every field the edit does not
  // touch.
  if (!layer_in_range(layer)) return 0;
  const ImageRecord* image = image_by_number(vm, layer);
  if (!image || !image->hSprite) return 1;
  OrvSpriteInfo si{};
  if (!orv.OrvSpriteGetInfo(image->hSprite, &si)) return 1;
  edit(si);
  orv.OrvSpriteSetInfo(image->hSprite, &si);
  return 1;
}

uint32_t cmd_sp_set_address_uv(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  // The layer is popped before the value, matching the argument order in the command list.
  const int32_t mode = as_int(vm_pop(vm));
  return edit_sprite_info(vm, layer, [&](OrvSpriteInfo& si) { si.address_mode = mode; });
}

uint32_t cmd_sp_set_rotate_3d(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t a = as_int(vm_pop(vm));
  const int32_t b = as_int(vm_pop(vm));
  return edit_sprite_info(vm, layer, [&](OrvSpriteInfo& si) {
    // The tilts are stored as the raw integers turned into float. No unit conversion happens here.
    si.skew_x = static_cast<float>(a);
    si.skew_y = static_cast<float>(b);
  });
}

uint32_t cmd_sp_set_perspective(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t flag = as_int(vm_pop(vm));
  return edit_sprite_info(vm, layer, [&](OrvSpriteInfo& si) { si.perspective = flag; });
}

uint32_t cmd_sp_set_rotate_resolution(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t units = as_int(vm_pop(vm));
  // Out of range gives 0 with no log. An in-range layer without an image logs the error and also
  // gives 0.
  if (!layer_in_range(layer)) return 0;
  if (!layer_image(vm, layer)) {
    vm_log(kLogMain, "error: sp_set_rotate_resolution(%d, %d)", as_int(layer), units);
    return 0;
  }
  orv.OrvSpriteSetRotateResolution(layer_sprite(vm, layer), units);
  return 1;
}

uint32_t cmd_sp_set_scale_xy(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm));
  const int32_t y = as_int(vm_pop(vm));
  if (!layer_in_range(layer)) return 0;
  if (ImageRecord* image = layer_image(vm, layer)) {
    // Percent becomes a factor, so 150 becomes 1.5. The scale offset is reset with it. The log
    // line shows only the layer and x.
    image->base.scale = {static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f};
    image->base.scaleOfs = {0.0f, 0.0f};
  }
  vm_log(kLogHistory, "sp_set_scale_xy  %d, %d", as_int(layer), x);
  return 1;
}

// ---- questions ----

uint32_t cmd_sp_text_get_size(VmContext& vm) {
  const uint32_t ref = vm_pop(vm);
  uint8_t buffer[4 + 260] = {};
  engine::get_string_operand(vm, buffer, ref, sizeof buffer);
  // The string's bytes start 4 bytes into the buffer. The buffer is zero-filled, so its tail
  // beyond what the operand writes holds zeros.
  const char* text = reinterpret_cast<const char*>(buffer + 4);
  int32_t size[2] = {};
  orv.OrvFontGetSize(text, size);
  const uint32_t w = static_cast<uint32_t>(size[0]), h = static_cast<uint32_t>(size[1]);
  // The low 16 bits of h << 16 are zero, so the XOR packs h into the high half and w into the low
  // half. For w 200 and h 24 this gives 0x001800C8. Bits of h above 16 are lost.
  const uint32_t value = (h << 16) ^ (w & 0xFFFF);
  vm_log(kLogHistory, "sp_text_get_size  %s, (w=%d [%08X], h=%d [%08X]) / ret=&H%08X", text,
         as_int(w), w, as_int(h), h, value);
  vm_set_result(vm, value);
  return 1;
}

uint32_t cmd_sp_get_show(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  if (!layer_in_range(layer)) return 0;
  // A layer with no sprite answers 0.
  int32_t shown = 0;
  if (const uint32_t sprite = layer_sprite(vm, layer)) {
    OrvSpriteInfo si{};
    orv.OrvSpriteGetInfo(sprite, &si);
    shown = si.visible;
  }
  vm_log(kLogHistory, "sp_get_show %d => %d", as_int(layer), shown);
  vm_set_result(vm, static_cast<uint32_t>(shown));
  return 1;
}

uint32_t cmd_sp_get_rect(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t number = vm_pop(vm);
  const uint32_t var = vm_pop(vm);
  const ImageRecord* image = image_by_number(vm, number);
  // The bound keeps var + 3 inside TempMemory. A missing image returns 0 with the cells untouched.
  // An image without a sprite writes a zero rectangle.
  if (!image || var > engine::kTempMemoryCells - 4) return 0;
  OrvRect r{};
  if (image->hSprite) orv.OrvSpriteGetRect(image->hSprite, &r);
  m.tempMem[var] = static_cast<uint32_t>(r.left);
  m.tempMem[var + 1] = static_cast<uint32_t>(r.top);
  m.tempMem[var + 2] = static_cast<uint32_t>(r.right);
  m.tempMem[var + 3] = static_cast<uint32_t>(r.bottom);
  vm_log(kLogHistory, "sp_get_rect  %d, %d => %d, %d, %d, %d", as_int(number), as_int(var), r.left,
         r.top, r.right, r.bottom);
  return 1;
}

uint32_t cmd_sp_get_child_pos(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t number = vm_pop(vm);
  const uint32_t var = vm_pop(vm);
  // The two cells are zeroed before the image lookup, so an unknown image leaves 0, 0 and returns
  // 0.
  if (var > engine::kTempMemoryCells - 2) return 0;
  m.tempMem[var] = m.tempMem[var + 1] = 0;
  const ImageRecord* image = image_by_number(vm, number);
  if (!image) return 0;
  m.tempMem[var] = static_cast<uint32_t>(image->base.posOfs.x);
  m.tempMem[var + 1] = static_cast<uint32_t>(image->base.posOfs.y);
  return 1;
}

uint32_t scale_of(VmContext& vm, int axis, const char* name) {
  const uint32_t number = vm_pop(vm);
  const ImageRecord* image = image_by_number(vm, number);
  // A missing image sets the result to 0xFFFFFFFF (-1) but still returns 1. Axis 0 is x and axis 1
  // is y.
  if (!image) {
    vm_log(kLogMain, "not image : %s %d", name, as_int(number));
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  vm_set_result(vm, static_cast<uint32_t>(image_scale_percent(*image, axis)));
  return 1;
}
uint32_t cmd_sp_get_scale_x(VmContext& vm) {
  return scale_of(vm, 0, "sp_get_scale_x");
}
uint32_t cmd_sp_get_scale_y(VmContext& vm) {
  return scale_of(vm, 1, "sp_get_scale_y");
}

// One entry per line of the command list, in the list's order.
constexpr engine::CommandEntry kEntries[] = {LAYER_EFFECT_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList layer_effect_commands = engine::command_list(kEntries);

}  // namespace layers
