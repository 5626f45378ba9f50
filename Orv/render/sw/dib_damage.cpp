/*
 * Finds where two recorded frames can differ and turns that into a few disjoint damage rectangles.
 * The sprite and cross-fade builders copy a request into a DibOp, clear its effect pointer, and
 * stamp each picture with its key. dib_op_same compares two such records. dib_damage matches the
 * two logs from both ends, passes the bounds of every unmatched record through dib_rects_add,
 * merges the set down to a few pieces, and falls back to the whole frame when the pieces cover
 * most of it.
 */
#include "Orv/render/sw/dib_damage.h"

#include <algorithm>
#include <cstring>

#include "Orv/render/image_store.h"

namespace {

// More rectangles than this are merged pairwise (the cheapest merge first): each costs a pass
// over every request, and the hand-over and the window copy them one by one.
constexpr size_t kMaxRects = 8;
// Rectangles this close are merged: a gap of a few pixels is cheaper to redraw than to keep.
constexpr int32_t kNearGap = 8;

bool empty(const OrvRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

int64_t area(const OrvRect& r) {
  return empty(r) ? 0 : int64_t{r.right - r.left} * (r.bottom - r.top);
}

OrvRect unite(const OrvRect& a, const OrvRect& b) {
  return OrvRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// The gap test is strict: with gap 8, a spanning x 0..10 is near b starting at x 17 (17 < 18) but
// not at x 18.
bool near(const OrvRect& a, const OrvRect& b, int32_t gap) {
  return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap &&
         b.top < a.bottom + gap;
}

// Compares bit patterns, so a NaN matches the same NaN, while 0.0 and -0.0 count as different.
bool same_float(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_key(const DibImageKey& a, const DibImageKey& b) {
  return a.slot == b.slot && a.pixels == b.pixels && a.revision == b.revision &&
         a.width == b.width && a.height == b.height && a.pitch == b.pitch;
}

// The blend this renderer uses for a render mode.
int32_t blend_of(int32_t render_mode) {
  // Any mode outside 1..3 draws as 1, so modes 0 and 1 compare equal.
  return render_mode >= 1 && render_mode <= 3 ? render_mode : 1;
}

bool same_request(const DrawRequest& a, const DrawRequest& b) {
  // Neither the image pointer nor fx is compared here: picture identity comes from the keys and
  // effects from same_fx.
  return a.x == b.x && a.y == b.y && a.rotation == b.rotation && same_float(a.scale_x, b.scale_x) &&
         same_float(a.scale_y, b.scale_y) && a.rect.left == b.rect.left &&
         a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
         a.rect.bottom == b.rect.bottom && a.color == b.color &&
         blend_of(a.render_mode) == blend_of(b.render_mode);
}

bool same_fx(const FxResult& a, const FxResult& b) {
  return a.effect == b.effect && same_float(a.phase, b.phase) &&
         same_float(a.amplitude1, b.amplitude1) && same_float(a.amplitude2, b.amplitude2) &&
         std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

}  // namespace

DibImageKey dib_image_key(const ImageObject* image) {
  DibImageKey key;
  int32_t pitch = 0;
  const uint32_t* pixels = image_pixels(image, &pitch, nullptr);
  // A missing picture, or one without pixels, keeps the all-zero key, so two such requests match
  // each other.
  if (!pixels) return key;
  key.slot = image->slot;
  key.pixels = pixels;
  key.revision = image_revision(image);
  key.width = image->width;
  key.height = image->height;
  key.pitch = pitch;
  return key;
}

DibOp dib_sprite_op(const DrawRequest& request) {
  DibOp op;
  op.kind = DibOpKind::kSprite;
  op.in = request;
  // The record keeps no pointer into the caller's effect: it copies the effect into op.fx instead.
  op.in.fx = nullptr;
  if (request.fx) {
    op.fx = *request.fx;
    op.has_fx = true;
  }
  op.in_key = dib_image_key(request.image);
  return op;
}

DibOp dib_crossfade_op(const DrawRequest& incoming, const DrawRequest& outgoing, float t) {
  DibOp op;
  op.kind = DibOpKind::kCrossfade;
  op.in = incoming;
  op.out = outgoing;
  op.in.fx = op.out.fx = nullptr;
  op.t = t;
  // The weight as draw_crossfade_dib works it out.
  op.mix = static_cast<uint32_t>(std::clamp(t, 0.0f, 1.0f) * 255.0f);
  op.in_key = dib_image_key(incoming.image);
  op.out_key = dib_image_key(outgoing.image);
  return op;
}

bool dib_op_same(const DibOp& a, const DibOp& b) {
  if (a.kind != b.kind || a.has_fx != b.has_fx || a.whole != b.whole) return false;
  if (a.has_fx && !same_fx(a.fx, b.fx)) return false;
  switch (a.kind) {
    case DibOpKind::kEffect:
      return true;
    case DibOpKind::kCrossfade:
      if (a.mix != b.mix || !same_key(a.out_key, b.out_key) || !same_request(a.out, b.out)) {
        return false;
      }
      // A cross-fade also needs its incoming side and key to match.
      [[fallthrough]];
    case DibOpKind::kSprite:
      return same_key(a.in_key, b.in_key) && same_request(a.in, b.in);
  }
  return false;
}

void dib_rects_add(std::vector<OrvRect>* rects, OrvRect r) {
  if (empty(r)) return;
  for (size_t i = 0; i < rects->size();) {
    if (near((*rects)[i], r, kNearGap)) {
      r = unite(r, (*rects)[i]);
      (*rects)[i] = rects->back();
      rects->pop_back();
      // Each merge restarts the scan, so r leaves the loop apart from every rectangle kept, which
      // keeps the set disjoint.
      i = 0;  // the grown rectangle may now reach one passed over already
    } else {
      ++i;
    }
  }
  rects->push_back(r);
}

void dib_damage(const DibFrameLog& before, const DibFrameLog& now, int32_t width, int32_t height,
                std::vector<OrvRect>* rects, DibOpSameFn same) {
  rects->clear();
  const OrvRect whole{0, 0, width, height};
  if (width <= 0 || height <= 0) return;
  if (before.clear != now.clear) {
    rects->push_back(whole);
    return;
  }
  const std::vector<DibOp>& a = before.ops;
  const std::vector<DibOp>& b = now.ops;
  size_t head = 0;
  while (head < a.size() && head < b.size() && same(a[head], b[head])) ++head;
  size_t tail = 0;
  // Bounding the end run by what the start run left stops the two runs overlapping: for a = [X, Y]
  // and b = [X], head is 1 and tail stays 0.
  while (tail < a.size() - head && tail < b.size() - head &&
         same(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
    ++tail;
  }
  const size_t a_end = a.size() - tail, b_end = b.size() - tail;
  // Only when both middles hold as many requests are they paired by index; otherwise every middle
  // request of both frames counts as damage.
  const bool pairs = a_end - head == b_end - head;
  auto add = [&](const DibOp& op) {
    if (op.whole) {
      dib_rects_add(rects, whole);
    } else {
      dib_rects_add(rects, op.bounds);
    }
  };
  for (size_t i = head; i < a_end; ++i) {
    // An unmatched pair adds both bounds: the old pixels must be redrawn and the new ones drawn.
    if (pairs && same(a[i], b[i])) continue;
    add(a[i]);
  }
  for (size_t i = head; i < b_end; ++i) {
    if (pairs && same(a[i], b[i])) continue;
    add(b[i]);
  }
  // Keep the count small: merge the pair whose bounding box adds the least area, and merge
  // again whatever that box now overlaps.
  while (rects->size() > kMaxRects) {
    // The rectangles are disjoint, so cost is never negative and -1 can mark "none yet". For 10x10
    // boxes at x 0 and x 20, cost is 300 - 100 - 100 = 100.
    size_t best_i = 0, best_j = 1;
    int64_t best_cost = -1;
    for (size_t i = 0; i < rects->size(); ++i) {
      for (size_t j = i + 1; j < rects->size(); ++j) {
        const int64_t cost =
            area(unite((*rects)[i], (*rects)[j])) - area((*rects)[i]) - area((*rects)[j]);
        if (best_cost < 0 || cost < best_cost) {
          best_cost = cost;
          best_i = i;
          best_j = j;
        }
      }
    }
    const OrvRect merged = unite((*rects)[best_i], (*rects)[best_j]);
    (*rects)[best_j] = rects->back();
    rects->pop_back();
    (*rects)[best_i] = rects->back();
    rects->pop_back();
    // Re-adding merges whatever the new box overlaps or nearly touches, so one pass can remove
    // several rectangles.
    dib_rects_add(rects, merged);
  }
  int64_t covered = 0;
  for (const OrvRect& r : *rects) covered += area(r);
  // Past three quarters of the frame, one pass over all of it costs less than the pieces.
  if (covered * 4 > area(whole) * 3) {
    rects->assign(1, whole);
  }
}
