// Kinds that change an image's colour: the alpha fade (2) and its eased form (27), the colour
// change (17) and the fixed alpha (24). Colour deltas are 16-bit and wrap.
#include "engine/vm_log.h"
#include "graphics/actions/action_kind_common.h"
#include "graphics/actions/action_kinds.h"
#include "graphics/actions/action_state.h"
#include "graphics/actions/easing.h"

namespace actions {
namespace {

using engine::VmContext;

// ---- alpha fades: linear (2) and eased, clamped to 0..1 (27) ----

struct AlphaFade {
  // Looked up once, when the section is created. It may be null, and then the step and the finish
  // leave every colour alone.
  ImageRecord* image;
  // The whole alpha change over the section, taken from params[1] and cut to 16 bits.
  int16_t change;
  uint32_t type;  // eased form only
  uint32_t start, duration;
};

// typeParam works both as a switch and as a parameter index: 0 chooses linear_rate, and 2 reads
// the easing type from params[2]. Each spec is a template argument, so it gets its own create,
// step and finish functions.
struct AlphaSpec {
  uint32_t typeParam;  // 0: linear
};
constexpr AlphaSpec kLinearAlpha{0};
constexpr AlphaSpec kEasedAlpha{2};

template <const AlphaSpec& S>
float alpha_rate(const AlphaFade& m) {
  // Unsigned frame difference, so the count stays right when the frame counter wraps.
  const uint32_t t = frame_now() - m.start;
  if (!S.typeParam) return linear_rate(t, m.duration);
  // Curves that overshoot do not overshoot the alpha.
  const float r = easing_rate(m.type, at_most(t, m.duration), m.duration);
  // A curve value above 1 or below 0 is clamped. For example, with r = 1.2 and a change of 128,
  // alpha_at gives 128, not 153.
  return r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
}
// Truncates toward zero: a change of -100 at r = 0.333 gives -33.
int32_t alpha_at(const AlphaFade& m, float r) {
  return trunc_i32(static_cast<float>(m.change) * r);
}

template <const AlphaSpec& S>
void* alpha_create(VmContext& vm, ActionSection s) {
  AlphaFade* m = state_alloc<AlphaFade>();
  if (!m) return nullptr;
  m->image = section_image(vm, s.params[0]);
  m->change = static_cast<int16_t>(s.params[1]);
  // The linear form stores type 0 and never reads it.
  m->type = S.typeParam ? s.params[S.typeParam] : 0;
  m->duration = s.dwDuration;
  m->start = frame_now();
  return m;
}
// Both fades step silently when the image has no sprite.
template <const AlphaSpec& S>
void alpha_step(VmContext&, void* state) {
  const AlphaFade& m = *static_cast<AlphaFade*>(state);
  if (!m.image || !m.image->hSprite) return;
  int16_t& a = m.image->frame.actionColor.a;
  // The step adds to frame.actionColor. The finish adds to actionSet.color instead.
  a = add16(a, alpha_at(m, alpha_rate<S>(m)));
}
template <const AlphaSpec& S>
void alpha_finish(VmContext&, void* state, uint32_t stop) {
  const AlphaFade& m = *static_cast<AlphaFade*>(state);
  if (m.image) {
    int16_t& a = m.image->actionSet.color.a;
    // A stopped section keeps the share reached at the current rate. A section that ran out adds
    // the full change. The record is freed even when there is no image.
    a = add16(a, stop ? alpha_at(m, alpha_rate<S>(m)) : m.change);
  }
  state_free(state);
}
// Adds the whole change at once and keeps no state record. Both alpha kinds share this function.
void alpha_apply(VmContext& vm, const ActionSection& s) {
  if (ImageRecord* image = section_image(vm, s.params[0])) {
    image->actionSet.color.a = add16(image->actionSet.color.a, static_cast<int16_t>(s.params[1]));
  }
}

// ---- ActionColor: red, green and blue changes ----

struct ColorChange {
  ImageRecord* image;
  int16_t c[3];  // red, green, blue
  uint32_t start, duration;
};

void add_rgb(layers::ColorDelta& d, const int32_t (&c)[3]) {
  d.r = add16(d.r, c[0]);
  d.g = add16(d.g, c[1]);
  d.b = add16(d.b, c[2]);
}
// Example: c = {100, -50, 0} at r = 0.25 gives {25, -12, 0}, because -12.5 truncates toward zero.
void color_at(const ColorChange& m, float r, int32_t (&out)[3]) {
  for (int i = 0; i < 3; ++i) out[i] = trunc_i32(static_cast<float>(m.c[i]) * r);
}
// The colour change is always linear; it has no easing form.
float color_rate(const ColorChange& m) {
  return linear_rate(frame_now() - m.start, m.duration);
}

void* color_create(VmContext& vm, ActionSection s) {
  ColorChange* m = state_alloc<ColorChange>();
  if (!m) return nullptr;
  m->image = section_image(vm, s.params[0]);
  for (int i = 0; i < 3; ++i) m->c[i] = static_cast<int16_t>(s.params[1 + i]);
  m->duration = s.dwDuration;
  m->start = frame_now();
  return m;
}
void color_step(VmContext& vm, void* state) {
  const ColorChange& m = *static_cast<ColorChange*>(state);
  // Unlike the silent check in alpha_step, this check is given the vm and the kind's name.
  if (!step_image_ok(vm, m.image, "ActionColor")) return;
  int32_t c[3];
  color_at(m, color_rate(m), c);
  add_rgb(m.image->frame.actionColor, c);
}
void color_finish(VmContext&, void* state, uint32_t stop) {
  const ColorChange& m = *static_cast<ColorChange*>(state);
  if (m.image) {
    // Starts from the full change, which is replaced by the partial amount only when the section
    // was stopped.
    int32_t c[3] = {m.c[0], m.c[1], m.c[2]};
    if (stop) color_at(m, color_rate(m), c);
    add_rgb(m.image->actionSet.color, c);
  }
  state_free(state);
}
void color_apply(VmContext& vm, const ActionSection& s) {
  if (ImageRecord* image = section_image(vm, s.params[0])) {
    // Each parameter is cut to int16_t before it is widened, so 0xFFFF becomes -1.
    const int32_t c[3] = {static_cast<int16_t>(s.params[1]), static_cast<int16_t>(s.params[2]),
                          static_cast<int16_t>(s.params[3])};
    add_rgb(image->actionSet.color, c);
  }
}

// ---- set alpha: the image's alpha held at one value for the section's time ----

struct SetAlpha {
  ImageRecord* image;  // null: the image was missing at the start, the section does nothing
  // Taken from params[1] and cut to 8 bits, so 300 becomes 44.
  uint8_t alpha;
  uint32_t start, duration;
};

void hold_alpha(ImageRecord& image, uint8_t alpha) {
  // Replaces only the top byte of dwColor. For example, 0x80FF8040 held at 0x20 becomes
  // 0x20FF8040. The four alpha offsets are then zeroed so that none of them adds to the held
  // value.
  image.base.dwColor = (image.base.dwColor & 0x00FFFFFFu) | uint32_t{alpha} << 24;
  image.base.colorOfs.a = 0;
  image.frame.actionColor.a = 0;
  image.actionSet.color.a = 0;
  image.animSet.color.a = 0;
}

void* set_alpha_create(VmContext& vm, ActionSection s) {
  SetAlpha* m = state_alloc<SetAlpha>();
  if (!m) return nullptr;
  const int32_t index = layers::decode_image_no(s.params[0]);
  ImageRecord* image = index < 0 ? nullptr : section_image(vm, static_cast<uint32_t>(index));
  m->duration = s.dwDuration;
  m->start = frame_now();
  // A missing image still returns a record with start and duration, so the section lasts its time.
  if (!image || !image->hSprite) {
    report_missing(vm, "action_set_alpha not Image");
    return m;
  }
  m->image = image;
  m->alpha = static_cast<uint8_t>(s.params[1]);
  // The alpha is held at creation, and again at every step.
  hold_alpha(*image, m->alpha);
  return m;
}
void set_alpha_step(VmContext&, void* state) {
  const SetAlpha& m = *static_cast<SetAlpha*>(state);
  if (m.image && m.image->hSprite) hold_alpha(*m.image, m.alpha);
}
// Only frees the record; the alpha last written into dwColor stays.
void set_alpha_finish(VmContext&, void* state, uint32_t) {
  state_free(state);
}

}  // namespace

const ActionKindOps kAlpha = {alpha_create<kLinearAlpha>, alpha_step<kLinearAlpha>,
                              alpha_finish<kLinearAlpha>, alpha_apply};
const ActionKindOps kAlphaEase = {alpha_create<kEasedAlpha>, alpha_step<kEasedAlpha>,
                                  alpha_finish<kEasedAlpha>, alpha_apply};
const ActionKindOps kColor = {color_create, color_step, color_finish, color_apply};
// No apply function for this kind.
const ActionKindOps kSetAlpha = {set_alpha_create, set_alpha_step, set_alpha_finish, nullptr};

}  // namespace actions
