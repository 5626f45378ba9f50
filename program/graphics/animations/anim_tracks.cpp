/*
 * Turns one op of an animation program into a running track and steps that track each frame.
 * track_from_op clears the AniTrack, fills the union member for the op's kind and sets step, which
 * is called each frame with the clock, and, except for waits, end; waits and walks are marked
 * blocking. Most steps read their progress from the track's start and time, add what has been
 * reached so far to the image's per-frame fields (frame), and on the frame they complete put the
 * full amount into animSet and answer 0; they answer 1 while running. An end adds a track's whole
 * result to animSet at once. Blocking steps set the player back to kAnimRunning as they end, so
 * its ops go on.
 */
#include "graphics/animations/anim_tracks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/animations/anim_player.h"
#include "graphics/int_math.h"
#include "graphics/sine.h"

namespace animations {
namespace {

using layers::ImageRecord;
using layers::Vec3f;
using layers::Vec3i;

// A wait time with all bits set: endless for the ops that allow it, an ordinary long wait for
// kOpWaitFixed.
constexpr uint32_t kEndless = 0xFFFFFFFFu;

// Adds in 16-bit two's complement, keeping only the low 16 bits of b: 32767 + 1 gives -32768
// instead of overflowing.
int16_t add16(int16_t a, int32_t b) {
  return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b));
}

void add3(Vec3i& v, int32_t x, int32_t y, int32_t z) {
  v.x = wrap_add(v.x, x);
  v.y = wrap_add(v.y, y);
  v.z = wrap_add(v.z, z);
}
void add3(Vec3f& v, float x, float y, float z) {
  v.x += x;
  v.y += y;
  v.z += z;
}

// Where a timed track stands; done is set once the elapsed time reaches the track's time.
struct Progress {
  uint32_t e;  // elapsed, at most the time
  float r;     // e / time
  bool done;
};
// The elapsed time is an unsigned difference, capped at time. Start 1000, time 500: at now 1250 e
// is 250, r 0.5, not done; at now 1600 e is 500, r 1, done. A time of 0 gives r 1 and done at
// once.
Progress progress(uint32_t start, uint32_t time, uint32_t now) {
  const uint32_t e = std::min(now - start, time);
  const float t = static_cast<float>(time);
  return {e, t == 0.0f ? 1.0f : static_cast<float>(e) / t, e == time};
}

// The move curves; the logarithmic ones are those of easing curves 1 and 2, with their
// constants, computed here on the track's own elapsed time.
float move_rate(uint32_t curve, const Progress& p, uint32_t time) {
  // Bit 2 is tested before bits 1 and 4, so a curve with several bits set (kOpMoveTo takes any
  // value) runs the first that matches. Here k = 1 - min(1, -0.8 log10 r): r 0 gives log10 of 0,
  // minus infinity, so k 0; r 0.5 gives about 0.76; r 1 gives 1.
  if (curve & 2) {
    const float l = static_cast<float>(std::log10(static_cast<double>(p.r))) * 80.0f * -0.01f;
    return 1.0f - std::min(1.0f, l);
  }
  // k = min(1, -0.55 log10(1 - r)): r 0 gives 0, r 0.5 about 0.17, and r 1 takes log10 of 0 and so
  // gives 1.
  if (curve & 1) {
    if (static_cast<float>(time) == 0.0f) return 1.0f;
    const float x = static_cast<float>(time - p.e) / static_cast<float>(time);
    const float l = static_cast<float>(std::log10(static_cast<double>(x))) * 55.0f * -0.01f;
    return std::min(1.0f, l);
  }
  if (curve & 4) return graphics::sine_out(p.r);
  // With none of the three bits the rate is linear, r itself.
  return std::min(1.0f, p.r);
}

// A product that leaves the int range (a file may hold any position and a sine curve may
// turn it round) stops at the range's end instead of being undefined.
int32_t trunc_mul(int32_t v, float k) {
  return graphics::trunc_i32(static_cast<float>(v) * k);
}

// ---- move ----

uint32_t move_step(AnimSlot& pl, AniTrack& t, uint32_t now) {
  // k is the share of the whole delta reached so far, not a per-frame increment: dx 100, linear,
  // half way adds 50 to frame.animPos.x; on the done frame the same product goes to animSet
  // instead, so the image keeps it.
  const MoveTrack& m = t.move;
  const Progress p = progress(m.start, m.time, now);
  const float k = move_rate(m.curve, p, m.time);
  // Without an image the track still runs out its time and ends.
  if (ImageRecord* img = pl.lpImageRec) {
    Vec3i& pos = p.done ? img->animSet.pos : img->frame.animPos;
    Vec3f& fpos = p.done ? img->animSet.fPos : img->frame.animFPos;
    add3(pos, trunc_mul(m.dx, k), trunc_mul(m.dy, k), trunc_mul(m.dz, k));
    add3(fpos, m.fdx * k, m.fdy * k, m.fdz * k);
  }
  return p.done ? 0 : 1;
}
// Adds the whole delta to animSet whatever the progress.
void move_end(AnimSlot& pl, AniTrack& t) {
  const MoveTrack& m = t.move;
  if (ImageRecord* img = pl.lpImageRec) {
    add3(img->animSet.pos, m.dx, m.dy, m.dz);
    add3(img->animSet.fPos, m.fdx, m.fdy, m.fdz);
  }
}

// ---- wait ----

uint32_t wait_step(AnimSlot& pl, AniTrack& t, uint32_t now) {
  const WaitTrack& w = t.wait;
  // An endless wait never ends by itself.
  if (w.endless) return 1;
  if (now - w.start < w.time) return 1;
  // Releases the op stream: the player leaves kAnimWaiting and runs its ops again.
  pl.dwState = kAnimRunning;
  return 0;
}

// ---- scale ----

uint32_t scale_step(AnimSlot& pl, AniTrack& t, uint32_t now) {
  const ScaleTrack& s = t.scale;
  const Progress p = progress(s.start, s.time, now);
  // Linear only, one value for both axes: percent 50 half way adds 0.25 to both the x and y scale.
  const float v = p.r * static_cast<float>(s.percent) / 100.0f;
  if (ImageRecord* img = pl.lpImageRec) {
    layers::Vec2f& scale = p.done ? img->animSet.scale : img->frame.animScale;
    scale.x += v;
    scale.y += v;
  }
  return p.done ? 0 : 1;
}
void scale_end(AnimSlot& pl, AniTrack& t) {
  if (ImageRecord* img = pl.lpImageRec) {
    const float v = static_cast<float>(t.scale.percent) / 100.0f;
    img->animSet.scale.x += v;
    img->animSet.scale.y += v;
  }
}

// ---- alpha ----

uint32_t alpha_step(AnimSlot& pl, AniTrack& t, uint32_t now) {
  const AlphaTrack& a = t.alpha;
  const Progress p = progress(a.start, a.time, now);
  // The delta scaled by progress and truncated: delta -255 at r 0.5 gives -127.5, so -127, which
  // is then added in 16 bits.
  const int32_t v = trunc_mul(a.delta, p.r);
  if (ImageRecord* img = pl.lpImageRec) {
    int16_t& d = p.done ? img->animSet.color.a : img->frame.animColor.a;
    d = add16(d, v);
  }
  return p.done ? 0 : 1;
}
void alpha_end(AnimSlot& pl, AniTrack& t) {
  if (ImageRecord* img = pl.lpImageRec) {
    img->animSet.color.a = add16(img->animSet.color.a, t.alpha.delta);
    // It also zeroes the frame's alpha delta, dropping any partial amount added to it in this
    // frame.
    img->frame.animColor.a = 0;
  }
}

// ---- rotate ----

uint32_t rotate_step(AnimSlot& pl, AniTrack& t, uint32_t now) {
  const RotateTrack& r = t.rotate;
  // Rotations are linear in r, with no curve.
  const Progress p = progress(r.start, r.time, now);
  if (ImageRecord* img = pl.lpImageRec) {
    Vec3i& rot = p.done ? img->animSet.rot : img->frame.animRot;
    Vec3f& frot = p.done ? img->animSet.fRot : img->frame.animFRot;
    add3(rot, trunc_mul(r.rx, p.r), trunc_mul(r.ry, p.r), trunc_mul(r.rz, p.r));
    add3(frot, r.frx * p.r, r.fry * p.r, r.frz * p.r);
  }
  return p.done ? 0 : 1;
}
void rotate_end(AnimSlot& pl, AniTrack& t) {
  const RotateTrack& r = t.rotate;
  if (ImageRecord* img = pl.lpImageRec) {
    add3(img->animSet.rot, r.rx, r.ry, r.rz);
    add3(img->animSet.fRot, r.frx, r.fry, r.frz);
  }
}

// ---- circle ----

struct CirclePoint {
  int32_t x, y;
};
CirclePoint circle_at(const CircleTrack& c, float k) {
  // Radius and angle each go from their start value to start plus change as k goes from 0 to 1.
  const int32_t radius_x = wrap_add(trunc_mul(c.drx, k), c.rx);
  const uint32_t angle_x = static_cast<uint32_t>(wrap_add(trunc_mul(c.dax, k), c.ax));
  const int32_t radius_y = wrap_add(trunc_mul(c.dry, k), c.ry);
  // The y angle is shifted by 128 of sine512's angle units before the lookup, so x and y follow
  // one angle at different phases.
  const uint32_t angle_y =
      static_cast<uint32_t>(wrap_add(wrap_add(trunc_mul(c.day, k), c.ay), 128));
  // Each coordinate is radius times sine, truncated; the point is an offset added whole each
  // frame, not an increment.
  return {trunc_mul(radius_x, graphics::sine512(angle_x)),
          trunc_mul(radius_y, graphics::sine512(angle_y))};
}
// The float position gets the same integer offset, so fPos moves in whole units here.
void circle_add(Vec3i& pos, Vec3f& fpos, CirclePoint c) {
  pos.x = wrap_add(pos.x, c.x);
  pos.y = wrap_add(pos.y, c.y);
  fpos.x += static_cast<float>(c.x);
  fpos.y += static_cast<float>(c.y);
}

uint32_t circle_step(AnimSlot& pl, AniTrack& t, uint32_t now) {
  const CircleTrack& c = t.circle;
  const Progress p = progress(c.start, c.time, now);
  const CirclePoint at = circle_at(c, std::min(1.0f, p.r));
  if (ImageRecord* img = pl.lpImageRec) {
    // A returning circle shows its end point for its last frame only.
    if (p.done && c.keep) {
      circle_add(img->animSet.pos, img->animSet.fPos, at);
    } else {
      circle_add(img->frame.animPos, img->frame.animFPos, at);
    }
  }
  return p.done ? 0 : 1;
}
// Only a kept circle leaves its end point, taken at k 1; a returning one leaves nothing.
void circle_end(AnimSlot& pl, AniTrack& t) {
  const CircleTrack& c = t.circle;
  ImageRecord* img = pl.lpImageRec;
  if (img && c.keep) circle_add(img->animSet.pos, img->animSet.fPos, circle_at(c, 1.0f));
}

// ---- step (a walk of one unit per interval toward a point) ----

void step_arrive(ImageRecord* img, const StepTrack& s) {
  // Adds the whole target offset, integer and float, to animSet; nothing without an image.
  if (!img) return;
  img->animSet.pos.x = wrap_add(img->animSet.pos.x, s.tx);
  img->animSet.pos.y = wrap_add(img->animSet.pos.y, s.ty);
  img->animSet.fPos.x += s.ftx;
  img->animSet.fPos.y += s.fty;
}

// s.last starts at the creation time, so the first unit is taken one interval after the start, or
// at the first step for an interval of 0.
uint32_t step_step(AnimSlot& pl, AniTrack& t, uint32_t now) {
  StepTrack& s = t.walk;
  if (now - s.last >= s.interval) {
    s.last = now;
    // Each interval moves the walked point one unit toward the target, (ux, uy) being a unit
    // vector.
    s.cx += s.ux;
    s.cy += s.uy;
    // Rounding adds 0.5 and truncates: target (3, 4) gives the unit (0.6, 0.8), and after five
    // intervals the point is (3, 4), so the walk has arrived.
    const bool there =
        static_cast<int32_t>(s.cx + 0.5f) == s.tx && static_cast<int32_t>(s.cy + 0.5f) == s.ty;
    // A walk whose rounded point misses the target (a target at the start point, say) ends
    // once it has gone the whole distance instead of walking away for ever.
    const float walked = s.cx * s.cx + s.cy * s.cy;
    // Both are squared lengths, compared without a root. For target (0, 0) the unit is (1, 0):
    // after one interval walked is 1 and distance 0, so the walk ends.
    const float distance = s.ftx * s.ftx + s.fty * s.fty;
    if (there || walked > distance) {
      step_arrive(pl.lpImageRec, s);
      // The op stream waited for the walk; it goes on in the next frame, as after a wait.
      pl.dwState = kAnimRunning;
      return 0;
    }
  }
  // Until arrival the walked point goes into the frame's position delta every frame; the arrival
  // frame writes only animSet.
  if (ImageRecord* img = pl.lpImageRec) {
    img->frame.animPos.x = wrap_add(img->frame.animPos.x, graphics::trunc_i32(s.cx));
    img->frame.animPos.y = wrap_add(img->frame.animPos.y, graphics::trunc_i32(s.cy));
    img->frame.animFPos.x += s.cx;
    img->frame.animFPos.y += s.cy;
  }
  return 1;
}
// A walk finished early still leaves the image at its target.
void step_end(AnimSlot& pl, AniTrack& t) {
  step_arrive(pl.lpImageRec, t.walk);
}

// A zero time is stored as 1, so a timed track lasts at least one clock unit.
uint32_t time_of(int32_t v) {
  return v == 0 ? 1u : static_cast<uint32_t>(v);
}

void make_move(AniTrack* t, const int32_t* d, uint32_t curve, uint32_t now, int32_t time) {
  t->move = MoveTrack{d[0],
                      d[1],
                      d[2],
                      curve,
                      now,
                      time_of(time),
                      static_cast<float>(d[0]),
                      static_cast<float>(d[1]),
                      static_cast<float>(d[2])};
  t->step = move_step;
  t->end = move_end;
}

// A wait has no end function and leaves nothing in the image; it is endless only when allowed and
// its time is kEndless.
void make_wait(AniTrack* t, uint32_t now, uint32_t time, bool can_be_endless) {
  t->wait = WaitTrack{now, time, can_be_endless && time == kEndless ? 1u : 0u};
  t->step = wait_step;
  t->blocking = 1;
}

}  // namespace

// The track is reset first, so fields a kind does not set, such as end and blocking, are zero; an
// unknown code answers false with the track left empty.
bool track_from_op(const AnimSlot& player, const AniOp& op, uint32_t now, uint32_t random,
                   AniTrack* t) {
  *t = AniTrack{};
  const int32_t* v = op.v;
  switch (op.code) {
    case kOpMove:
      make_move(t, v, 0, now, v[3]);
      return true;
    case kOpMoveAccel:
      make_move(t, v, 1, now, v[3]);
      return true;
    case kOpMoveDecel:
      make_move(t, v, 2, now, v[3]);
      return true;
    case kOpMoveSine:
      make_move(t, v, 4, now, v[3]);
      return true;
    case kOpMoveTo: {
      // v[0] is the curve, v[1..3] the target, v[4] the time; the delta make_move copies from the
      // target is replaced at once.
      make_move(t, v + 1, static_cast<uint32_t>(v[0]), now, v[4]);
      MoveTrack& m = t->move;
      m.dx = m.dy = m.dz = 0;
      m.fdx = m.fdy = m.fdz = 0.0f;
      if (const ImageRecord* img = player.lpImageRec) {
        const layers::BaseTransform& b = img->base;
        // The delta is the target minus the base position and its offset: target x 400 with pos.x
        // 100 and posOfs.x 20 gives dx 280. Without an image the move is empty.
        m.dx = v[1] - b.pos.x - b.posOfs.x;
        m.dy = v[2] - b.pos.y - b.posOfs.y;
        m.dz = v[3] - b.pos.z - b.posOfs.z;
        m.fdx = static_cast<float>(v[1]) - (b.fPosOfs.x + b.fPos.x);
        m.fdy = static_cast<float>(v[2]) - (b.fPosOfs.y + b.fPos.y);
        m.fdz = static_cast<float>(v[3]) - (b.fPosOfs.z + b.fPos.z);
      }
      return true;
    }
    case kOpWait:
      make_wait(t, now, static_cast<uint32_t>(v[0]), true);
      return true;
    case kOpWaitFixed:
      make_wait(t, now, static_cast<uint32_t>(v[0]), false);
      return true;
    case kOpWaitRandom: {
      const uint32_t lo = static_cast<uint32_t>(v[0]);
      // The wait lies in [lo, v[1]), in unsigned words: lo 100, v[1] 300 and random 1234 give 1234
      // % 200 = 34, a wait of 134.
      const uint32_t span = static_cast<uint32_t>(v[1]) - lo;
      // An empty span waits the minimum (the range would divide by zero).
      make_wait(t, now, (span ? random % span : 0) + lo, true);
      return true;
    }
    case kOpScale:
      t->scale = ScaleTrack{v[0], now, time_of(v[1])};
      t->step = scale_step;
      t->end = scale_end;
      return true;
    case kOpAlpha:
      t->alpha = AlphaTrack{v[0], now, time_of(v[1])};
      t->step = alpha_step;
      t->end = alpha_end;
      return true;
    case kOpRotate:
      t->rotate = RotateTrack{v[0],
                              v[1],
                              v[2],
                              now,
                              time_of(v[3]),
                              static_cast<float>(v[0]),
                              static_cast<float>(v[1]),
                              static_cast<float>(v[2])};
      t->step = rotate_step;
      t->end = rotate_end;
      return true;
    case kOpCircleKeep:
    case kOpCircleBack:
      // Both circle ops share one track; only the keep flag differs, and v[8] is the time.
      t->circle = CircleTrack{v[0], v[1],         v[2],
                              v[3], v[4],         v[5],
                              v[6], v[7],         op.code == kOpCircleKeep ? 1u : 0u,
                              now,  time_of(v[8])};
      t->step = circle_step;
      t->end = circle_end;
      return true;
    case kOpStep: {
      // The direction to the target (v[0], v[1]) as a unit vector; v[2] is the interval between
      // units.
      const float a = static_cast<float>(std::atan2(static_cast<double>(v[1]), double(v[0])));
      t->walk = StepTrack{v[0],
                          v[1],
                          0.0f,
                          0.0f,
                          static_cast<float>(std::cos(static_cast<double>(a))),
                          static_cast<float>(std::sin(static_cast<double>(a))),
                          now,
                          static_cast<uint32_t>(v[2]),
                          static_cast<float>(v[0]),
                          static_cast<float>(v[1])};
      t->step = step_step;
      t->end = step_end;
      // A walk holds the op stream, like a wait, until it arrives.
      t->blocking = 1;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace animations
