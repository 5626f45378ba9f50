// Particle layers: the visible pixels of a target rectangle let go in the order an emit map
// gives (bright blue first), fly where a force map's colour points with some random spread and
// fade out; after the end time they fly home and fade back in.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/layer_args.h"
#include "graphics/particles/particles.h"
#include "platform/test_seams_seed.h"

namespace particles {
namespace {

using engine::vm_log;
using engine::vm_pop;
using engine::VmContext;

// The particle layers share one generator in the game's ParticleWork, so every layer and every
// update draws from the same sequence.
std::mt19937& generator(ParticleWork& work) {
  // Seeded once, on first use, from the system's random source, or from the seed seam's number
  // so that a test's runs repeat.
  if (!work.bGeneratorSeeded) {
    uint32_t seed = 0;
    work.generator.seed(platform::random_seed_seam(&seed) ? seed : std::random_device{}());
    work.bGeneratorSeeded = true;
  }
  return work.generator;
}
float uniform(std::mt19937& generator, float a, float b) {
  // Keeps the top 24 bits, which a float holds exactly, and scales them by 2^-24 into [0, 1); so
  // the result lies in [a, b), e.g. 0xFFFFFFFF gives 0xFFFFFF / 16777216 ≈ 0.99999994.
  const float u = static_cast<float>(generator() >> 8) * (1.0f / 16777216.0f);
  return a + (b - a) * u;
}

ParticleLayer* record(VmContext& vm, uint32_t index) {
  ParticleWork& work = particle_work(vm);
  // ParticleWork has a single layer record, so only index 0 finds one; any other index gives null,
  // and the commands then do nothing.
  return index < std::size(work.layers) ? &work.layers[index] : nullptr;
}

using engine::as_int;

// The record and the layer's sprite for the three set-up commands; null after their log line.
ParticleLayer* setup(VmContext& vm, uint32_t index, uint32_t layer, const char* command,
                     uint32_t* sprite) {
  // An out-of-range layer is turned away here with no log line, before layer_sprite, which relies
  // on the caller having checked the layer.
  if (!layers::layer_in_range(layer)) return nullptr;
  ParticleLayer* p = record(vm, index);
  *sprite = layer_sprite(vm, layer);
  // The sprite is written out even when the index has no record; the caller reads it only when a
  // record comes back.
  if (!p || !*sprite) {
    vm_log(engine::kLogMain, "*** ERROR %s NOT layer %d", command, as_int(layer));
    return nullptr;
  }
  return p;
}

uint32_t copy_map(VmContext& vm, const char* command, PixelMap ParticleLayer::*map) {
  // Pops in the command's argument order, index then layer; the member pointer picks whether emit
  // or force receives the copy.
  const uint32_t index = vm_pop(vm);
  const uint32_t layer = vm_pop(vm);
  uint32_t sprite = 0;
  ParticleLayer* p = setup(vm, index, layer, command, &sprite);
  if (!p) return 0;
  LockedPixels lock(sprite);
  if (!lock.pixels()) {
    vm_log(engine::kLogMain, "*** ERROR %s NOT layer %d", command, as_int(layer));
    return 0;
  }
  PixelMap& m = p->*map;
  m.w = static_cast<uint32_t>(lock.w());
  m.h = static_cast<uint32_t>(lock.h());
  // Copies the whole picture, not a rectangle, at the locked size; the lock is released when it
  // goes out of scope at return.
  m.pixels.assign(lock.pixels(), lock.pixels() + size_t(m.w) * m.h);
  return 1;
}

// With 32-bit ARGB pixels, shift 0 is blue, 8 green, 16 red and 24 alpha.
uint8_t channel(uint32_t pixel, int shift) {
  return static_cast<uint8_t>(pixel >> shift);
}

void release_point(ParticlePoint& pt, const ParticleLayer& p, float t, float u, float v,
                   std::mt19937& generator) {
  pt.released = 1;
  pt.releaseTime = t;
  // The force map is sampled where the emit map was; a missing map pushes nowhere.
  const uint32_t* f = p.force.sample(u, v);
  const uint32_t pixel = f ? *f : 0xFF808080u;
  // Blue steers x and green steers y, each mapped from 0..255 to -1..1; the grey fallback 0x80
  // gives about 0.004, so it barely pushes. Full blue (gx = 1) sends a point 160 to 240 pixels
  // right after the ±0.2 spread.
  const float gx = static_cast<float>(channel(pixel, 0)) / 255.0f * 2.0f - 1.0f;
  const float gy = static_cast<float>(channel(pixel, 8)) / 255.0f * 2.0f - 1.0f;
  const float dx = (gx + uniform(generator, -0.2f, 0.2f)) * 200.0f;
  const float dy = (gy + uniform(generator, -0.2f, 0.2f)) * 200.0f;
  const float dz = uniform(generator, -0.2f, 0.2f) * 200.0f;
  pt.tx = pt.ox + dx;
  pt.ty = pt.oy + dy;
  pt.tz = pt.oz + dz;
  // The flight takes 20% to 100% of the time left until the end; e.g. end 3 s, release at 1 s
  // gives 0.4 to 2 s.
  pt.flightTime = (p.end - t) * (uniform(generator, 0.0f, 0.8f) + 0.2f);
}

float clamp01(float v) {
  return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

void update_point(ParticlePoint& pt, const ParticleLayer& p, float t, float progress, bool finished,
                  std::mt19937& generator) {
  // The home pixel divided by the emit map's size, so a map the size of the target picture is read
  // pixel for pixel.
  const float u = p.emit.w ? pt.ox / static_cast<float>(p.emit.w) : 0.0f;
  const float v = p.emit.h ? pt.oy / static_cast<float>(p.emit.h) : 0.0f;
  if (!pt.released) {
    // Without an emit map every point counts as dark: it lets go when the progress is full.
    const uint32_t* e = p.emit.sample(u, v);
    const float level = static_cast<float>(e ? channel(*e, 0) : 0);
    // Before the end, bright blue lets go early: level 255 goes at progress 0 and level 128 once
    // progress reaches about 0.498. After the end, a point still held lets go once progress × 255
    // reaches its level.
    const bool go = finished ? progress * 255.0f >= level : level >= (1.0f - progress) * 255.0f;
    if (!go) return;
    release_point(pt, p, t, u, v, generator);
  }
  // The point flies along all three axes toward its target and back.
  if (!finished) {
    const float flown = t - pt.releaseTime;
    // A point released at or after the end time has no flight: it is where it flies to.
    const float q = pt.flightTime > 0.0f ? clamp01(flown / pt.flightTime) : 1.0f;
    pt.x = pt.ox + (pt.tx - pt.ox) * q;
    pt.y = pt.oy + (pt.ty - pt.oy) * q;
    pt.z = pt.oz + (pt.tz - pt.oz) * q;
    float a = 1.0f;
    // The alpha fades out over the last 0.1 s of the flight and stays 0 after it; e.g. flight 1 s,
    // flown 0.95 s gives a = 0.5.
    if (flown > pt.flightTime - 0.1f) a = clamp01((pt.flightTime - flown) / 0.1f);
    pt.alpha = static_cast<uint8_t>(static_cast<float>(pt.sourceAlpha) * a);
  } else {
    // The way home takes p.back seconds from the end time, and the alpha rises back with it; a
    // back of 0 or less puts every point home at once.
    const float q = p.back > 0.0f ? clamp01((t - p.end) / p.back) : 1.0f;
    pt.x = pt.tx + (pt.ox - pt.tx) * q;
    pt.y = pt.ty + (pt.oy - pt.ty) * q;
    pt.z = pt.tz + (pt.oz - pt.tz) * q;
    pt.alpha = static_cast<uint8_t>(static_cast<float>(pt.sourceAlpha) * q);
  }
}

}  // namespace

uint32_t cmd_sp_particle_target_init(VmContext& vm) {
  uint32_t a[6];
  // Pops index, layer, x, y, w, h into a[0]..a[5], in the command's argument order.
  for (uint32_t& v : a) v = vm_pop(vm);
  uint32_t sprite = 0;
  ParticleLayer* p = setup(vm, a[0], a[1], "sp_particle_target_init", &sprite);
  if (!p) return 0;
  OrvSpriteInfo info{};
  // The result of this call is not checked; info stays zeroed when it fills nothing.
  orv.OrvSpriteGetInfo(sprite, &info);
  p->target = sprite;
  p->rx = as_int(a[2]);
  p->ry = as_int(a[3]);
  p->rw = as_int(a[4]);
  p->rh = as_int(a[5]);
  p->targetW = info.width;
  p->targetH = info.height;
  return 1;
}

uint32_t cmd_sp_particle_emit_init(VmContext& vm) {
  return copy_map(vm, "sp_particle_emit_init", &ParticleLayer::emit);
}

uint32_t cmd_sp_particle_force_init(VmContext& vm) {
  return copy_map(vm, "sp_particle_force_init", &ParticleLayer::force);
}

uint32_t cmd_sp_particle_layer_init(VmContext& vm) {
  uint32_t a[5];
  for (uint32_t& v : a) v = vm_pop(vm);
  ParticleLayer* p = record(vm, a[0]);
  if (!p) return 1;
  // Milliseconds become seconds. The return time is whatever end leaves after emission, e.g. 1000
  // and 3000 ms give 2 s home.
  p->emission = static_cast<float>(a[1]) * 0.001f;
  p->end = static_cast<float>(a[2]) * 0.001f;
  p->back = p->end - p->emission;
  // Points and time are cleared before the lock, so a target that cannot be locked leaves an empty
  // layer that updates skip.
  p->points.clear();
  p->last = 0.0f;
  LockedPixels lock(p->target);
  if (!lock.pixels()) return 1;
  p->points.reserve(size_t(lock.w()) * size_t(lock.h()));
  for (int64_t y = 0; y < p->rh; ++y) {
    for (int64_t x = 0; x < p->rw; ++x) {
      const int64_t px = p->rx + x, py = p->ry + y;
      // The rectangle from target init is clipped pixel by pixel to the locked picture, so an
      // oversized or negative rectangle just yields fewer points.
      if (px < 0 || py < 0 || px >= lock.w() || py >= lock.h()) continue;
      const uint32_t pixel = lock.at(int32_t(px), int32_t(py));
      const uint8_t alpha = channel(pixel, 24);
      // Pixels with alpha below 16 are left in the picture and never become points.
      if (alpha < 16) continue;
      ParticlePoint pt{};
      pt.ox = pt.x = static_cast<float>(px);
      pt.oy = pt.y = static_cast<float>(py);
      pt.r = channel(pixel, 16);
      pt.g = channel(pixel, 8);
      pt.b = channel(pixel, 0);
      pt.alpha = pt.sourceAlpha = alpha;
      p->points.push_back(pt);
    }
  }
  return 1;
}

uint32_t cmd_sp_particle_layer_update(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  // The middle operand is popped and discarded to keep the stack in step.
  vm_pop(vm);
  const uint32_t time = vm_pop(vm);
  ParticleLayer* p = record(vm, index);
  if (!p) return 1;
  const float t = static_cast<float>(time) * 0.001f;
  // Progress runs from 0 to 1 over the emission time; an emission of 0 means full progress from
  // the first update.
  const float progress = p->emission > 0.0f ? clamp01(t / p->emission) : 1.0f;
  const bool finished = t >= p->end;
  std::mt19937& gen = generator(particle_work(vm));
  for (ParticlePoint& pt : p->points) update_point(pt, *p, t, progress, finished, gen);
  // The time is stored for sp_particle_layer_is_end, so the end counts only once an update has
  // reached it.
  p->last = t;
  LockedPixels lock(p->target);
  if (!lock.pixels()) return 1;
  for (const ParticlePoint& pt : p->points) {
    if (pt.alpha == 0) continue;
    // z shifts the drawn pixel by half its value on both axes.
    const float fx = pt.x + pt.z * 0.5f, fy = pt.y + pt.z * 0.5f;
    // This filters out NaN and anything that would overflow the int32 cast (2147483520 is the
    // largest float below 2^31). Values above -1 are accepted because truncation takes (-1, 0) to
    // 0.
    if (!(fx > -1.0f && fy > -1.0f && fx < 2147483520.0f && fy < 2147483520.0f)) continue;
    const int32_t x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy);
    if (!lock.inside(x, y)) continue;
    lock.at(x, y) = uint32_t{pt.alpha} << 24 | uint32_t{pt.r} << 16 | uint32_t{pt.g} << 8 | pt.b;
  }
  return 1;
}

uint32_t cmd_sp_particle_layer_is_end(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const ParticleLayer* p = record(vm, index);
  // With no record the answer is 1, so a script waiting on a bad index does not wait forever.
  engine::vm_set_result(vm, !p || p->last >= p->end ? 1u : 0u);
  return 1;
}

uint32_t cmd_sp_particle_layer_reset(VmContext& vm) {
  ParticleLayer* p = record(vm, vm_pop(vm));
  if (!p) return 1;
  // Target 0 makes later locks fail, so updates move no points and paint nothing. The maps keep w
  // and h, but their emptied pixels make sample return null.
  p->target = 0;
  p->points.clear();
  p->emit.pixels.clear();
  p->force.pixels.clear();
  return 1;
}

uint32_t cmd_sp_particle_layer_restart(VmContext& vm) {
  ParticleLayer* p = record(vm, vm_pop(vm));
  // Only the stored time is reset; points keep their positions and released state, and the maps
  // are kept.
  if (p) p->last = 0.0f;
  return 1;
}

}  // namespace particles
