// The per-frame sums of an image's transform sets and their push to the sprite.
#include <cstring>

#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_state.h"

namespace layers {
namespace {

// Position of one axis without the shake: base, offset, both frame halves and both sets.
int32_t pos_sum(const ImageRecord& r, int32_t Vec3i::*axis) {
  // Six sources per axis, all integers; image_apply_transform adds the shake on top for x and y
  // only.
  return r.base.pos.*axis + r.base.posOfs.*axis + r.frame.actionPos.*axis + r.frame.animPos.*axis +
         r.actionSet.pos.*axis + r.animSet.pos.*axis;
}
// The same six-source sum for integer rotation. image_apply_transform uses it unless the float
// rotation mode is on.
int32_t rot_sum(const ImageRecord& r, int32_t Vec3i::*axis) {
  return r.base.rot.*axis + r.base.rotOfs.*axis + r.frame.actionRot.*axis + r.frame.animRot.*axis +
         r.actionSet.rot.*axis + r.animSet.rot.*axis;
}
// Float position sum. In this file it feeds only image_follow_transform, because the sprite
// receives the integer position.
float fpos_sum(const ImageRecord& r, float Vec3f::*axis) {
  return ((r.animSet.fPos.*axis + r.actionSet.fPos.*axis) +
          (r.frame.animFPos.*axis + r.frame.actionFPos.*axis)) +
         (r.base.fPosOfs.*axis + r.base.fPos.*axis);
}
float frot_sum(const ImageRecord& r, float Vec3f::*axis) {
  return ((r.animSet.fRot.*axis + r.actionSet.fRot.*axis) +
          (r.frame.animFRot.*axis + r.frame.actionFRot.*axis)) +
         (r.base.fRotOfs.*axis + r.base.fRot.*axis);
}
// Scale is a factor, so base.scale 1.0 with every delta at 0 gives 1.0. A negative scaleOfs, as
// sp_set_child can store, lowers it.
float scale_sum(const ImageRecord& r, float Vec2f::*axis) {
  return ((r.animSet.scale.*axis + r.actionSet.scale.*axis) +
          (r.frame.animScale.*axis + r.frame.actionScale.*axis)) +
         (r.base.scaleOfs.*axis + r.base.scale.*axis);
}

// 16-bit wrapping sum, then clamped to a byte.
uint32_t clamp_channel(int16_t sum) {
  // Clamps the wrapped 16-bit sum to a byte, e.g. 300 gives 255 and -20 gives 0.
  return sum > 255 ? 255u : sum < 0 ? 0u : static_cast<uint32_t>(sum);
}
int16_t add16(int16_t a, int16_t b) {
  // Adds through uint16_t so an overflow wraps modulo 65536. For example 30000 + 10000 becomes
  // -25536, which clamp_channel then turns into 0.
  return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b));
}

uint32_t channel(const ImageRecord& r, int shift, int16_t ColorDelta::*c) {
  // Starts from the base colour's byte at shift (24 alpha, 16 red, 8 green, 0 blue) and adds the
  // five deltas in turn. For example, base 200 plus deltas 50 and 30 is 280, which is clamped to
  // 255.
  int16_t sum = static_cast<int16_t>((r.base.dwColor >> shift) & 0xFF);
  sum = add16(sum, r.base.colorOfs.*c);
  sum = add16(sum, r.frame.actionColor.*c);
  sum = add16(sum, r.frame.animColor.*c);
  sum = add16(sum, r.actionSet.color.*c);
  sum = add16(sum, r.animSet.color.*c);
  return clamp_channel(sum);
}

}  // namespace

uint32_t image_effective_color(const ImageRecord& r) {
  // Packs the four clamped channels back as 0xAARRGGBB.
  return channel(r, 24, &ColorDelta::a) << 24 | channel(r, 16, &ColorDelta::r) << 16 |
         channel(r, 8, &ColorDelta::g) << 8 | channel(r, 0, &ColorDelta::b);
}

Vec3i image_effective_pos(const ImageRecord& r) {
  return {pos_sum(r, &Vec3i::x), pos_sum(r, &Vec3i::y), pos_sum(r, &Vec3i::z)};
}

Vec3i image_effective_rot(const ImageRecord& r) {
  return {rot_sum(r, &Vec3i::x), rot_sum(r, &Vec3i::y), rot_sum(r, &Vec3i::z)};
}

// Axis 0 selects x; any other value selects y.
int32_t image_scale_percent(const ImageRecord& r, int axis) {
  float Vec2f::*a = axis == 0 ? &Vec2f::x : &Vec2f::y;
  const float sum = r.base.scaleOfs.*a + r.base.scale.*a + r.frame.actionScale.*a +
                    r.frame.animScale.*a + r.actionSet.scale.*a + r.animSet.scale.*a;
  // The 0.005 is added before the truncating cast, so a sum of 0.999 gives 100 rather than 99, and
  // 1.0 gives 100. Sums below zero truncate toward zero.
  return static_cast<int32_t>((sum + 0.005f) * 100.0f);
}

void image_apply_transform(engine::VmContext& vm, ImageRecord& r) {
  const uint32_t s = r.hSprite;
  // An image without a sprite has nothing to push. Its record keeps its values for the next call.
  if (!s) return;
  // Shake is kept out of the record sums. Because shake lives in the frame deltas,
  // images_frame_deltas_clear also ends the displacement.
  const int32_t x = pos_sum(r, &Vec3i::x) + r.frame.shakeX;
  const int32_t y = pos_sum(r, &Vec3i::y) + r.frame.shakeY;
  const int32_t z = pos_sum(r, &Vec3i::z);
  orv.OrvSpriteSetPos(s, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  // With the aspect-position setting on, the position just set is converted by the sprite using
  // the image's aspect type. The conversion must follow OrvSpriteSetPos.
  if (system_record(vm).settings.bAspectPos) {
    orv.OrvSpriteConvertAspectPosition(s, static_cast<int32_t>(r.base.dwAspectType));
  }
  // The float rotation mode sends the float sums; otherwise the integer sums are sent.
  if (engine::layer_work(vm).bFloatRotation) {
    orv.OrvSpriteSetRotateExFloat(s, frot_sum(r, &Vec3f::x), frot_sum(r, &Vec3f::y),
                                  frot_sum(r, &Vec3f::z));
  } else {
    orv.OrvSpriteSetRotateEx(s, rot_sum(r, &Vec3i::x), rot_sum(r, &Vec3i::y),
                             rot_sum(r, &Vec3i::z));
  }
  orv.OrvSpriteSetScale(s, scale_sum(r, &Vec2f::x), scale_sum(r, &Vec2f::y));
  orv.OrvSpriteSetColor(s, image_effective_color(r));
  // A rectangle is pushed only while bRect is set, by sp_set_rect or sp_set_rect_pos. Each edge is
  // the base edge plus the frame's action rect and both sets.
  if (r.base.bRect) {
    auto edge = [&](int32_t RectI::*e) {
      return r.base.rect.*e + r.frame.actionRect.*e + r.actionSet.rect.*e + r.animSet.rect.*e;
    };
    OrvRect rect{edge(&RectI::left), edge(&RectI::top), edge(&RectI::right), edge(&RectI::bottom)};
    orv.OrvSpriteSetRect(s, &rect);
  }
}

void images_apply_all(engine::VmContext& vm) {
  // Pushes each image's sums to its sprite, for every record that images_for_each visits.
  images_for_each(vm, [&](ImageRecord& r) { image_apply_transform(vm, r); });
}

void images_frame_deltas_clear(engine::VmContext& vm) {
  // Resets the frame deltas of every visited image, shake included, so the next frame's
  // contributions start from zero.
  images_for_each(vm, [](ImageRecord& r) { r.frame = FrameDeltas{}; });
}

// Makes the action set's effect permanent by adding it to the base transform, then empties the
// set.
void image_commit_action_deltas(engine::VmContext& vm) {
  images_for_each(vm, [](ImageRecord& r) {
    TransformSet& a = r.actionSet;
    // Adds the set's x and y position, every rotation axis, both scale axes, the x and y float
    // position and every float rotation axis to the base.
    r.base.pos.x += a.pos.x;
    r.base.pos.y += a.pos.y;
    r.base.rot.x += a.rot.x;
    r.base.rot.y += a.rot.y;
    r.base.rot.z += a.rot.z;
    r.base.scale.x += a.scale.x;
    r.base.scale.y += a.scale.y;
    r.base.fPos.x += a.fPos.x;
    r.base.fPos.y += a.fPos.y;
    r.base.fRot.x += a.fRot.x;
    r.base.fRot.y += a.fRot.y;
    r.base.fRot.z += a.fRot.z;
    auto fold = [&](int shift, int16_t ColorDelta::*c) {
      // Each channel is folded with the same wrap and clamp as channel(), so the stored byte
      // saturates. For example, base alpha 250 plus +20 stores 255.
      const int16_t sum = add16(static_cast<int16_t>((r.base.dwColor >> shift) & 0xFF), a.color.*c);
      return clamp_channel(sum) << shift;
    };
    r.base.dwColor = fold(24, &ColorDelta::a) | fold(16, &ColorDelta::r) | fold(8, &ColorDelta::g) |
                     fold(0, &ColorDelta::b);
    // The rectangle is folded only when the image uses one, matching image_apply_transform.
    if (r.base.bRect) {
      r.base.rect.left += a.rect.left;
      r.base.rect.top += a.rect.top;
      r.base.rect.right += a.rect.right;
      r.base.rect.bottom += a.rect.bottom;
    }
    // Emptying the set after the fold keeps its deltas from counting twice in the next sum.
    a = TransformSet{};
  });
}

// Overwrites the child's base with the parent's effective colour, scale, position, rotation,
// aspect type and float transform. It then moves the child so that its distance from the parent's
// centre scales with the parent's scale. The child's own offsets, frame deltas and sets still add
// on top.
void image_follow_transform(ImageRecord& child, const ImageRecord& parent) {
  const ImageRecord& p = parent;
  // The child's own colour is lost; its colorOfs remains, so its effective colour is the parent's
  // colour plus that offset.
  child.base.dwColor = image_effective_color(p);
  const float sx = p.base.scale.x + p.base.scaleOfs.x + p.frame.actionScale.x +
                   p.frame.animScale.x + p.actionSet.scale.x + p.animSet.scale.x;
  const float sy = p.base.scale.y + p.base.scaleOfs.y + p.frame.actionScale.y +
                   p.frame.animScale.y + p.actionSet.scale.y + p.animSet.scale.y;
  child.base.scale = {sx, sy};
  const Vec3i ppos{pos_sum(p, &Vec3i::x), pos_sum(p, &Vec3i::y), pos_sum(p, &Vec3i::z)};
  child.base.pos = ppos;
  child.base.rot = {rot_sum(p, &Vec3i::x), rot_sum(p, &Vec3i::y), rot_sum(p, &Vec3i::z)};
  child.base.dwAspectType = p.base.dwAspectType;
  const Vec3f pf{fpos_sum(p, &Vec3f::x), fpos_sum(p, &Vec3f::y), fpos_sum(p, &Vec3f::z)};
  child.base.fPos = pf;
  child.base.fRot = {frot_sum(p, &Vec3f::x), frot_sum(p, &Vec3f::y), frot_sum(p, &Vec3f::z)};
  // A side without a sprite counts as size 0, so its centre is its position.
  const int32_t pw = p.hSprite ? orv.OrvSpriteGetWidth(p.hSprite) : 0;
  const int32_t ph = p.hSprite ? orv.OrvSpriteGetHeight(p.hSprite) : 0;
  const int32_t cw = child.hSprite ? orv.OrvSpriteGetWidth(child.hSprite) : 0;
  const int32_t ch = child.hSprite ? orv.OrvSpriteGetHeight(child.hSprite) : 0;
  auto correct = [&](int32_t Vec3i::*ax, float Vec3f::*fax, int32_t psize, int32_t csize,
                     float scale) {
    // d is the parent's centre minus the child's centre. The child's pos_sum already starts from
    // ppos, so d reduces to half the parent size minus the child's offsets, deltas and half size.
    const int32_t d = (ppos.*ax + (psize >> 1)) - (pos_sum(child, ax) + (csize >> 1));
    // Shifts the child by d·(1 − scale). Example: psize 100, csize 20, child offset 10 and scale 2
    // give d = 50 − 20 = 30, so the shift is −30. The child's centre then sits 60 pixels before
    // the parent's centre instead of 30. The cast truncates toward zero.
    child.base.pos.*ax += d - static_cast<int32_t>(static_cast<float>(d) * scale);
    // The float half sizes use integer division, which matches the >> 1 above for non-negative
    // sizes.
    const float e = (pf.*fax + static_cast<float>(psize / 2)) -
                    (fpos_sum(child, fax) + static_cast<float>(csize / 2));
    child.base.fPos.*fax += e - e * scale;
  };
  // Width pairs with the x scale and height with the y scale; z gets no correction.
  correct(&Vec3i::x, &Vec3f::x, pw, cw, sx);
  correct(&Vec3i::y, &Vec3f::y, ph, ch, sy);
}

}  // namespace layers
