// The sprite setters and getters: place, size, colour, transform, cells.
#include <cmath>

#include "Orv/render/float_int.h"
#include "Orv/render/last_error.h"
#include "Orv/render/render_list.h"
#include "Orv/render/render_state.h"
#include "Orv/render/sprite.h"
#include "orv/orv.h"

namespace {

// Runs change on the sprite; 1, or 0 with last error 6 for a dead or null handle.
template <typename F>
OrvBool with_sprite(OrvHandle handle, F change) {
  OrvSprite* sprite = sprite_from(handle);
  if (!sprite) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  change(*sprite);
  return 1;
}

void rekey(OrvSprite& s, int32_t key) {
  // Moves the sprite's node to the given key within its list.
  render_node_set_key(render_node_from(s.node), key);
}

// The first coordinate of a cell: the cell itself when it exists, else the last cell of the
// sheet (a sheet one pixel wider than whole cells ignores that pixel). Never negative: a cell
// larger than the sheet starts at 0.
int32_t cell_origin(uint32_t index, uint32_t cell, uint32_t size) {
  // Example: width 100, cell 32 gives 3 cells; index 1 gives 32 and index 5 gives 100 - 32 = 68.
  // Width 97 leaves one spare pixel, so index 5 gives 64. A cell of 200 on width 100 gives 0. A
  // negative index arrives as a huge unsigned value and takes the last-cell path.
  uint32_t cells = size / cell;
  if (index < cells) return static_cast<int32_t>(index * cell);
  int64_t left = (size % cell == 1) ? int64_t{cell} * (int64_t{cells} - 1) : int64_t{size} - cell;
  return left < 0 ? 0 : static_cast<int32_t>(left);
}

}  // namespace

extern "C" {

OrvBool OrvSpriteSetPos(OrvHandle s, float x, float y, float z) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.x = x;
    p.y = y;
    p.z = z;
    // Example: priority 10 with z 3.9 rekeys the node to 13.
    rekey(p, sprite_key(&p));
  });
}

OrvBool OrvSpriteMovePos(OrvHandle s, float dx, float dy, float dz) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.x += dx;
    p.y += dy;
    p.z += dz;
    rekey(p, sprite_key(&p));
  });
}

OrvBool OrvSpriteSetOffsetPos(OrvHandle s, int32_t ox, int32_t oy) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.offset_x = ox;
    p.offset_y = oy;
  });
}

OrvBool OrvSpriteMoveOffsetPos(OrvHandle s, int32_t dx, int32_t dy) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.offset_x = add_sat(p.offset_x, dx);
    p.offset_y = add_sat(p.offset_y, dy);
  });
}

OrvBool OrvSpriteChangePriority(OrvHandle s, int32_t priority) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.priority = priority;
    // The key is the priority alone. With z 3, setting priority 12 gives key 12, not 15, until the
    // next position change.
    rekey(p, priority);
  });
}

OrvBool OrvSpriteSetScale(OrvHandle s, float sx, float sy) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.scale_x = sx;
    p.scale_y = sy;
  });
}

OrvBool OrvSpriteSetRotate(OrvHandle s, int32_t rz) {
  // Whole units only, so the fraction the draw passes on is 0.
  return with_sprite(s, [&](OrvSprite& p) { p.rotation_z = static_cast<float>(rz); });
}

OrvBool OrvSpriteSetRotateFloat(OrvHandle s, float rz) {
  return with_sprite(s, [&](OrvSprite& p) { p.rotation_z = rz; });
}

OrvBool OrvSpriteSetRotateEx(OrvHandle s, int32_t rx, int32_t ry, int32_t rz) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.rotation_x = static_cast<float>(rx);
    p.rotation_y = static_cast<float>(ry);
    p.rotation_z = static_cast<float>(rz);
  });
}

OrvBool OrvSpriteSetRotateExFloat(OrvHandle s, float rx, float ry, float rz) {
  return with_sprite(s, [&](OrvSprite& p) {
    p.rotation_x = rx;
    p.rotation_y = ry;
    p.rotation_z = rz;
  });
}

OrvBool OrvSpriteSetColor(OrvHandle s, uint32_t argb) {
  return with_sprite(s, [&](OrvSprite& p) { p.color = argb; });
}

OrvBool OrvSpriteViewCtrl(OrvHandle s, int32_t visible) {
  // Any nonzero value is stored as 1.
  return with_sprite(s, [&](OrvSprite& p) { p.visible = visible ? 1 : 0; });
}

int32_t OrvSpriteViewIs(OrvHandle s) {
  OrvSprite* p = sprite_from(s);
  if (!p) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  return p->visible;
}

OrvBool OrvSpriteSetRect(OrvHandle s, const OrvRect* rect) {
  return with_sprite(s, [&](OrvSprite& p) {
    // A null rect resets to the full width by height.
    p.rect = rect ? *rect : OrvRect{0, 0, p.width, p.height};
  });
}

OrvBool OrvSpriteGetRect(OrvHandle s, OrvRect* rect) {
  OrvSprite* p = sprite_from(s);
  if (!p || !rect) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  *rect = p->rect;
  return 1;
}

OrvBool OrvSpriteSetOffsetRect(OrvHandle s, int32_t cell_width, int32_t cell_height) {
  return with_sprite(s, [&](OrvSprite& p) {
    // Only the cell size changes; the rect stays until OrvSpriteRectSetPos.
    p.cell_width = cell_width;
    p.cell_height = cell_height;
  });
}

OrvBool OrvSpriteRectSetPos(OrvHandle s, int32_t column, int32_t row) {
  return with_sprite(s, [&](OrvSprite& p) {
    // A zero cell size changes nothing and still returns 1.
    if (p.cell_width == 0 || p.cell_height == 0) return;
    uint32_t cw = static_cast<uint32_t>(p.cell_width), ch = static_cast<uint32_t>(p.cell_height);
    int32_t left = cell_origin(static_cast<uint32_t>(column), cw, static_cast<uint32_t>(p.width));
    int32_t top = cell_origin(static_cast<uint32_t>(row), ch, static_cast<uint32_t>(p.height));
    // Example: a 96x64 sheet with 32x32 cells at column 1, row 1 gives {32,32,64,64}. A cell
    // larger than the sheet can reach past it.
    p.rect = OrvRect{left, top, add_sat(left, p.cell_width), add_sat(top, p.cell_height)};
  });
}

void OrvSpriteSetCenterOffset(OrvHandle s, int32_t cx, int32_t cy) {
  if (OrvSprite* p = sprite_from(s)) {
    // Negated through unsigned arithmetic, so cx 10 stores -10 and the most negative value wraps
    // with no overflow. It returns nothing and sets no last error.
    p->center_x = static_cast<int32_t>(0u - static_cast<uint32_t>(cx));
    p->center_y = static_cast<int32_t>(0u - static_cast<uint32_t>(cy));
  }
}

OrvBool OrvSpriteSetRenderMode(OrvHandle s, int32_t mode) {
  return with_sprite(s, [&](OrvSprite& p) { p.render_mode = mode; });
}

OrvBool OrvSpriteSetLayer(OrvHandle s, int32_t layer) {
  return with_sprite(s, [&](OrvSprite& p) { p.layer = layer; });
}

void OrvSpriteConvertAspectPosition(OrvHandle s, int32_t mode) {
  OrvSprite* p = sprite_from(s);
  const RenderState& st = orv_render();
  // Nothing happens for mode 0, without an active crop, or with a non-positive picture size.
  if (!p || mode == 0 || !st.crop_active || st.picture_w <= 0 || st.picture_h <= 0) return;
  float ex = static_cast<float>(st.monitor_w) / static_cast<float>(st.picture_w);
  float ey = static_cast<float>(st.monitor_h) / static_cast<float>(st.picture_h);
  int32_t cx = st.game_w / 2, cy = st.game_h / 2;
  if (mode >= 1 && mode <= 3) {
    float dx = static_cast<float>(cx - trunc_to_int(static_cast<float>(cx) * ex));
    float dy = static_cast<float>(cy - trunc_to_int(static_cast<float>(cy) * ey));
    // Example: cx 400 and ex 1.2 give dx = 400 - 480 = -80, so x 500 becomes 580 and x 300 becomes
    // 220. Mode 2 changes x only, mode 3 y only, and mode 1 both. y always takes -dy.
    if (mode != 3) p->x = (p->x > static_cast<float>(cx)) ? p->x - dx : p->x + dx;
    if (mode != 2) p->y -= dy;
  } else if (mode == 4) {
    // Mode 4 scales the distance from the centre: x 500 with cx 400 and ex 1.2 becomes 520. Modes
    // above 4 change nothing.
    p->x = (p->x - static_cast<float>(cx)) * ex + static_cast<float>(cx);
    p->y = (p->y - static_cast<float>(cy)) * ey + static_cast<float>(cy);
  }
}

int32_t OrvSpriteGetWidth(OrvHandle s) {
  OrvSprite* p = sprite_from(s);
  // A dead handle gives 0 without setting last error.
  return p ? p->width : 0;
}

int32_t OrvSpriteGetHeight(OrvHandle s) {
  OrvSprite* p = sprite_from(s);
  return p ? p->height : 0;
}

}  // extern "C"
