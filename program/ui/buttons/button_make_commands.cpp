// The commands that make a button (from an image file, or from a layer's picture) and release
// one or all of a group.
#include <cstring>

#include "engine/formats/graphic_dat.h"
#include "engine/operand.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "graphics/layers/display_ops.h"
#include "graphics/layers/layer_state.h"
#include "graphics/layers/sprite_loader.h"
#include "ui/buttons/button_command_handlers.h"

namespace ui {
namespace buttoncmd {
namespace {

// A label number as a code offset; 0 for label 0 or a label outside Point.dat.
uint32_t label_offset(VmContext& vm, uint32_t label) {
  // Label 0 gives 0, and so does a label whose target is not found.
  if (label == 0) return 0;
  uint32_t pc = 0;
  if (!engine::label_target(vm, label, &pc)) return 0;
  // The offset is relative to the runner's base. For example, pc 0x1200 with base 0x1000 gives
  // 0x200.
  return pc - machine(vm).runner.dwBase;
}

struct Screen {
  int32_t w, h;
};

Screen screen() {
  uint32_t w, h;
  engine::game_screen_size(&w, &h);
  return {as_int(w), as_int(h)};
}

// Removes the button at a place: its platform entry and its image.
void remove_button(VmContext& vm, uint32_t group, uint32_t no) {
  // A place with no image is left alone. The platform entry is deleted before the image release,
  // because the sprite handle is read from the image. The labels stay until set_labels overwrites
  // them.
  ButtonEntry& e = entry_of(vm, group, no);
  if (!e.lpImage) return;
  orv.OrvButtonDelete(group_of(vm, group).hGroup, e.lpImage->hSprite);
  layers::image_release(vm, e.lpImage);
  e.lpImage = nullptr;
}

void set_labels(VmContext& vm, ButtonEntry& e, uint32_t click, uint32_t hover, uint32_t leave) {
  e.dwClickLabel = label_offset(vm, click);
  e.dwHoverLabel = label_offset(vm, hover);
  e.dwLeaveLabel = label_offset(vm, leave);
  // Any link left from an earlier button at this place is reset.
  e.dwLink = 0;
}

// btn_set and btn_set_ex: loads the image and enters the button. Null when the image does not
// load (the record is released again).
ImageRecord* make_file_button(VmContext& vm, uint32_t group, uint32_t no, uint32_t file,
                              uint32_t flags, char (&name)[33]) {
  // The old button is removed first, so a failed load leaves the place empty.
  remove_button(vm, group, no);
  engine::get_file_name_operand(vm, reinterpret_cast<uint8_t*>(name), sizeof name, file, 1);
  name[32] = 0;
  char field[32];
  layers::graphic_name_field(name, field);
  layers::GraphicInfo info{};
  const bool found = machine(vm).graphicDat.find(field, &info);
  char load[33] = {};
  // A Graphic.dat record found by the name field supplies the name to load. Otherwise the file
  // name itself is loaded.
  std::memcpy(load, found ? info.loadName : name, 32);
  // For example, a base of 0 and number 3 give 4863. A found record with priorityStep 2 adds 268,
  // giving 5131.
  int32_t priority = as_int(machine(vm).run.dwSpritePriorityBase) - as_int(no) + 4866;
  if (found) priority += 134 * info.priorityStep;
  ImageRecord* image =
      layers::image_alloc(vm, layers::kBasePlane, group * engine::kButtonsPerGroup + no);
  if (!image) return nullptr;
  const Screen sc = screen();
  const OrvHandle sprite = layers::sprite_load_by_name_unlocked(vm, load, sc.w, sc.h, priority);
  if (!sprite) {
    // A sprite that fails to load releases the fresh record at once and yields null.
    layers::image_release_now(vm, image);
    return nullptr;
  }
  image->hSprite = sprite;
  orv.OrvButtonEntryEx(group_of(vm, group).hGroup, sprite, flags);
  layers::image_keep_file(*image, file, load, name);
  OrvSpriteInfo si{};
  orv.OrvSpriteGetInfo(sprite, &si);
  // The sprite's own position is shifted by the Graphic.dat offset only when the record has
  // kGraphicPosition.
  const int32_t gx = (info.flags & layers::kGraphicPosition) ? info.x : 0;
  const int32_t gy = (info.flags & layers::kGraphicPosition) ? info.y : 0;
  image->base.pos = {static_cast<int32_t>(si.x) + gx, static_cast<int32_t>(si.y) + gy, 0};
  image->base.fPos = {si.x + static_cast<float>(gx), si.y + static_cast<float>(gy), 0.0f};
  image->base.rot = {static_cast<int32_t>(si.rotation_x), static_cast<int32_t>(si.rotation_y),
                     static_cast<int32_t>(si.rotation_z)};
  image->base.fRot = {si.rotation_x, si.rotation_y, si.rotation_z};
  if (info.flags & layers::kGraphicScale) {
    // For example, scalePercent 150 gives a scale of 1.5 on both axes.
    const float s = static_cast<float>(info.scalePercent) / 100.0f;
    image->base.scale = {s, s};
  } else {
    image->base.scale = {si.scale_x, si.scale_y};
  }
  image->base.dwColor = (info.flags & layers::kGraphicColor) ? info.color : si.color;
  layers::image_apply_graphic_info(vm, *image, info, 0xFFFFFFFFu);
  return image;
}

void release_one(VmContext& vm, ButtonGroup& g, uint32_t group, uint32_t no) {
  // The group parameter is unused; g and no select the entry.
  ButtonEntry& e = g.entries[no];
  if (e.lpImage) {
    orv.OrvButtonDelete(g.hGroup, e.lpImage->hSprite);
    layers::image_release(vm, e.lpImage);
    e.lpImage = nullptr;
    e.dwLink = 0;
  }
  // The leave handler runs while the entry still holds its labels. Its image is already gone by
  // then, and the entry is reset only afterwards.
  if (g.lpHovered == &e) {
    g.nLastOff = as_int(no);
    btn_off_mouse_run(vm, e);
    g.lpHovered = nullptr;
    g.lpHoverImage = nullptr;
  }
  e = ButtonEntry{};
  (void)group;
}

}  // namespace

uint32_t cmd_btn_set(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), file = vm_pop(vm);
  const uint32_t click = vm_pop(vm), hover = vm_pop(vm), leave = vm_pop(vm), flags = vm_pop(vm);
  // All seven arguments are popped before the check. A bad place or a failed load returns 0.
  if (!strict_ok(group, no)) return 0;
  char name[33] = {};
  ImageRecord* image = make_file_button(vm, group, no, file, flags, name);
  if (!image) return 0;
  ButtonEntry& e = entry_of(vm, group, no);
  e.lpImage = image;
  set_labels(vm, e, click, hover, leave);
  layers::image_apply_transform(vm, *image);
  // The button is shown through a queued display op rather than directly.
  layers::display_op_queue(vm, 0x80003, group, no);
  vm_log(kLogHistory, "btn_set  %d, %d, %s, %d, %d, %d, %d", as_int(group), as_int(no), name,
         as_int(click), as_int(hover), as_int(leave), as_int(flags));
  return 1;
}

uint32_t cmd_btn_set_ex(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), file = vm_pop(vm);
  const uint32_t click = vm_pop(vm), hover = vm_pop(vm), leave = vm_pop(vm), flags = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm)), y = as_int(vm_pop(vm));
  // v1 and v2 are only logged.
  const int32_t v1 = as_int(vm_pop(vm)), v2 = as_int(vm_pop(vm));
  const int32_t cw = as_int(vm_pop(vm)), ch = as_int(vm_pop(vm));
  if (!strict_ok(group, no)) return 0;
  char name[33] = {};
  ImageRecord* image = make_file_button(vm, group, no, file, flags, name);
  if (!image) return 0;
  OrvSpriteInfo si{};
  orv.OrvSpriteGetInfo(image->hSprite, &si);
  // The given position and cell size override the loaded sprite's values, both in the sprite and
  // in the record.
  si.x = static_cast<float>(x);
  si.y = static_cast<float>(y);
  si.cell_width = cw;
  si.cell_height = ch;
  orv.OrvSpriteSetInfo(image->hSprite, &si);
  image->base.pos = {x, y, 0};
  image->base.fPos = {static_cast<float>(x), static_cast<float>(y), 0.0f};
  ButtonEntry& e = entry_of(vm, group, no);
  e.lpImage = image;
  set_labels(vm, e, click, hover, leave);
  layers::image_apply_transform(vm, *image);
  btn_ctrl_set_pos(vm, as_int(group), as_int(no), 1, 0);
  layers::display_op_queue(vm, 0x80003, group, no);
  vm_log(kLogHistory, "btn_set_ex  %d, %d, %s, %d, %d, %d, %d, %d, %d, %d, %d", as_int(group),
         as_int(no), name, as_int(click), as_int(hover), as_int(leave), as_int(flags), x, y, v1,
         v2);
  return 1;
}

uint32_t cmd_btn_blt(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), layer = vm_pop(vm);
  const uint32_t click = vm_pop(vm), hover = vm_pop(vm), leave = vm_pop(vm), flags = vm_pop(vm);
  // Two arguments are popped and discarded.
  vm_pop(vm);
  vm_pop(vm);
  const int32_t width = as_int(vm_pop(vm)), height = as_int(vm_pop(vm));
  if (!strict_ok(group, no)) return 0;
  remove_button(vm, group, no);
  // Only layers below 128 are read. On the missing-source path the old button is already removed,
  // so the place ends up empty while the command returns 1.
  const ImageRecord* source = layer < 128 ? layer_slots(vm)[layer].lpImage : nullptr;
  if (!source || !source->hSprite) {
    vm_log(kLogMain, "btn_blt  %d, %d, %d: no layer image", as_int(group), as_int(no),
           as_int(layer));
    return 1;
  }
  OrvSpriteInfo li{};
  orv.OrvSpriteGetInfo(source->hSprite, &li);
  ImageRecord* image =
      layers::image_alloc(vm, layers::kBasePlane, group * engine::kButtonsPerGroup + no);
  if (!image) return 0;
  // Priority uses the same formula as file buttons, without the Graphic.dat step.
  const OrvHandle sprite =
      orv.OrvSpriteCreate(orv.OrvRenderGetActive(), li.width, li.height,
                          as_int(machine(vm).run.dwSpritePriorityBase) - as_int(no) + 4866);
  if (!sprite) {
    layers::image_release_now(vm, image);
    return 0;
  }
  // The full layer picture is copied. The visible rectangle is then cut to width by height, and
  // the offset rectangle uses the same width and height.
  orv.OrvCopySpriteToSpriteRGB(sprite, 0, 0, source->hSprite, 0, 0, li.width, li.height);
  const OrvRect rect{0, 0, width, height};
  orv.OrvSpriteSetRect(sprite, &rect);
  orv.OrvSpriteSetOffsetRect(sprite, width, height);
  // The sprite stays hidden until its transform is applied, and view is turned on again below.
  orv.OrvSpriteViewCtrl(sprite, 0);
  image->hSprite = sprite;
  orv.OrvButtonEntryEx(group_of(vm, group).hGroup, sprite, flags);
  // The layer picture's transform, taken from its record (its sprite gets it only at the end
  // of the frame); the colour's alpha stays the new record's own.
  image->base = source->base;
  // For example, a source colour of 0x40112233 becomes 0xFF112233.
  image->base.dwColor = 0xFF000000u | (source->base.dwColor & 0x00FFFFFFu);
  ButtonEntry& e = entry_of(vm, group, no);
  e.lpImage = image;
  set_labels(vm, e, click, hover, leave);
  layers::image_apply_transform(vm, *image);
  orv.OrvSpriteViewCtrl(sprite, 1);
  vm_log(kLogHistory, "btn_blt  %d, %d, %d, %d, %d, %d, %d", as_int(group), as_int(no),
         as_int(layer), as_int(click), as_int(hover), as_int(leave), as_int(flags));
  return 1;
}

uint32_t cmd_btn_release(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm);
  // A bad group returns 0.
  ButtonGroup* g = group_or_log(vm, group, kGroupOverError);
  if (!g) return 0;
  // -1 releases every place in the group. Any other number outside the range releases nothing but
  // is still logged and returns 1.
  if (as_int(no) == -1) {
    for (uint32_t i = 0; i < engine::kButtonsPerGroup; ++i) release_one(vm, *g, group, i);
  } else if (number_ok(no)) {
    release_one(vm, *g, group, no);
  }
  vm_log(kLogHistory, "btn_release  %d, %d", as_int(group), as_int(no));
  return 1;
}

}  // namespace buttoncmd
}  // namespace ui
