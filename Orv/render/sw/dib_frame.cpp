#include "Orv/render/sw/dib_frame.h"

#include <algorithm>
#include <cmath>

#include "Orv/render/image_store.h"
#include "Orv/render/sw/dib_renderer.h"

namespace {

bool empty(const OrvRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// The bounds grown by one pixel on every side and held inside the frame: a margin against any
// pixel a box's rounding could reach beyond what its sums say.
OrvRect grown(const DibRenderer* dib, const OrvRect& r) {
  if (empty(r)) return OrvRect{0, 0, 0, 0};
  return OrvRect{std::max(r.left - 1, 0), std::max(r.top - 1, 0),
                 std::min(r.right + 1, dib->game_w), std::min(r.bottom + 1, dib->game_h)};
}

bool meets_a_clip(const DibRenderer* dib, const OrvRect& r) {
  if (empty(r)) return false;
  for (const DibClip& c : dib->clips) {
    if (r.left < c.rect.right && c.rect.left < r.right && r.top < c.rect.bottom &&
        c.rect.top < r.bottom) {
      return true;
    }
  }
  return false;
}

void draw_op(DibRenderer* dib, const DibOp& op) {
  if (!op.whole && !meets_a_clip(dib, op.bounds)) return;
  switch (op.kind) {
    case DibOpKind::kSprite: {
      DrawRequest request = op.in;
      request.fx = op.has_fx ? &op.fx : nullptr;
      draw_sprite_dib(dib, request);
      break;
    }
    case DibOpKind::kCrossfade:
      draw_crossfade_dib(dib, op.in, op.out, op.t);
      break;
    case DibOpKind::kEffect:
      draw_effect_dib(dib, op.fx);
      break;
  }
}

// The open frame is drawn whole from here: the clear and every request so far, at once.
void draw_whole_now(DibRenderer* dib) {
  DibFrame& f = dib->frame;
  if (!f.in_part) return;
  f.in_part = false;
  dib_clear(dib, f.now.clear);
  for (const DibOp& op : f.now.ops) draw_op(dib, op);
}

// Records the request; draws it now unless the frame waits for its end.
void take(DibRenderer* dib, const DibOp& op) {
  DibFrame& f = dib->frame;
  f.now.ops.push_back(op);
  if (!f.in_part) {
    draw_op(dib, op);
  } else if (op.whole) {
    draw_whole_now(dib);  // this request with the others
  }
}

// Nothing was drawn over a clear of the whole frame, and nothing read it: the frame is that
// colour, still unwritten.
bool only_a_whole_clear(const DibRenderer* dib) {
  if (dib->clips.size() != 1 || !dib->clips[0].clear_pending) return false;
  const OrvRect& r = dib->clips[0].rect;
  return r.left == 0 && r.top == 0 && r.right == dib->game_w && r.bottom == dib->game_h;
}

// Writes every pending clear: the back buffer holds the frame, and drawing outside a frame
// lands anywhere until the next clear.
void settle_whole(DibRenderer* dib) {
  dib_settle(dib);
  dib->clips.assign(1, DibClip{OrvRect{0, 0, dib->game_w, dib->game_h}, false});
}

}  // namespace

void dib_frame_begin(DibRenderer* dib, uint32_t color) {
  DibFrame& f = dib->frame;
  // A frame left open (never presented) has drawn into the back buffer, or not: it is not
  // `last` either way.
  if (f.open) f.whole_next = true;
  f.open = true;
  f.now.clear = color;
  f.now.ops.clear();
  f.in_part = f.has_last && !f.whole_next;
  f.whole_next = false;
  if (!f.in_part) dib_clear(dib, color);
}

int32_t dib_frame_sprite(DibRenderer* dib, const DrawRequest& request) {
  DibFrame& f = dib->frame;
  if (!f.open) {
    f.whole_next = true;
    return draw_sprite_dib(dib, request);
  }
  DibOp op = dib_sprite_op(request);
  // A sprite under a raster wave is warped across the frame: the frame is drawn whole. Other
  // effects draw the sprite plainly here.
  op.whole = op.has_fx && op.fx.effect == 1;
  if (!op.whole) op.has_fx = false;
  op.bounds = grown(dib, draw_sprite_bounds(dib, request));
  const int32_t result = op.in_key.pixels ? 1 : 0;
  take(dib, op);
  return result;
}

int32_t dib_frame_crossfade(DibRenderer* dib, const DrawRequest& incoming,
                            const DrawRequest& outgoing, float t) {
  DibFrame& f = dib->frame;
  if (!f.open) {
    f.whole_next = true;
    return draw_crossfade_dib(dib, incoming, outgoing, t);
  }
  DibOp op = dib_crossfade_op(incoming, outgoing, t);  // a pair is drawn without effect blends
  op.bounds = grown(dib, draw_crossfade_bounds(dib, op.in, op.out));
  // Two pictures whose rectangles differ in height draw nothing and answer 0.
  int32_t result = 1;
  if (op.in_key.pixels && op.out_key.pixels) {
    auto height = [](const DrawRequest& r, const DibImageKey& k) {
      return std::min(r.rect.bottom, k.height) - std::max(r.rect.top, 0);
    };
    auto width = [](const DrawRequest& r, const DibImageKey& k) {
      return std::min(r.rect.right, k.width) - std::max(r.rect.left, 0);
    };
    const bool in_drawn = height(op.in, op.in_key) > 0 && width(op.in, op.in_key) > 0;
    const bool out_drawn = height(op.out, op.out_key) > 0 && width(op.out, op.out_key) > 0;
    if (in_drawn && out_drawn && height(op.in, op.in_key) != height(op.out, op.out_key)) {
      result = 0;
    }
  }
  take(dib, op);
  return result;
}

void dib_frame_effect(DibRenderer* dib, const FxResult& fx) {
  DibFrame& f = dib->frame;
  if (!f.open) {
    f.whole_next = true;
    draw_effect_dib(dib, fx);
    return;
  }
  DibOp op;
  op.kind = DibOpKind::kEffect;
  op.fx = fx;
  op.has_fx = true;
  // An effect this renderer cannot draw leaves the frame alone; the raster wave warps it all.
  op.whole = fx.effect == 1;
  if (op.whole) op.bounds = OrvRect{0, 0, dib->game_w, dib->game_h};
  take(dib, op);
}

void dib_frame_whole(DibRenderer* dib) {
  DibFrame& f = dib->frame;
  if (f.open) {
    draw_whole_now(dib);
  } else {
    f.whole_next = true;
  }
}

void dib_frame_read(DibRenderer* dib) {
  if (dib->frame.open) draw_whole_now(dib);
  dib_settle(dib);
}

const std::vector<OrvRect>& dib_frame_end(DibRenderer* dib, bool keep_one_colour) {
  DibFrame& f = dib->frame;
  const OrvRect whole{0, 0, dib->game_w, dib->game_h};
  if (!f.open) {
    f.one_colour = keep_one_colour && only_a_whole_clear(dib);
    if (!f.one_colour) settle_whole(dib);
    f.damage.assign(1, whole);
    return f.damage;
  }
  if (f.in_part) {
    dib_damage(f.last, f.now, dib->game_w, dib->game_h, &f.damage);
    // Nothing changed: the back buffer stays as the last frame left it, its clear unwritten
    // when that frame was one colour. Otherwise such a clear is written first, since the
    // damage is drawn over the whole last frame.
    if (!f.damage.empty()) {
      dib_settle(dib);
      dib_clear_rects(dib, f.now.clear, f.damage.data(), f.damage.size());
      for (const DibOp& op : f.now.ops) draw_op(dib, op);
    }
  } else {
    f.damage.assign(1, whole);
  }
  f.one_colour = keep_one_colour && only_a_whole_clear(dib);
  if (!f.one_colour) settle_whole(dib);
  f.open = false;
  f.in_part = false;
  std::swap(f.last, f.now);
  f.has_last = true;
  return f.damage;
}
