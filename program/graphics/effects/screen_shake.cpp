// The shake: random offsets in the layers' (and the text window's) shake deltas, shrinking
// to nothing over a timed shake's length, or at full range while an endless one runs.
#include <algorithm>

#include "engine/interpreter.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/effects/screen_effect_handlers.h"
#include "graphics/effects/screen_effect_state.h"
#include "graphics/effects/screen_effects.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_state.h"

namespace effects {
namespace {

using engine::ScreenEffectState;
using engine::VmContext;

// The shake offsets go to the images of the first 64 layer slots: shake_end resets all of them and
// effect_shake_update walks the same count.
constexpr uint32_t kShakenLayers = 64;
// A slot with this flag bit keeps its current offset while the shake runs, but shake_end still
// resets it to zero.
constexpr uint32_t kLayerLocked = 0x1000000;
// Bits of the target argument (shakeArgs[3]): bit 1 also shakes the text window's base picture,
// bit 2 gives every layer one shared offset per frame.
constexpr uint32_t kTargetTextWindow = 1;
constexpr uint32_t kTargetTogether = 2;

struct Offset {
  int32_t x, y;
};

// Mode 0 moves only y, 1 only x, 2 both; any other mode yields {0, 0}. Each axis is r % range
// minus range/2, so range 10 gives -5..4. Range 0 returns before the modulo, avoiding a division
// by zero.
Offset draw_offset(uint32_t mode, uint32_t range) {
  auto one = [&]() -> int32_t {
    const uint32_t r = static_cast<uint32_t>(orv.OrvRandomEx());
    return static_cast<int32_t>(r % range) - static_cast<int32_t>(range >> 1);
  };
  Offset o{0, 0};
  if (range == 0) return o;
  if (mode == 1 || mode == 2) o.x = one();
  if (mode == 0 || mode == 2) o.y = one();
  return o;
}

void put(layers::ImageRecord* image, Offset o) {
  if (!image) return;
  image->frame.shakeX = o.x;
  image->frame.shakeY = o.y;
}

// The text window's base picture, null when the window has none (or is not attached).
layers::ImageRecord* text_window_base(VmContext& vm) {
  auto base = engine::neighbours.text.text_window_base;
  return base ? base(vm) : nullptr;
}

// Runs in this order because the text-window check reads shakeArgs[3] before the loop at the end
// clears it. Releasing the held script point lets a script waiting on a timed shake continue.
void shake_end(VmContext& vm) {
  ScreenEffectState& fx = screen_effects(vm);
  for (uint32_t n = 0; n < kShakenLayers; ++n) put(layer_slots(vm)[n].lpImage, {0, 0});
  if (fx.shakeArgs[3] & kTargetTextWindow) put(text_window_base(vm), {0, 0});
  if (fx.dwSyncBits & kSyncShake) {
    engine::script_point_pop(vm);
    fx.dwSyncBits &= ~kSyncShake;
  }
  fx.dwShakeState = engine::kEffectOff;
  fx.dwShakeStart = 0;
  fx.dwShakeDuration = 0;
  for (uint32_t& a : fx.shakeArgs) a = 0;
}

}  // namespace

// Pops mode, amplitude, time and target in that order. A timed shake is refused when effects are
// disabled or skipping, returning 1 with the state untouched; an endless shake always starts.
uint32_t cmd_shake(VmContext& vm) {
  uint32_t args[4];
  for (uint32_t& a : args) a = engine::vm_pop(vm);
  engine::vm_log(engine::kLogHistory, "shake %d, %d, %d, %d", as_int(args[0]), as_int(args[1]),
                 as_int(args[2]), as_int(args[3]));
  const uint32_t time = args[2];
  if (time != kEndless && (!orv.OrvEffectEnableIs() || engine::get_skip_state(vm) != 0)) {
    engine::vm_log(engine::kLogHistory, "shake off");
    return 1;
  }
  ScreenEffectState& fx = screen_effects(vm);
  std::copy(args, args + 4, fx.shakeArgs);
  fx.dwShakeStart = orv.OrvtimeGetTime();
  fx.dwShakeDuration = time;
  fx.dwShakeState = engine::kEffectRunning;
  fx.dwActiveJobs |= kJobShake;
  if (time != kEndless) {
    // Only one shake point is held at a time: a point still held by an earlier timed shake is
    // popped before the new one is pushed. The yield makes the script wait until the update ends
    // the shake.
    if (fx.dwSyncBits & kSyncShake) engine::script_point_pop(vm);
    fx.dwSyncBits |= kSyncShake;
    engine::script_point_push(vm);
    machine(vm).runner.bYield = 1;
  }
  return 1;
}

void shake_stop(VmContext& vm, uint32_t fade) {
  ScreenEffectState& fx = screen_effects(vm);
  // The flush point is released even when no shake is running.
  if (fx.dwSyncBits & kSyncFlush) {
    engine::script_point_pop(vm);
    fx.dwSyncBits &= ~kSyncFlush;
  }
  if (fx.dwShakeState != engine::kEffectRunning) return;
  // The shake decays to nothing over the fade time without holding the script.
  fx.dwShakeState = engine::kEffectFading;
  // From here the update treats the fade length as the duration, so the range shrinks from full to
  // nothing over fade; a fade of 0 ends the shake on the next update.
  fx.dwShakeStart = orv.OrvtimeGetTime();
  fx.dwShakeDuration = fade;
  if (fx.dwSyncBits & kSyncShake) {
    engine::script_point_pop(vm);
    fx.dwSyncBits &= ~kSyncShake;
  }
}

bool effect_shake_update(VmContext& vm) {
  ScreenEffectState& fx = screen_effects(vm);
  const uint32_t duration = fx.dwShakeDuration;
  // The elapsed time is clamped to the duration; for an endless shake it is never used.
  const uint32_t e = std::min(orv.OrvtimeGetTime() - fx.dwShakeStart, duration);
  const int32_t amplitude = as_int(fx.shakeArgs[1]);
  // A negative amplitude shakes as little as the smallest range rather than across the whole
  // 32-bit range; an endless shake of amplitude 0 stands still.
  const int64_t full = amplitude > 0 ? 2 * int64_t{amplitude} : 0;
  uint32_t range = static_cast<uint32_t>(full);
  if (duration != kEndless) {
    // Skipping ends a timed or fading shake at once, and true tells the caller the shake is over.
    if (duration == 0 || e >= duration || engine::get_skip_state(vm) != 0) {
      shake_end(vm);
      return true;
    }
    // Amplitude 8, duration 1000, 250 elapsed: left 0.75, r 12, offsets -6..5. Once r drops below
    // 1 (or amplitude is negative), range is 1 and every offset is 0.
    const float left = 1.0f - static_cast<float>(e) / static_cast<float>(duration);
    const float r = left * 2.0f * static_cast<float>(amplitude);
    range = r >= 1.0f ? static_cast<uint32_t>(r) : 1;
  }
  const uint32_t mode = fx.shakeArgs[0];
  const uint32_t target = fx.shakeArgs[3];
  // The text window draws its own offset even in shared mode, before the shared one is drawn.
  if (target & kTargetTextWindow) put(text_window_base(vm), draw_offset(mode, range));
  const Offset together = (target & kTargetTogether) ? draw_offset(mode, range) : Offset{0, 0};
  for (uint32_t n = 0; n < kShakenLayers; ++n) {
    const engine::LayerSlot& slot = layer_slots(vm)[n];
    if (!slot.lpImage || (slot.dwFlags & kLayerLocked)) continue;
    put(slot.lpImage, (target & kTargetTogether) ? together : draw_offset(mode, range));
  }
  return false;
}

}  // namespace effects
