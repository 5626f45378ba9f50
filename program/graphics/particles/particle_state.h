// The particle effects' record in the game's layer record (LayerWork,
// graphics/layers/layer_state.h): the disintegration system and its random word, the hole
// wind, the particle layers and their random generator. particles.h is the manual of the
// effects.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace particles {

// ---- disintegration ----

enum ParticleState : uint8_t { kHidden = 0, kMoving = 1, kWaiting = 2 };

struct Particle {
  float x, y;
  float vx, vy;
  uint32_t color;  // the pixel, alpha raised to 64
  uint16_t life;   // ms
  uint8_t fadeAlpha;
  uint8_t state;
  uint32_t delay;  // ms
};

struct ParticleSystem {
  uint32_t sprite;
  int32_t left, top, right, bottom;
  int32_t width, height;
  uint32_t totalTime;
  float gravity;
  float lifeShare;
  uint32_t rangeX, rangeY;
  float wind;
  uint8_t done;
  std::vector<Particle> particles;
};

// ---- hole wind ----

struct HoleWindParticle {
  uint32_t number;
  float x, y, z;
  float vx, vy, vz;  // pixels per second
  float size;        // kept, not drawn
  float life, fullLife;
};

struct HoleWindState {
  std::vector<HoleWindParticle> particles;
  uint32_t counter;
  float cx, cy;
  float radius, maxRadius;
  float strength;
  float duration;  // s
  float holeTime;  // s
  uint8_t growing;
  float elapsed;    // s
  uint32_t* saved;  // width x height pixels of the picture at init (OrvMemoryAlloc)
  uint32_t sprite;
  int32_t width, height;
  uint32_t timeOffset;
  uint32_t lastTime;
};

// ---- particle layers ----

struct ParticlePoint {
  float ox, oy, oz;
  float x, y, z;
  float tx, ty, tz;
  uint8_t r, g, b;
  uint8_t alpha, sourceAlpha;
  uint8_t released;
  float releaseTime, flightTime;  // s
};

struct PixelMap {
  uint32_t w, h;
  std::vector<uint32_t> pixels;
  // The pixel at (u, v) in 0..1, clamped to the map; null for a map without pixels.
  const uint32_t* sample(float u, float v) const {
    if (w == 0 || h == 0 || pixels.size() < size_t(w) * h) return nullptr;
    const int64_t col =
        std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(w) * u), 0, int64_t{w} - 1);
    const int64_t row =
        std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(h) * v), 0, int64_t{h} - 1);
    return &pixels[size_t(row) * w + size_t(col)];
  }
};

struct ParticleLayer {
  PixelMap emit, force;
  std::vector<ParticlePoint> points;
  uint32_t target;
  int32_t targetW, targetH;
  int32_t rx, ry, rw, rh;
  float emission, end, back, last;  // s
};

struct ParticleWork {
  // One disintegration system for the game; its generator carries over from one init to the
  // next.
  ParticleSystem system{};
  uint32_t seed = 123456;
  // One hole wind for the game.
  HoleWindState hole{};
  // One record; commands with an index beyond it do nothing.
  ParticleLayer layers[1];
  // The particle layers' generator, seeded on first use (bGeneratorSeeded).
  std::mt19937 generator;
  bool bGeneratorSeeded = false;
};

}  // namespace particles
