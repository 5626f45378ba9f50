// effect_stop, flush and raster; the command list, the release at a reset, the restart of a
// saved effect, and the attach.
#include <algorithm>
#include <bit>

#include "engine/interpreter.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/effects/screen_effect_command_list.h"
#include "graphics/effects/screen_effect_handlers.h"
#include "graphics/effects/screen_effect_state.h"
#include "graphics/effects/screen_effects.h"

namespace effects {

using engine::ScreenEffectState;
using engine::VmContext;

namespace {

// ORed into the kind and passed as the flag to the platform's get and release calls for the one
// full-screen effect.
constexpr uint32_t kFxFullScreen = 0x10000000;
constexpr uint32_t kFxRaster = 0;
// Start blends the effect in over its time; reverse, used by raster_stop, blends it out over the
// fade.
constexpr int32_t kFxStart = 1;
constexpr int32_t kFxReverse = 2;

// Only a running effect begins fading; one already fading keeps its start and time, so a repeated
// stop does not restart the fade-out.
void fading(uint32_t& state, uint32_t& start, uint32_t& time, uint32_t fade, uint32_t now) {
  if (state != engine::kEffectRunning) return;
  state = engine::kEffectFading;
  start = now;
  time = fade;
}

// Sprite 0 means no flush; zeroing afterwards lets this run twice without a second release.
void release_flush(VmContext& vm) {
  ScreenEffectState& fx = screen_effects(vm);
  if (fx.dwFlushSprite) orv.OrvSpriteRelease(machine(vm).hRender, fx.dwFlushSprite);
  fx.dwFlushSprite = 0;
}

}  // namespace

uint32_t cmd_effect_stop(VmContext& vm) {
  const uint32_t kinds = engine::vm_pop(vm);
  uint32_t fade = engine::vm_pop(vm);
  // While skipping, a fade of 0 ends the stopped effects on their next update.
  if (engine::get_skip_state(vm) != 0) {
    fade = 0;
    engine::vm_log(engine::kLogHistory, "effect_stop skip");
  } else {
    engine::vm_log(engine::kLogHistory, "effect_stop %d, %d", as_int(kinds), as_int(fade));
  }
  ScreenEffectState& fx = screen_effects(vm);
  const uint32_t now = orv.OrvtimeGetTime();
  // Each kind is a separate bit test, so one call can stop several effects; 1|16 stops the shake
  // and the raster.
  if (kinds & kJobShake) shake_stop(vm, fade);
  if (kinds & kJobSnow) fading(fx.dwSnowState, fx.dwSnowFadeStart, fx.dwSnowFadeTime, fade, now);
  if (kinds & kJobPetals) {
    fading(fx.dwPetalState, fx.dwPetalFadeStart, fx.dwPetalFadeTime, fade, now);
  }
  if (kinds & kJobRaster) raster_stop(vm, fade);
  return 1;
}

uint32_t cmd_flush(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t red = engine::vm_pop(vm);
  const uint32_t green = engine::vm_pop(vm);
  const uint32_t blue = engine::vm_pop(vm);
  const uint32_t time = engine::vm_pop(vm);
  // Opaque ARGB from the low byte of each value: 255, 128, 0 gives 0xFFFF8000.
  const uint32_t color = 0xFF000000u | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
  ScreenEffectState& fx = screen_effects(vm);
  // With effects off or while skipping, no sprite is made and no script point is pushed, but the
  // script still yields.
  if (orv.OrvEffectEnableIs() && engine::get_skip_state(vm) == 0) {
    release_flush(vm);
    uint32_t w, h;
    engine::game_screen_size(&w, &h);
    fx.dwFlushSprite = orv.OrvSpriteCreate(m.hRender, as_int(w), as_int(h), 0);
    orv.OrvSpriteViewCtrl(fx.dwFlushSprite, 1);
    orv.OrvSpritePaint(fx.dwFlushSprite, nullptr, color);
    fx.dwFlushLength = time;
    fx.dwFlushStart = orv.OrvClockGetTime();
    fx.dwFlushWord2 = 1;
    // A flush already holding the script pops its point first, so one push stays outstanding
    // rather than two.
    if (fx.dwSyncBits & kSyncFlush) engine::script_point_pop(vm);
    fx.dwActiveJobs |= kJobFlush;
    fx.dwSyncBits |= kSyncFlush;
    engine::script_point_push(vm);
    engine::vm_log(engine::kLogHistory, "flush 0x%06X", color);
  } else {
    engine::vm_log(engine::kLogHistory, "flush off");
  }
  m.runner.bYield = 1;
  return 1;
}

uint32_t cmd_raster(VmContext& vm) {
  engine::Machine& m = machine(vm);
  uint32_t args[4];
  // Popped in order layer, x amplitude, y amplitude, ms.
  for (uint32_t& a : args) a = engine::vm_pop(vm);
  engine::vm_log(engine::kLogHistory, "raster %d, %d, %d, %d", as_int(args[0]), as_int(args[1]),
                 as_int(args[2]), as_int(args[3]));
  ScreenEffectState& fx = screen_effects(vm);
  // The platform runs one full-screen effect and refuses to start a second over it: the running
  // one goes first, so that what is saved as running is what the screen shows.
  if (fx.dwActiveJobs & kJobRaster) orv.OrvReleaseFxEffect(&fx.nRasterPriority, kFxFullScreen);
  // Kept exactly as received for save data and screen_effect_restart.
  std::copy(args, args + 4, fx.rasterArgs);
  fx.dwRasterState = engine::kEffectRunning;
  fx.dwActiveJobs |= kJobRaster;
  // The priority of the layer's picture.
  fx.nRasterPriority = as_int(m.run.dwSpritePriorityBase - args[0] + 4999);
  // Period as an integer, amplitudes as float bits in hundredths: 250 becomes 2.5f.
  fx.rasterBlock[0] = args[3];
  fx.rasterBlock[1] = std::bit_cast<uint32_t>(static_cast<float>(args[1]) * 0.01f);
  fx.rasterBlock[2] = std::bit_cast<uint32_t>(static_cast<float>(args[2]) * 0.01f);
  orv.OrvSetFxEffect(&fx.nRasterPriority, kFxRaster | kFxFullScreen, kFxStart, args[3],
                     fx.rasterBlock);
  m.runner.bYield = 1;
  return 1;
}

void raster_stop(VmContext& vm, uint32_t fade) {
  ScreenEffectState& fx = screen_effects(vm);
  // Only a running raster is reversed; a fading or stopped one is left alone.
  if (fx.dwRasterState != engine::kEffectRunning) return;
  fx.dwRasterState = engine::kEffectFading;
  // The stored block is reused, so the blend-out keeps the period and amplitudes and only the time
  // changes to fade.
  orv.OrvSetFxEffect(&fx.nRasterPriority, kFxRaster | kFxFullScreen, kFxReverse, fade,
                     fx.rasterBlock);
}

bool effect_raster_update(VmContext& vm) {
  ScreenEffectState& fx = screen_effects(vm);
  if (fx.dwRasterState != engine::kEffectFading) return false;
  // Returns true only once, on the update when the fading platform effect reports 0; it then
  // releases the effect and marks the raster off.
  if (orv.OrvGetFxEffectState(&fx.nRasterPriority, kFxFullScreen) != 0) return false;
  orv.OrvReleaseFxEffect(&fx.nRasterPriority, kFxFullScreen);
  fx.dwRasterState = engine::kEffectOff;
  return true;
}

void screen_effects_release(VmContext& vm) {
  ScreenEffectState& fx = screen_effects(vm);
  flakes_release(vm);
  petals_release(vm);
  // The raster is released only when its job bit is set.
  if (fx.dwActiveJobs & kJobRaster) orv.OrvReleaseFxEffect(&fx.nRasterPriority, kFxFullScreen);
  // A flush showing at the reset would otherwise stay on the screen for good.
  release_flush(vm);
}

// Pushes the stored words in reverse, so the handler pops args[0] first; the default handler is
// raster. For snow, stored {file, keep, 100, -20} is popped as file, keep, -20, 100.
void screen_effect_restart(VmContext& vm, uint32_t bit, const uint32_t (&args)[4]) {
  uint32_t in_order[4] = {args[0], args[1], args[2], args[3]};
  engine::CommandHandler handler = cmd_raster;
  switch (bit) {
    case kJobShake:
      handler = cmd_shake;
      break;
    case kJobSnow:
    case kJobPetals:
      // Stored as file, keep, count, drift; the commands take file, keep, drift, count.
      std::swap(in_order[2], in_order[3]);
      handler = bit == kJobSnow ? cmd_snow : cmd_sakura;
      break;
    default:
      break;
  }
  for (int i = 3; i >= 0; --i) engine::vm_push(vm, in_order[i]);
  // The result is not checked here; the caller reads the effect's state afterwards.
  handler(vm);
}

namespace {
constexpr engine::CommandEntry kEntries[] = {SCREEN_EFFECT_COMMANDS(COMMAND_ENTRY)};
}  // namespace

const engine::CommandList screen_effect_commands = engine::command_list(kEntries);

// The layer services reach the update, release and reset functions only through the pointers set
// here.
void screen_effects_attach() {
  engine::command_list_install(screen_effect_commands);
  engine::LayerServices& l = engine::neighbours.layers;
  l.effect_shake_update = effect_shake_update;
  l.effect_snow_update = effect_snow_update;
  l.effect_sakura_update = effect_sakura_update;
  l.effect_raster_update = effect_raster_update;
  l.screen_effects_release = screen_effects_release;
  // Zeroes the whole state without releasing any sprite; freeing sprites is
  // screen_effects_release's job.
  l.screen_effects_reset = [](engine::VmContext& vm) {
    engine::screen_effects(vm) = engine::ScreenEffectState{};
  };
}

}  // namespace effects
