/*
 * Creates and frees the software renderer's state, makes the effect work images on first use, and
 * defers clearing. A clear only records the colour and turns the given rectangles into clips
 * marked as waiting for it. dib_settle_clip writes that colour into the back buffer when something
 * needs the pixels. dib_back_surface settles every clip before handing out the buffer, so whoever
 * reads it sees the cleared frame.
 */
#include "Orv/render/sw/dib_renderer.h"

#include <algorithm>
#include <cstring>
#include <new>

DibRenderer* dib_renderer_create(int32_t game_w, int32_t game_h, int32_t window_w, int32_t window_h,
                                 uint32_t device_flags) {
  // Each side must be 1..16384, so the pixel count stays under 16384 x 16384 = 268435456 before it
  // is multiplied in size_t.
  if (game_w < 1 || game_h < 1 || game_w > 16384 || game_h > 16384) return nullptr;
  auto* dib = new (std::nothrow) DibRenderer;
  if (!dib) return nullptr;
  try {
    size_t n = static_cast<size_t>(game_w) * static_cast<size_t>(game_h);
    dib->back.resize(n);  // zero without a pass (FrameAllocator)
    dib->row.assign(kDibMaxBox, 0);
    // The first clip covers the whole frame with no clear pending, so a draw before any clear
    // lands everywhere and nothing is filled.
    dib->clips.assign(1, DibClip{OrvRect{0, 0, game_w, game_h}, false});
  } catch (const std::bad_alloc&) {
    delete dib;
    return nullptr;
  }
  dib->game_w = game_w;
  dib->game_h = game_h;
  dib->window_w = window_w;
  dib->window_h = window_h;
  dib->device_flags = device_flags;
  return dib;
}

void dib_renderer_destroy(DibRenderer* dib) {
  delete dib;
}

bool dib_effect_images(DibRenderer* dib) {
  // After the first success the images exist, and each later call returns at once.
  if (!dib->fx1.empty()) return true;
  try {
    size_t n = static_cast<size_t>(dib->game_w) * static_cast<size_t>(dib->game_h);
    dib->fx1.resize(n);  // zero without a pass (FrameAllocator); cleared before each use
    dib->fx2.resize(n);
  } catch (const std::bad_alloc&) {
    // Both are emptied so that an empty fx1 still means unmade, and the next call tries again.
    dib->fx1 = {};
    dib->fx2 = {};
    return false;
  }
  return true;
}

DibSurface dib_back_surface(DibRenderer* dib) {
  dib_settle(dib);
  return DibSurface{dib->back.data(), dib->game_w, dib->game_h, dib->game_w};
}

void dib_clear(DibRenderer* dib, uint32_t color) {
  const OrvRect whole{0, 0, dib->game_w, dib->game_h};
  dib_clear_rects(dib, color, &whole, 1);
}

void dib_clear_rects(DibRenderer* dib, uint32_t color, const OrvRect* rects, size_t count) {
  dib->clear_colour = color;
  // The old clips go, and with them any clear they still waited for; a count of 0 leaves no clip,
  // so nothing is drawn until the next clear.
  dib->clips.clear();
  for (size_t i = 0; i < count; ++i) dib->clips.push_back(DibClip{rects[i], true});
}

void dib_settle_clip(DibRenderer* dib, DibClip* clip) {
  if (!clip->clear_pending) return;
  // The flag drops before the fill, so settling the same clip again writes nothing.
  clip->clear_pending = false;
  const OrvRect& r = clip->rect;
  const uint32_t color = dib->clear_colour;
  uint32_t* px = dib->back.data();
  const size_t w = static_cast<size_t>(dib->game_w);
  if (r.left == 0 && r.right == dib->game_w) {
    // Whole rows lie one after another: the first block is filled pixel by pixel, the rest
    // copied from it (the library's copy moves whole vector registers where a plain fill loop
    // of 32-bit words does not).
    constexpr size_t kBlock = 4096;
    uint32_t* start = px + static_cast<size_t>(r.top) * w;
    const size_t n = static_cast<size_t>(r.bottom - r.top) * w;
    const size_t first = std::min(n, kBlock);
    std::fill(start, start + first, color);
    // At 1280 x 720 that is 921600 pixels: the first 4096 are filled and 224 copies of 4096
    // follow. Each copy reads the filled block at start and writes at or after 4096, so source and
    // destination never overlap.
    for (size_t at = first; at < n; at += kBlock) {
      std::memcpy(start + at, start, std::min(kBlock, n - at) * sizeof(uint32_t));
    }
    return;
  }
  // A clip narrower than the frame leaves gaps between its rows, so each row is filled on its own.
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = px + static_cast<size_t>(y) * w;
    std::fill(row + r.left, row + r.right, color);
  }
}

void dib_settle(DibRenderer* dib) {
  for (DibClip& clip : dib->clips) dib_settle_clip(dib, &clip);
}
