/*
 * Copies a sprite cell's pixels into a CPU buffer and back, and lets a work thread drop the render
 * lock for a scope.
 */
#include "Orv/render/filters/cell_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Orv/core/render_lock.h"
#include "Orv/render/pixelops/pixel_access.h"
#include "Orv/render/sprite.h"
#include "orv/orv.h"

bool cell_alloc(CellBuffer* buffer, int32_t width, int32_t height) {
  // Sizes are zeroed first, so a failed allocation leaves an empty buffer with width and height 0.
  buffer->width = buffer->height = 0;
  try {
    buffer->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  } catch (const std::bad_alloc&) {
    buffer->pixels = {};
    return false;
  }
  buffer->width = width;
  buffer->height = height;
  return true;
}

bool cell_size(OrvHandle sprite, int32_t* width, int32_t* height) {
  SpritePixels px(sprite_from(sprite), SpritePixels::kRead);
  if (!px.ok()) return false;
  *width = px.cell_width();
  *height = px.cell_height();
  return true;
}

bool cell_read(OrvHandle sprite, CellBuffer* out) {
  SpritePixels px(sprite_from(sprite), SpritePixels::kRead);
  if (!px.ok() || !cell_alloc(out, px.cell_width(), px.cell_height())) return false;
  for (int32_t y = 0; y < out->height; ++y) {
    // Each row is fetched through px.row, so the copy does not assume sprite rows are contiguous;
    // pixels are 4 bytes.
    std::memcpy(out->pixels.data() + static_cast<size_t>(y) * out->width, px.row(y),
                static_cast<size_t>(out->width) * 4);
  }
  return true;
}

bool cell_write(OrvHandle sprite, const CellBuffer& in) {
  SpritePixels px(sprite_from(sprite), SpritePixels::kWrite);
  if (!px.ok()) return false;
  // Only the overlap is written: a 10x8 buffer into an 8x10 cell copies 8x8, and the other cell
  // pixels keep their values.
  int32_t w = std::min(in.width, px.cell_width()), h = std::min(in.height, px.cell_height());
  for (int32_t y = 0; y < h && w > 0; ++y) {
    std::memcpy(px.row(y), in.pixels.data() + static_cast<size_t>(y) * in.width,
                static_cast<size_t>(w) * 4);
  }
  return true;
}

WorkThreadLockGap::WorkThreadLockGap() {
  // The lock is left only by a work thread that holds it, and the destructor re-enters only then.
  if (OrvIsWorkThreadId() && render_lock_held_here()) {
    render_lock_leave();
    left_ = true;
  }
}

WorkThreadLockGap::~WorkThreadLockGap() {
  if (left_) render_lock_enter();
}
