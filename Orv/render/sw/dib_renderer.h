// The software renderer: every sprite is rasterised by the processor into a 32-bit back
// buffer of the game size (top row first), which the window code shows each frame. The rest
// of the library reaches it only through its renderer table (software_renderer.h); the
// functions here are the peer's own, and its tests'.
//
// It draws position, scale, rotation about the screen axis (512 units a turn, whatever the
// sprite's rotation resolution), colour modulation and the blend modes of sw/blend.h; other
// sprite fields are ignored. Drawing runs on the game thread under the render lock. Scratch
// rows, the cross-fade work surface and the effect work images are made on first use and
// reused.
//
// Drawing lands inside the renderer's clip rectangles: the whole frame, or the parts of it a
// frame redraws (dib_frame.h). A clipped draw writes exactly the pixels a whole draw writes
// inside the clip, rotated and scaled sprites included: every target pixel is worked out from
// its own position, never from where the clip starts.
#pragma once

#include <cstdint>
#include <vector>

#include "Orv/render/renderer.h"
#include "Orv/render/sw/dib_frame_state.h"
#include "orv/base_types.h"
#include "orv/render_types.h"
#include "platform/frame_memory.h"

struct ImageObject;

// A pixel area to draw into: width x height pixels, rows `pitch` pixels apart.
struct DibSurface {
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, pitch = 0;
};

// A picture to draw from: the valid area is width x height, rows `pitch` pixels apart.
struct DibSource {
  const uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, pitch = 0;
};

// A rectangle of the frame that drawing may touch, and whether the clear colour still has to
// be written into it (the first sprite that covers it may write it with its own pass).
struct DibClip {
  OrvRect rect{};
  bool clear_pending = false;
};

struct DibRenderer {
  int32_t game_w = 0, game_h = 0;
  int32_t window_w = 0, window_h = 0;
  bool windowed = true;
  uint32_t device_flags = 0;  // bit 0: smooth stretching
  // The back buffer, game_w x game_h: zero when made without a pass over it (the first frame
  // clears it anyway, and start-up need not write 3.6 MB at 720p before that), on large pages
  // where the system has them (the first frame's writes then fault a few times, not 900).
  std::vector<uint32_t, platform::FrameAllocator<uint32_t>> back;
  // Where drawing lands (one clip of the whole frame unless a frame is redrawn in part), with
  // the clear colour each still waits for: the first sprite that covers a clip is drawn over the
  // colour in one pass (blend_row_over); anything else that draws there fills it first, and
  // whatever reads the back buffer fills every clip first (dib_settle).
  std::vector<DibClip> clips;
  uint32_t clear_colour = 0;
  DibFrame frame;                // the frame being drawn and the last one, as draw requests
  std::vector<uint32_t> row;     // one row of samples of a rotated or scaled sprite
  std::vector<int32_t> columns;  // the source column of each target column of a scaled one
  // The cross-fade work surface, grown on demand, and the two effect work images (game size,
  // made on first use): frame memory, not cleared when made, since each use writes or clears
  // every pixel it reads.
  std::vector<uint32_t, platform::FrameAllocator<uint32_t>> work;
  std::vector<uint32_t, platform::FrameAllocator<uint32_t>> fx1, fx2;
};

// The biggest box a rotated or scaled sprite, and a cross-fade, may occupy.
constexpr int32_t kDibMaxBox = 4096;

// Makes a renderer for a game of game_w x game_h (each 1..16384); null when memory is out.
DibRenderer* dib_renderer_create(int32_t game_w, int32_t game_h, int32_t window_w, int32_t window_h,
                                 uint32_t device_flags);
void dib_renderer_destroy(DibRenderer* dib);

// Makes the two effect work images (game size) the first time an effect needs them; most
// games never draw one. False when memory is out (the images stay unmade).
bool dib_effect_images(DibRenderer* dib);

// The back buffer as a surface, with a pending clear written into it first.
DibSurface dib_back_surface(DibRenderer* dib);
// Clears the whole back buffer to colour and makes the whole frame the one clip: at once, or
// with the frame's first sprite (see DibClip); dib_settle and dib_back_surface write it before
// anyone reads.
void dib_clear(DibRenderer* dib, uint32_t color);
// The same for the given rectangles of the frame only (each inside the frame, none
// overlapping another): they become the clips, and nothing outside them is drawn until the
// next clear.
void dib_clear_rects(DibRenderer* dib, uint32_t color, const OrvRect* rects, size_t count);
// Writes every pending clear into the back buffer; dib_settle_clip that of one clip.
void dib_settle(DibRenderer* dib);
void dib_settle_clip(DibRenderer* dib, DibClip* clip);

// Draws rect of src at (x, y) onto target. The rectangle is first clipped to the picture. With
// rotation 0 and scale 1 the pixels are blended as they are; otherwise the sprite is drawn
// through a box of side trunc(scale x diagonal) centred on the unrotated rectangle, each box
// pixel mapped back to its nearest source pixel in 16.16 fixed point. A scale of 0 or less
// draws nothing. Everything is clipped to the target, and to `clip` (target pixels) when given.
void rasterise_sprite(DibRenderer* dib, const DibSurface& target, const DibSource& src, int32_t x,
                      int32_t y, int32_t rotation, float scale_x, float scale_y, OrvRect rect,
                      uint32_t color, int32_t blend);
void rasterise_sprite(DibRenderer* dib, const DibSurface& target, const DibSource& src, int32_t x,
                      int32_t y, int32_t rotation, float scale_x, float scale_y, OrvRect rect,
                      uint32_t color, int32_t blend, const OrvRect& clip);
// Draws as rasterise_sprite onto the back buffer, into every clip the picture's box meets;
// a clip's pending clear is written first, or with the picture when it covers the clip.
void rasterise_into_clips(DibRenderer* dib, const DibSource& src, int32_t x, int32_t y,
                          int32_t rotation, float scale_x, float scale_y, OrvRect rect,
                          uint32_t color, int32_t blend);
// The rectangle of a width x height target that rasterise_sprite may write for a picture of
// src_w x src_h drawn so (whatever its pixels); empty (all 0) when it writes nothing.
OrvRect rasterise_bounds(int32_t width, int32_t height, int32_t src_w, int32_t src_h, int32_t x,
                         int32_t y, int32_t rotation, float scale_x, float scale_y, OrvRect rect);

// One sprite onto the back buffer (inside the clips), with its effect blend. 0 without
// image, else 1.
int32_t draw_sprite_dib(DibRenderer* dib, const DrawRequest& request);
// The frame pixels draw_sprite_dib may write for the request: its box, the whole frame for a
// raster-wave effect blend; empty without image.
OrvRect draw_sprite_bounds(const DibRenderer* dib, const DrawRequest& request);

// A cross-fade pair at progress t (0..1): the two pictures are mixed into the work surface
// and drawn as one at the incoming place. With one image only that one is drawn. 0 when the
// two source rectangles differ in height (nothing is drawn), else 1. A pair too big for the
// work surface, or no memory for it, is drawn as two sprites.
int32_t draw_crossfade_dib(DibRenderer* dib, const DrawRequest& incoming,
                           const DrawRequest& outgoing, float t);
// The frame pixels draw_crossfade_dib may write for the pair (each side's box and the mixed
// picture's).
OrvRect draw_crossfade_bounds(const DibRenderer* dib, const DrawRequest& incoming,
                              const DrawRequest& outgoing);

// The full-screen raster wave over the back buffer (the frame warped through the first effect
// work image), inside the clips. Other effects leave the frame as it is.
void draw_effect_dib(DibRenderer* dib, const FxResult& fx);
