#include "Orv/render/gl/gl_frame.h"

#include <algorithm>
#include <cstring>

#include "Orv/render/gl/gl_device.h"
#include "Orv/render/sw/dib_renderer.h"

namespace {

bool same_float(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the software peer's comparison leaves out because only this peer draws it: the blend
// modes beyond 3 and the rest of the transform.
bool same_gl_fields(const DrawRequest& a, const DrawRequest& b) {
  return a.render_mode == b.render_mode && same_float(a.rotation_fraction, b.rotation_fraction) &&
         same_float(a.rotation_x, b.rotation_x) && same_float(a.rotation_y, b.rotation_y) &&
         same_float(a.rotation_units, b.rotation_units) && a.center_x == b.center_x &&
         a.center_y == b.center_y && same_float(a.skew_x, b.skew_x) &&
         same_float(a.skew_y, b.skew_y) && a.perspective == b.perspective &&
         a.address_mode == b.address_mode;
}

// Whether two requests draw the same pixels here. A cross-fade is mixed by its exact
// progress, not by the 8-bit weight the software peer compares.
bool same_op(const DibOp& a, const DibOp& b) {
  return dib_op_same(a, b) && same_float(a.t, b.t) && same_gl_fields(a.in, b.in) &&
         same_gl_fields(a.out, b.out);
}

// The bounds grown by one pixel on every side and held inside the frame: a margin against any
// pixel a quad's rounding could reach beyond the box it is placed by.
OrvRect grown(const GlRenderer* g, const OrvRect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return OrvRect{0, 0, 0, 0};
  return OrvRect{std::max(r.left - 1, 0), std::max(r.top - 1, 0), std::min(r.right + 1, g->game_w),
                 std::min(r.bottom + 1, g->game_h)};
}

bool meets(const OrvRect& a, const OrvRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int32_t draw(GlRenderer* g, const DibOp& op) {
  switch (op.kind) {
    case DibOpKind::kSprite: {
      DrawRequest request = op.in;
      request.fx = op.has_fx ? &op.fx : nullptr;
      return gl_sprite_now(g, request);
    }
    case DibOpKind::kCrossfade:
      return gl_crossfade_now(g, op.in, op.out, op.t);
    case DibOpKind::kEffect:
      gl_effect_now(g, op.fx);
      return 0;
  }
  return 0;
}

bool has_whole(const GlFrame& f) {
  for (const DibOp& op : f.now.ops) {
    if (op.whole) return true;
  }
  return false;
}

void push(GlFrame& f, const DibOp& op, int32_t result) {
  f.now.ops.push_back(op);
  f.now_results.push_back(result);
}

// Records the request. While the frame is held back, a request that matches the last frame's
// at its place answers what that one did, and any other that can be drawn in part waits for
// the present (a sprite answers 1 when it has pixels, as its draw does, an effect that draws
// nothing 0); the rest draw the frame whole from here.
int32_t take(GlRenderer* g, const DibOp& op) {
  GlFrame& f = g->frame;
  if (f.held) {
    const size_t at = f.now.ops.size();
    if (f.matched && at < f.last.ops.size() && same_op(f.last.ops[at], op)) {
      push(f, op, f.last_results[at]);
      return f.last_results[at];
    }
    f.matched = false;
    if (!op.whole && !has_whole(f)) {
      const int32_t result = op.kind == DibOpKind::kSprite && op.in_key.pixels ? 1 : 0;
      push(f, op, result);
      return result;
    }
  }
  gl_frame_flush(g);
  push(f, op, 0);
  f.now_results.back() = draw(g, f.now.ops.back());
  return f.now_results.back();
}

// The open frame drawn again inside each rectangle of its damage, over the last frame's pixels.
void draw_damage(GlRenderer* g) {
  GlFrame& f = g->frame;
  for (const OrvRect& r : f.damage) {
    f.clipping = true;
    f.clip = r;
    gl_clear_now(g, f.now.clear);
    for (const DibOp& op : f.now.ops) {
      if (meets(op.bounds, r)) draw(g, op);
    }
  }
  f.clipping = false;
  gl_scissor_frame(g);
}

// A request drawn outside a frame lands on the game target between two frames: the next frame
// cannot build on what the target holds.
bool drawn_at_once(GlRenderer* g) {
  GlFrame& f = g->frame;
  if (g->drawing_targets) return true;  // into the temporary target, not the frame
  if (f.open) return false;
  f.has_last = false;
  f.whole_next = true;
  return true;
}

}  // namespace

void gl_frame_begin(GlRenderer* g, uint32_t argb) {
  GlFrame& f = g->frame;
  // A frame left open (never presented) has drawn into the game target, or not: it is not
  // `last` either way.
  if (f.open) f.has_last = false;
  f.open = true;
  f.now.ops.clear();
  f.now_results.clear();
  f.now.clear = argb;
  f.held = f.has_last && !f.whole_next && argb == f.last.clear;
  f.matched = f.held;
  f.whole_next = false;
  if (f.held) return;
  f.has_last = false;
  gl_clear_now(g, argb);
}

int32_t gl_frame_sprite(GlRenderer* g, const DrawRequest& request) {
  if (drawn_at_once(g)) return gl_sprite_now(g, request);
  DibOp op = dib_sprite_op(request);
  // Drawn in part only where its pixels are those of the software peer's box: not under a
  // raster wave or radial blur, not in model space, not repeating its picture.
  const bool fx_whole = op.has_fx && (op.fx.effect == 1 || op.fx.effect == 2);
  op.whole = fx_whole || request.address_mode == 1 || gl_sprite_needs_space(request, g->camera);
  if (!op.whole && op.in_key.pixels) {
    op.bounds = grown(g, rasterise_bounds(g->game_w, g->game_h, op.in_key.width, op.in_key.height,
                                          request.x, request.y, request.rotation, request.scale_x,
                                          request.scale_y, request.rect));
  }
  return take(g, op);
}

int32_t gl_frame_crossfade(GlRenderer* g, const DrawRequest& incoming, const DrawRequest& outgoing,
                           float t) {
  if (drawn_at_once(g)) return gl_crossfade_now(g, incoming, outgoing, t);
  // The pair is mixed in a target of its own and placed by this peer's arithmetic: it is not
  // drawn in part.
  DibOp op = dib_crossfade_op(incoming, outgoing, t);
  op.whole = true;
  return take(g, op);
}

void gl_frame_effect(GlRenderer* g, const FxResult& fx) {
  if (drawn_at_once(g)) {
    gl_effect_now(g, fx);
    return;
  }
  DibOp op;
  op.kind = DibOpKind::kEffect;
  op.fx = fx;
  op.has_fx = true;
  // The raster wave and the radial blur read the frame; other effects draw nothing here.
  op.whole = fx.effect == 1 || fx.effect == 2;
  if (op.whole) op.bounds = OrvRect{0, 0, g->game_w, g->game_h};
  take(g, op);
}

void gl_frame_whole(GlRenderer* g) {
  GlFrame& f = g->frame;
  if (f.open) {
    gl_frame_flush(g);
  } else {
    f.whole_next = true;
  }
}

void gl_frame_flush(GlRenderer* g) {
  GlFrame& f = g->frame;
  if (!f.open || !f.held) return;
  f.held = false;
  f.has_last = false;
  f.clipping = false;
  gl_clear_now(g, f.now.clear);
  for (const DibOp& op : f.now.ops) draw(g, op);
}

void gl_frame_forget(GlRenderer* g) {
  GlFrame& f = g->frame;
  f.has_last = false;
  f.held = false;
  f.clipping = false;
  f.shown = false;
}

bool gl_frame_end(GlRenderer* g) {
  GlFrame& f = g->frame;
  if (!f.open) return true;
  bool drawn = true;
  if (f.held && f.matched && f.now.ops.size() == f.last.ops.size()) {
    drawn = false;
  } else if (f.held && has_whole(f)) {
    gl_frame_flush(g);  // one request reads the frame, or may touch all of it
  } else if (f.held) {
    dib_damage(f.last, f.now, g->game_w, g->game_h, &f.damage, same_op);
    drawn = !f.damage.empty();
    if (drawn) {
      draw_damage(g);
      ++g->stats.partial_frames;
    }
  }
  f.open = false;
  f.held = false;
  f.matched = false;
  std::swap(f.last, f.now);
  std::swap(f.last_results, f.now_results);
  f.has_last = true;
  return drawn;
}

void gl_scissor_frame(GlRenderer* g) {
  const GlFrame& f = g->frame;
  if (!f.clipping || g->drawing_targets) {
    g->f.Disable(platform::gl::kScissorTest);
    return;
  }
  g->f.Enable(platform::gl::kScissorTest);
  g->f.Scissor(f.clip.left, f.clip.top, f.clip.right - f.clip.left, f.clip.bottom - f.clip.top);
}

bool gl_scissor_box(GlRenderer* g, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const GlFrame& f = g->frame;
  // The game target's first pixel is the game picture's: the clip is in both at once.
  if (f.clipping && !g->drawing_targets) {
    x0 = std::max<int64_t>(x0, f.clip.left);
    y0 = std::max<int64_t>(y0, f.clip.top);
    x1 = std::min<int64_t>(x1, f.clip.right);
    y1 = std::min<int64_t>(y1, f.clip.bottom);
  }
  if (x0 >= x1 || y0 >= y1) return false;
  g->f.Enable(platform::gl::kScissorTest);
  g->f.Scissor(static_cast<platform::GLint>(x0), static_cast<platform::GLint>(y0),
               static_cast<platform::GLsizei>(x1 - x0), static_cast<platform::GLsizei>(y1 - y0));
  return true;
}
