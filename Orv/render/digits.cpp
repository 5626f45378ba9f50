// Digit sprites: a number shown with one sprite per decimal place, sprite 0 the ones place,
// each showing one cell of a digit strip (cells 0-9 digits, 10 plus, 11 minus, 12 and 13 marks).
#include <cstdint>

#include "Orv/render/last_error.h"
#include "Orv/render/render_list.h"
#include "Orv/render/sprite.h"
#include "orv/orv.h"

namespace {

// The sprites of the array, skipping (and reporting) null entries.
template <typename F>
void each_sprite(const OrvHandle* sprites, int32_t count, F f) {
  // A null array is ignored without an error. A null entry inside it sets the last error, and the
  // later entries are still visited.
  if (!sprites) return;
  for (int32_t i = 0; i < count; ++i) {
    if (!sprites[i]) {
      orv_set_last_error(kErrorInvalidHandle);
      continue;
    }
    f(i, sprites[i]);
  }
}

// Counts decimal places, at least one, so 0 gives 1. For 1234 the loop runs 123, 12, 1, so n ends
// at 4.
int32_t digit_count(uint64_t magnitude) {
  int32_t n = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++n;
  }
  return n;
}

// Widening to 64 bits before negating keeps the lowest int32 value exact: -2147483648 gives
// 2147483648.
uint64_t magnitude_of(int32_t value) {
  return value < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{value})
                   : static_cast<uint64_t>(value);
}

}  // namespace

extern "C" {

// A failed load leaves 0 in its slot and sets the last error, and the remaining slots are still
// loaded from the same path and priority.
void OrvNumberCreate(OrvHandle list, const char* path, OrvHandle* sprites, int32_t count,
                     int32_t priority) {
  if (!sprites) return;
  for (int32_t i = 0; i < count; ++i) {
    sprites[i] = OrvSpriteLoad(list, path, priority);
    if (!sprites[i]) orv_set_last_error(kErrorInvalidHandle);
  }
}

void OrvNumberSetEx(const OrvHandle* sprites, int32_t x, int32_t y, int32_t step, int32_t count) {
  each_sprite(sprites, count, [&](int32_t i, OrvHandle s) {
    // Sprite 0 is the ones place, so it goes rightmost. With x 100, step 16 and count 3, sprite 2
    // lands at 100, sprite 1 at 116 and sprite 0 at 132.
    int64_t px = int64_t{x} + int64_t{count - 1 - i} * step;
    OrvSprite* p = sprite_from(s);
    if (!p) return;
    p->x = static_cast<float>(px);
    p->y = static_cast<float>(y);
    p->z = 0.0f;
    render_node_set_key(render_node_from(p->node), p->priority);
  });
}

void OrvNumberSet(const OrvHandle* sprites, int32_t x, int32_t y, int32_t count) {
  if (!sprites || count < 1) return;
  // The step is the cell width of sprite 0, so every sprite is assumed to use the same digit
  // strip.
  OrvSpriteInfo info{};
  OrvSpriteGetInfo(sprites[0], &info);
  OrvNumberSetEx(sprites, x, y, info.cell_width, count);
}

void OrvNumberAlphaType(const OrvHandle* sprites, int32_t count, uint32_t argb) {
  each_sprite(sprites, count, [&](int32_t, OrvHandle s) { OrvSpriteSetColor(s, argb); });
}

void OrvNumberDrawCtrl(const OrvHandle* sprites, int32_t count, int32_t visible) {
  each_sprite(sprites, count, [&](int32_t, OrvHandle s) { OrvSpriteViewCtrl(s, visible); });
}

void OrvSameNumberDraw(const OrvHandle* sprites, int32_t count, int32_t cell) {
  // Everything is hidden first, so null entries that the loop skips stay hidden.
  OrvNumberDrawCtrl(sprites, count, 0);
  each_sprite(sprites, count, [&](int32_t, OrvHandle s) {
    OrvSpriteViewCtrl(s, 1);
    OrvSpriteRectSetPos(s, cell, 0);
  });
}

int32_t OrvNumberDraw(const OrvHandle* sprites, int32_t value, int32_t count, int32_t flags) {
  if (!sprites) return 0;
  OrvNumberDrawCtrl(sprites, count, 0);
  uint64_t b = magnitude_of(value);
  // Without bit 2 the caller's count is replaced by the number of places needed, plus one for the
  // sign place when bit 1 is set. For value -45 with flags 1, count is 3.
  if (!(flags & 2)) count = digit_count(b) + (flags & 1);
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i, b /= 10) {
    int32_t cell = static_cast<int32_t>(b % 10);
    // The top place holds the sign (cell 11 minus, 10 plus) or a mark cell instead of a digit.
    // With bit 2 and a count above the digit count, the upper places show 0, because b has reached
    // 0.
    if (i == count - 1) {
      if (flags & 1) {
        cell = value < 0 ? 11 : 10;
      } else if (flags & 4) {
        cell = 12;
      } else if (flags & 8) {
        cell = 13;
      }
    }
    if (!sprites[i]) {
      orv_set_last_error(kErrorInvalidHandle);
      continue;
    }
    OrvSpriteViewCtrl(sprites[i], 1);
    // The result is that of the last sprite drawn, or 0 when none was drawn.
    result = OrvSpriteRectSetPos(sprites[i], cell, 0);
  }
  return result;
}

// The sign does not count, so -100 gives 3.
int32_t OrvNumberGetPlace(int32_t value) {
  return digit_count(magnitude_of(value));
}

}  // extern "C"
