#include "Orv/render/gl/gl_frame.h"

#include <cstring>

#include "Orv/render/gl/gl_device.h"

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

// Records the request; while the frame is held back and it matches the last frame's request
// at its place, nothing is drawn and the answer is the one that request had.
int32_t take(GlRenderer* g, const DibOp& op) {
  GlFrame& f = g->frame;
  const size_t at = f.now.size();
  if (f.held && at < f.last.size() && same_op(f.last[at].op, op)) {
    f.now.push_back(GlFrameOp{op, f.last[at].result});
    return f.last[at].result;
  }
  gl_frame_flush(g);
  f.now.push_back(GlFrameOp{op, 0});
  f.now.back().result = draw(g, f.now.back().op);
  return f.now.back().result;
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
  f.now.clear();
  f.clear_now = argb;
  f.held = f.has_last && !f.whole_next && argb == f.clear_last;
  f.whole_next = false;
  if (f.held) return;
  f.has_last = false;
  gl_clear_now(g, argb);
}

int32_t gl_frame_sprite(GlRenderer* g, const DrawRequest& request) {
  if (drawn_at_once(g)) return gl_sprite_now(g, request);
  return take(g, dib_sprite_op(request));
}

int32_t gl_frame_crossfade(GlRenderer* g, const DrawRequest& incoming, const DrawRequest& outgoing,
                           float t) {
  if (drawn_at_once(g)) return gl_crossfade_now(g, incoming, outgoing, t);
  return take(g, dib_crossfade_op(incoming, outgoing, t));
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
  gl_clear_now(g, f.clear_now);
  for (const GlFrameOp& op : f.now) draw(g, op.op);
}

void gl_frame_forget(GlRenderer* g) {
  GlFrame& f = g->frame;
  f.has_last = false;
  f.held = false;
  f.shown = false;
}

bool gl_frame_end(GlRenderer* g) {
  GlFrame& f = g->frame;
  if (!f.open) return true;
  const bool same = f.held && f.now.size() == f.last.size();
  if (!same) gl_frame_flush(g);  // a frame with fewer requests than the last is drawn now
  f.open = false;
  f.held = false;
  std::swap(f.last, f.now);
  f.clear_last = f.clear_now;
  f.has_last = true;
  return !same;
}
