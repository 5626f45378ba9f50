// What the random-scene tests of the renderers share: pictures with detail everywhere, and the
// changes of a sprite that every renderer draws, each drawn from the test's random stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Orv/render/sprite.h"
#include "orv/orv.h"

namespace rendertest {

// A visible sprite of w x h in `list` with detail everywhere: colours from the stream, clear and
// half-clear patches, and (when opaque is false) a clear border.
inline OrvHandle scene_picture(OrvHandle list, std::mt19937& rng, int32_t w, int32_t h, bool opaque,
                               int32_t priority) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  const uint32_t seed = rng();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t c = (seed ^ (x * 2654435761u) ^ (y * 40503u)) & 0xFFFFFFu;
      uint32_t a = 255;
      if (!opaque) {
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
          a = 0;
        else if ((x / 3 + y / 5) % 7 == 0)
          a = 0;
        else if ((x + y) % 5 == 0)
          a = (x * 37u + y * 11u) & 255u;
      }
      px[static_cast<size_t>(y) * w + x] = a << 24 | c;
    }
  }
  OrvHandle s = sprite_create_from_bgra(list, w, h, px.data(), w, priority);
  EXPECT_NE(s, 0u);
  OrvSpriteViewCtrl(s, 1);
  return s;
}

// Change `kind` of sprite s in a frame of frame_w x frame_h: 0-2 a new place (partly off the
// frame), 3 a turn, 4 a scale (0 too), 5 a colour, 6 a blend mode, 7 shown or hidden, 8 a
// priority, 9 a cell of the picture, 10 a box painted into it. False for any other kind
// (nothing changed, nothing drawn from the stream).
inline bool scene_sprite_change(OrvHandle s, int32_t kind, int32_t frame_w, int32_t frame_h,
                                std::mt19937& rng) {
  auto uniform = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  switch (kind) {
    case 0:
    case 1:
    case 2:
      OrvSpriteSetPos(s, static_cast<float>(uniform(-40, frame_w + 10)),
                      static_cast<float>(uniform(-40, frame_h + 10)), 0);
      return true;
    case 3:
      OrvSpriteSetRotate(s, uniform(0, 9) < 3 ? 0 : uniform(-600, 600));
      return true;
    case 4: {
      const float scales[] = {1.0f, 1.0f, 0.5f, 0.73f, 1.5f, 2.25f, 0.0f};
      OrvSpriteSetScale(s, scales[uniform(0, 6)], scales[uniform(0, 5)]);
      return true;
    }
    case 5:
      OrvSpriteSetColor(s, static_cast<uint32_t>(uniform(0, 255)) << 24 |
                               (uniform(0, 1) ? 0xFFFFFFu : 0x80C0FFu));
      return true;
    case 6:
      OrvSpriteSetRenderMode(s, std::vector<int32_t>{1, 2, 3, 6}[uniform(0, 3)]);
      return true;
    case 7:
      OrvSpriteViewCtrl(s, uniform(0, 3) != 0);
      return true;
    case 8:
      OrvSpriteChangePriority(s, uniform(0, 60));
      return true;
    case 9: {  // a cell of the picture
      OrvRect r{uniform(-3, 10), uniform(-3, 10), uniform(5, 80), uniform(5, 70)};
      OrvSpriteSetRect(s, &r);
      return true;
    }
    case 10:
      OrvSpriteBoxFill(s, uniform(0, 20), uniform(0, 20), uniform(1, 30), uniform(1, 30),
                       static_cast<uint32_t>(rng()));
      return true;
    default:
      return false;
  }
}

}  // namespace rendertest
