// Disintegration: every visible pixel of a rectangle becomes a particle with a random speed,
// lifetime and start delay, moved and painted into the picture by each update.
#include <algorithm>
#include <vector>

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/layer_args.h"
#include "graphics/particles/particles.h"

namespace particles {
namespace {

using engine::vm_log;
using engine::vm_pop;
using engine::VmContext;

// Reserved once and reused, so later inits keep the capacity that clear leaves.
constexpr size_t kReserve = 30000;

// Linear congruential step; the seed lives in the particle work, so each init goes on from where
// the last one stopped.
uint32_t next_random(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed;
}

float spread_speed(uint32_t r, uint32_t range) {
  // A value from -range/2 to just under range/2, for example range 100 gives -50 to 49, that is
  // -0.1 to 0.098 a step; range must not be 0, which the init ensures.
  const int64_t v = int64_t{r % range} - int64_t{range / 2};
  return static_cast<float>(v) * 0.002f;
}

Particle make_particle(int32_t x, int32_t y, uint32_t pixel, const ParticleSystem& s,
                       uint32_t& seed) {
  Particle p{};
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  // Alpha below 64 is raised to 64 with the colour kept.
  p.color = (pixel >> 24) < 64 ? (pixel & 0xFFFFFFu) | 64u << 24 : pixel;
  p.vx = spread_speed(next_random(seed), s.rangeX);
  p.vy = spread_speed(next_random(seed), s.rangeY);
  const float total = static_cast<float>(s.totalTime);
  // For example total 1000 and share 0.5 give rest 500, so lives of 500 to 999.
  const float rest = (1.0f - s.lifeShare) * total;
  const uint32_t n = rest >= 1.0f ? static_cast<uint32_t>(rest) : 0;
  const uint32_t spread = n > 0 ? next_random(seed) % n : 0;
  // Lives hold 16 bits: a longer one is cut to the longest rather than wrapped to a short one.
  const float life = total * s.lifeShare + static_cast<float>(spread);
  p.life = static_cast<uint16_t>(std::clamp(life, 0.0f, 65535.0f));
  const uint32_t r4 = next_random(seed);
  // Delays step by total/1024, so any total under 1024 gives no delay; total 2048 gives 0 to 2046
  // in steps of 2.
  p.delay = (r4 & 1023) * (s.totalTime / 1024);
  // The delay is pulled back so that delay plus life fit in the total time.
  if (p.life + p.delay > s.totalTime) p.delay = s.totalTime > p.life ? s.totalTime - p.life : 0;
  return p;
}

void build(ParticleSystem& s, uint32_t& seed) {
  s.particles.clear();
  if (s.particles.capacity() < kReserve) s.particles.reserve(kReserve);
  s.done = 0;
  LockedPixels lock(s.sprite);
  if (!lock.pixels()) return;
  for (int32_t y = s.top; y < s.bottom; ++y) {
    for (int32_t x = s.left; x < s.right; ++x) {
      if (!lock.inside(x, y)) continue;
      const uint32_t pixel = lock.at(x, y);
      // Pixels with alpha below 16 make no particle.
      if ((pixel >> 24) < 16) continue;
      s.particles.push_back(make_particle(x, y, pixel, s, seed));
    }
  }
}

}  // namespace

uint32_t cmd_sp_particle_init(VmContext& vm) {
  uint32_t a[12];
  for (uint32_t& v : a) v = vm_pop(vm);
  const uint32_t layer = a[0];
  if (!layers::layer_in_range(layer)) return 0;
  const uint32_t sprite = layer_sprite(vm, layer);
  OrvSpriteInfo info{};
  if (!sprite || !orv.OrvSpriteGetInfo(sprite, &info)) {
    vm_log(engine::kLogMain, "*** ERROR sp_particle_init NOT layer %d",
           static_cast<int32_t>(layer));
    return 0;
  }
  // The rectangle must lie wholly inside the picture; 64 bits keep x + w from overflowing, and a
  // width of 0 passes when x is inside.
  const int64_t x = static_cast<int32_t>(a[1]), y = static_cast<int32_t>(a[2]);
  const int64_t w = static_cast<int32_t>(a[3]), h = static_cast<int32_t>(a[4]);
  if (x < 0 || x >= info.width || x + w < 0 || x + w > info.width || y < 0 || y >= info.height ||
      y + h < 0 || y + h > info.height) {
    vm_log(engine::kLogMain, "*** ERROR sp_particle_init over rect (%d, %d, %d, %d)",
           static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
           static_cast<int32_t>(h));
    return 0;
  }
  ParticleWork& work = particle_work(vm);
  ParticleSystem& s = work.system;
  s.sprite = sprite;
  s.left = static_cast<int32_t>(x);
  s.top = static_cast<int32_t>(y);
  s.right = static_cast<int32_t>(x + w);
  s.bottom = static_cast<int32_t>(y + h);
  s.width = info.width;
  s.height = info.height;
  s.totalTime = a[5];
  // Share, gravity and wind arrive in thousandths, for example 500 becomes 0.5.
  s.lifeShare = static_cast<float>(static_cast<int32_t>(a[6])) / 1000.0f;
  s.gravity = static_cast<float>(static_cast<int32_t>(a[7])) / 1000.0f;
  // A zero range becomes 1 so spread_speed never takes a remainder by 0.
  s.rangeX = a[8] ? a[8] : 1;
  s.rangeY = a[9] ? a[9] : 1;
  s.wind = static_cast<float>(static_cast<int32_t>(a[10])) / 1000.0f;
  const uint32_t before = orv.OrvClockGetTime();
  build(s, work.seed);
  vm_log(engine::kLogMain, "sp_particle_init  %d ms / %d nums",
         static_cast<int32_t>(orv.OrvClockGetTime() - before),
         static_cast<int32_t>(s.particles.size()));
  return 1;
}

uint32_t cmd_sp_particle_update(VmContext& vm) {
  const uint32_t t = vm_pop(vm);
  ParticleSystem& s = particle_work(vm).system;
  // Once done is set every update returns at once until the next init rebuilds the system.
  if (s.done) return 1;
  uint8_t done = 1;
  for (Particle& p : s.particles) {
    p.state = kHidden;
    // t is the time since the start: a particle before its delay waits, and one past its life
    // stays hidden.
    if (t < p.delay) {
      p.state = kWaiting;
      done = 0;
      continue;
    }
    const uint32_t age = t - p.delay;
    if (age >= p.life) continue;
    // Speed and position move once per call, not per millisecond elapsed, so the distance depends
    // on how often the update runs.
    p.vy += s.gravity;
    p.vx += s.wind * 0.05f;
    p.y += p.vy;
    p.x += p.vx;
    if (!(p.x >= 0.0f && p.x < static_cast<float>(s.width) && p.y >= 0.0f &&
          p.y < static_cast<float>(s.height))) {
      continue;
    }
    const uint32_t remaining = p.life - age;
    const uint32_t alpha = p.color >> 24;
    // Fades over the last 100 ms, for example 50 ms left at alpha 200 gives 100.
    if (remaining < 100) {
      p.fadeAlpha =
          static_cast<uint8_t>(static_cast<float>(remaining) * 0.01f * static_cast<float>(alpha));
      if (p.fadeAlpha == 0) continue;
    } else {
      p.fadeAlpha = static_cast<uint8_t>(alpha);
    }
    p.state = kMoving;
    done = 0;
  }
  s.done = done;
  if (done) return 1;
  LockedPixels lock(s.sprite);
  if (!lock.pixels()) return 1;
  // Waiting particles are painted too, at their start pixel, as well as moving ones.
  for (const Particle& p : s.particles) {
    if (p.state == kHidden) continue;
    const int32_t x = static_cast<int32_t>(p.x), y = static_cast<int32_t>(p.y);
    // The picture may have changed size since the init: only its own pixels are written.
    if (lock.inside(x, y)) lock.at(x, y) = p.color;
  }
  return 1;
}

uint32_t cmd_sp_particle_is_end(VmContext& vm) {
  // 1 after an update found no particle waiting or moving.
  engine::vm_set_result(vm, particle_work(vm).system.done);
  return 1;
}

uint32_t cmd_sp_particle_nop(VmContext&) {
  return 1;
}

}  // namespace particles
