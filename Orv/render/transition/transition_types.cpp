// The per-frame drawing of each transition type.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Orv/core/error_report.h"
#include "Orv/render/filters/kernels.h"
#include "Orv/render/image/vkx_image.h"
#include "Orv/render/image_store.h"
#include "Orv/render/pixel_kernels.h"
#include "Orv/render/render_state.h"
#include "Orv/render/render_system.h"
#include "Orv/render/sine_table.h"
#include "Orv/render/transition/transition_types.h"
#include "orv/orv.h"

namespace {

// The input bits whose push, in a skippable transition, makes the elapsed time jump to the
// duration.
constexpr uint32_t kSkipBits = 0x800006u;
// The largest file read_file may return for a mask or a VKX base picture: 64 MiB.
constexpr size_t kMaxMaskFileBytes = size_t{64} << 20;

// Elapsed time of this frame; the first call starts the clock.
int32_t elapsed(ScreenTransition* t) {
  uint32_t now = OrvtimeGetTime();
  if (!t->started) {
    t->started = true;
    t->start_time = now;
  }
  // The unsigned difference stays right across a wrap of the millisecond clock: a start of
  // 0xFFFFFFF0 and a now of 0x10 give 32. The result never exceeds the duration.
  int64_t e = std::min<int64_t>(t->duration, static_cast<uint32_t>(now - t->start_time));
  if (t->skippable && (OrvInputGetKeyPush() & kSkipBits)) e = t->duration;
  // The floor is 0 for a positive duration and the duration itself otherwise, so a duration of 0
  // or -5 gives e = duration and finish reports the end on the first frame.
  return static_cast<int32_t>(std::max<int64_t>(e, std::min(0, t->duration)));
}

// e / d, taken as 1 when there is no duration to divide by.
double progress(const ScreenTransition* t, int32_t e) {
  return t->duration <= 0 ? 1.0 : static_cast<double>(e) / t->duration;
}

// Truncates, then clamps into 0..255: 0.5 gives 127 and 1.2 gives 255.
int32_t alpha_of(double v) {
  return std::clamp(static_cast<int32_t>(v * 255.0), 0, 255);
}

// Draws the rect part of the capture at x, y with blend mode 1. Without a renderer, its
// draw_sprite or a capture, it draws nothing.
void draw_capture(const ScreenTransition* t, int32_t x, int32_t y, OrvRect rect, uint32_t colour) {
  const Renderer* r = render_renderer();
  if (!r || !r->draw_sprite || !t->capture) return;
  DrawRequest q;
  q.image = t->capture;
  q.x = x;
  q.y = y;
  q.rect = rect;
  q.color = colour;
  q.render_mode = 1;
  r->draw_sprite(q);
}

void draw_whole(const ScreenTransition* t, uint32_t colour) {
  draw_capture(t, 0, 0, OrvRect{0, 0, t->width, t->height}, colour);
}

// Keeps the colour's low 24 bits and puts a into the top byte, so a must already be within 0..255.
uint32_t with_alpha(uint32_t colour, int32_t a) {
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24;
}

// Only the end of the time decides the end, never a picture's content.
int32_t finish(const ScreenTransition* t, int32_t e) {
  return e >= t->duration ? 1 : 0;
}

// The mask file of a mask wipe decoded into an image, or null when none opens or decodes.
ImageObject* load_mask(int32_t number) {
  RenderState& rs = orv_render();
  if (!rs.read_file || !rs.decode_image) return nullptr;
  static const char* const kExtensions[] = {".bmp", ".png", ".vkx", ".tga"};
  for (const char* ext : kExtensions) {
    char name[64];
    std::snprintf(name, sizeof name, "Mask\\Mask%02d%s", number, ext);
    std::vector<uint8_t> bytes;
    if (rs.read_file(name, &bytes, kMaxMaskFileBytes) != 1) continue;
    if (std::strcmp(ext, ".vkx") != 0)
      return rs.decode_image(name, bytes.data(), bytes.size(), nullptr);
    return load_vkx_mask(name, bytes);
  }
  return nullptr;
}

}  // namespace

// The VKX file names a base picture, which is read and decoded; the VKX data is then applied to
// its pixels in place. The caller owns the image returned. A failed apply releases it, and a
// failed base decode returns null with no line.
ImageObject* load_vkx_mask(const char* name, const std::vector<uint8_t>& bytes) {
  RenderState& rs = orv_render();
  VkxHeader header;
  if (!vkx_read_header(bytes.data(), bytes.size(), &header)) {
    error_reportf(ErrorLog::kSkip, "%s: not a VKX picture", name);
    return nullptr;
  }
  std::vector<uint8_t> base;
  if (rs.read_file(header.base_name, &base, kMaxMaskFileBytes) != 1) {
    error_reportf(ErrorLog::kSkip, "%s: its base picture %s cannot be read", name,
                  header.base_name);
    return nullptr;
  }
  ImageObject* image = rs.decode_image(header.base_name, base.data(), base.size(), nullptr);
  if (!image) return nullptr;
  int32_t pitch = 0;
  uint32_t* pixels = image_pixels(image, &pitch, nullptr);
  std::string error;
  if (!vkx_apply_pixels(bytes.data(), bytes.size(), pixels, image->width, image->height, pitch,
                        &error)) {
    error_reportf(ErrorLog::kSkip, "%s: %s", name, error.c_str());
    image_release(image);
    return nullptr;
  }
  return image;
}

// Worked numbers for a = 100, so c = 131: m = 90 gives 255, m = 110 gives (131 - 110) x 8 = 168,
// and m = 131 gives 0. The band's highest value is 248, at m = a. Only the overlap of capture and
// mask is touched.
void MaskThresholdAlpha(uint32_t* capture, int32_t width, int32_t height, int32_t pitch,
                        const uint32_t* mask, int32_t mask_width, int32_t mask_height,
                        int32_t mask_pitch, int32_t threshold) {
  const int32_t a = std::clamp(threshold, 0, 255);
  const int32_t c = a > 224 ? 255 : a + 31;
  const int32_t w = std::min(width, mask_width), h = std::min(height, mask_height);
  // The 64-bit indices keep y * pitch from overflowing on large pictures.
  for (int64_t y = 0; y < h; ++y) {
    uint32_t* row = capture + y * pitch;
    const uint32_t* m = mask + y * mask_pitch;
    for (int64_t x = 0; x < w; ++x) {
      int32_t v = static_cast<int32_t>(m[x] & 255u);
      uint32_t alpha = v < a ? 255u : v < c ? static_cast<uint32_t>((c - v) * 8) : 0u;
      row[x] = (row[x] & 0x00FFFFFFu) | alpha << 24;
    }
  }
}

// The frame's rows are packed at its width, while the capture's rows use the capture's pitch. A
// frame wider or taller than the capture is not copied.
void screen_transition_capture(ScreenTransition* t) {
  const Renderer* r = render_renderer();
  if (!r || !r->read_back || !t->capture) return;
  BackBufferView frame = r->read_back();
  int32_t pitch = 0, rows = 0;
  uint32_t* p = image_pixels(t->capture, &pitch, &rows);
  // The game picture goes to the capture's top-left corner; a power-of-two capture keeps what
  // lay beyond it.
  if (!p || !frame.pixels || frame.width > t->width || frame.height > t->height) return;
  for (int32_t y = 0; y < frame.height; ++y) {
    const uint32_t* in = frame.pixels + static_cast<size_t>(y) * frame.width;
    uint32_t* out = p + static_cast<size_t>(y) * pitch;
    for (int32_t x = 0; x < frame.width; ++x) out[x] = in[x] | 0xFF000000u;
  }
  image_mark_changed(t->capture);
}

// Alpha falls from 255 to 0. With a duration of 1000 and e = 250, p is 0.25 and alpha is 191.
int32_t TransitionFade(ScreenTransition* t) {
  int32_t e = elapsed(t);
  t->colour = with_alpha(t->colour, alpha_of(1.0 - progress(t, e)));
  draw_whole(t, t->colour);
  return finish(t, e);
}

// The blur works on the capture itself and is kept, so the softening grows frame by frame while
// the picture fades as type 1.
int32_t TransitionSoftFade(ScreenTransition* t) {
  int32_t pitch = 0;
  if (uint32_t* p = image_pixels(t->capture, &pitch, nullptr)) {
    // Only the game picture is softened: a power-of-two capture's margin holds no picture, and
    // softening it in would darken the picture's edges a little more every frame.
    const RenderState& rs = orv_render();
    Filter3x3(p, std::min(t->width, rs.game_w), std::min(t->height, rs.game_h), pitch);
    image_mark_changed(t->capture);
  }
  return TransitionFade(t);
}

// The height follows the width at the game's aspect. With 1280x720 at p = 0.5 the box is 640x360
// at (320, 180). The source rect equals the place drawn, so the middle of the capture stays where
// it lay.
int32_t TransitionBox(ScreenTransition* t) {
  int32_t e = elapsed(t);
  // The box shrinks about the game picture's centre, whatever the capture's size.
  const RenderState& rs = orv_render();
  int32_t gw = std::min(t->width, rs.game_w), gh = std::min(t->height, rs.game_h);
  int32_t w = std::clamp(static_cast<int32_t>((1.0 - progress(t, e)) * gw), 0, gw);
  int32_t h = static_cast<int32_t>(int64_t{w} * gh / gw);
  t->x = (gw - w) >> 1;
  t->y = (gh - h) >> 1;
  if (w > 0 && h > 0)
    draw_capture(t, t->x, t->y, OrvRect{t->x, t->y, t->x + w, t->y + h}, t->colour);
  return finish(t, e);
}

int32_t TransitionWhite(ScreenTransition* t) {
  int32_t pitch = 0, rows = 0;
  // This must run before elapsed, which sets started. The whole buffer, margin included, becomes
  // opaque white.
  if (!t->started) {
    if (uint32_t* p = image_pixels(t->capture, &pitch, &rows)) {
      std::fill(p, p + static_cast<size_t>(pitch) * rows, 0xFFFFFFFFu);
      image_mark_changed(t->capture);
    }
  }
  int32_t e = elapsed(t);
  t->colour = with_alpha(t->colour, alpha_of(progress(t, e)));
  draw_whole(t, t->colour);
  return finish(t, e);
}

// p = 0 gives k = 0, sine 0 and h = 255, so the block is 1; p = 0.5 gives k = 128, sine 1 and h =
// 0, so the block is 129.
int32_t mosaic_block(double p) {
  int32_t k = std::clamp(static_cast<int32_t>(p * 256.0), 0, 256);
  float v = float_sine_table512()[k];
  int32_t h = static_cast<int32_t>((1.0f - v) * 255.0f);
  return ((256 - h) >> 1) + 1;
}

// Each frame pixelates the capture by scaling it down and up (nearest), draws it, then puts back
// the saved pixels. The capture therefore stays sharp between frames and the blocks never stack.
// Past half, the frame drawn so far replaces the capture, so the second half sharpens into the new
// scene.
int32_t TransitionMosaic(ScreenTransition* t) {
  if (!t->started) t->recaptured = false;
  int32_t e = elapsed(t);
  int32_t pitch = 0, rows = 0;
  uint32_t* p = image_pixels(t->capture, &pitch, &rows);
  if (!p) return 1;
  // Past half (for a duration of 0 at once: its one picture is the last one).
  if (!t->recaptured && progress(t, e) > 0.5) {
    screen_transition_capture(t);
    t->recaptured = true;
  }
  const int32_t block = mosaic_block(progress(t, e));
  // The size of the scaled-down picture: a width of 1280 with blocks of 129 gives 9.
  const int32_t sw = t->width / block, sh = t->height / block;
  const size_t count = static_cast<size_t>(pitch) * rows;
  // Blocks of one pixel scale the picture down and up by 1: it stays as it is.
  bool pixelate = sw > 0 && sh > 0 && block > 1;
  if (pixelate) {
    // The whole buffer, pitch x rows, is kept, not only the game picture.
    t->saved.assign(p, p + count);
    t->small.assign(static_cast<size_t>(sw) * sh, 0u);
    scale_nearest32(t->small.data(), sw, sh, p, pitch, t->height, 1.0f / block, 1.0f / block);
    scale_nearest32(p, pitch, t->height, t->small.data(), sw, sh, static_cast<float>(block),
                    static_cast<float>(block));
    image_mark_changed(t->capture);
  }
  draw_whole(t, t->colour);
  if (pixelate) {
    std::copy(t->saved.begin(), t->saved.end(), p);
    image_mark_changed(t->capture);
  }
  // The buffers are emptied only at the end; between frames they keep their size.
  int32_t done = finish(t, e);
  if (done) {
    t->saved = {};
    t->small = {};
  }
  return done;
}

// The first call loads the mask and replaces any one left over. A missing mask marks the
// transition started and reports its end at once. Each frame rewrites only the capture's alpha,
// from a threshold that falls from 255 to 0, so pixels with low mask values stay opaque the
// longest.
int32_t TransitionMask(ScreenTransition* t) {
  if (!t->started) {
    if (t->mask) image_release(t->mask);
    t->mask = load_mask(t->type - 10);
    if (!t->mask) {
      t->started = true;
      return 1;
    }
  }
  int32_t e = elapsed(t);
  int32_t pitch = 0, mask_pitch = 0;
  uint32_t* p = image_pixels(t->capture, &pitch, nullptr);
  const uint32_t* m = image_pixels(t->mask, &mask_pitch, nullptr);
  if (p && m) {
    MaskThresholdAlpha(p, t->width, t->height, pitch, m, t->mask->width, t->mask->height,
                       mask_pitch, alpha_of(1.0 - progress(t, e)));
    image_mark_changed(t->capture);
  }
  draw_whole(t, t->colour);
  int32_t done = finish(t, e);
  if (done) {
    image_release(t->mask);
    t->mask = nullptr;
  }
  return done;
}

// Types 4 and 7..9, and any type outside 1..99, get null.
TransitionCallback transition_callback(int32_t type) {
  switch (type) {
    case 1:
      return TransitionFade;
    case 2:
      return TransitionSoftFade;
    case 3:
      return TransitionBox;
    case 5:
      return TransitionWhite;
    case 6:
      return TransitionMosaic;
    default:
      return type >= 10 && type <= 99 ? TransitionMask : nullptr;
  }
}
