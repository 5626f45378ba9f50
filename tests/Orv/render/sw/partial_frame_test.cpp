// The software renderer redraws a frame only where its draw requests differ from the last
// frame's. Every frame it presents, every read-back and every frame the hand-over rebuilds from
// the changed rectangles alone must be the frame a whole redraw gives.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Orv/core/handle_table.h"
#include "Orv/render/effects/crossfade.h"
#include "Orv/render/effects/fx_blend.h"
#include "Orv/render/image_store.h"
#include "Orv/render/render_state.h"
#include "Orv/render/sw/blend.h"
#include "Orv/render/sw/dib_damage.h"
#include "Orv/render/sw/dib_frame.h"
#include "Orv/render/sw/dib_renderer.h"
#include "Orv/render/transition/screen_transition.h"
#include "support/random_scene.h"
#include "support/render_fixture.h"

namespace rendertest {
namespace {

// The frames as the peer draws them beside the same requests drawn whole at once onto a
// second renderer (the way every frame was drawn before), through a table that forwards each
// call to both.
struct Twin {
  Renderer peer;                 // the software peer's own table
  DibRenderer* whole = nullptr;  // every request drawn at once over a whole clear
  std::vector<uint32_t> handed;  // the frames handed over, each patched by its changed rects
  bool handed_valid = false;
  bool fail_next_present = false;
  int frames = 0, partial = 0, unchanged = 0, entire = 0, read_backs = 0, failed = 0;
  int colour_frames = 0, partial_after_colour = 0;
  bool last_was_colour = false;
  std::string first_fault;
};
Twin g;

void fault(const std::string& what) {
  if (g.first_fault.empty()) g.first_fault = what + " (frame " + std::to_string(g.frames) + ")";
}

bool same_as_whole(const uint32_t* pixels) {
  dib_settle(g.whole);
  return std::equal(g.whole->back.begin(), g.whole->back.end(), pixels);
}

void twin_clear(uint32_t c) {
  g.peer.clear(c);
  dib_clear(g.whole, c);
}
int32_t twin_sprite(const DrawRequest& r) {
  const int32_t a = g.peer.draw_sprite(r), b = draw_sprite_dib(g.whole, r);
  if (a != b) fault("draw_sprite answered differently");
  return a;
}
int32_t twin_crossfade(const DrawRequest& in, const DrawRequest& out, float t) {
  const int32_t a = g.peer.draw_crossfade(in, out, t), b = draw_crossfade_dib(g.whole, in, out, t);
  if (a != b) fault("draw_crossfade answered differently");
  return a;
}
void twin_effect(const FxResult& fx) {
  g.peer.draw_effect(fx);
  draw_effect_dib(g.whole, fx);
}
BackBufferView twin_read_back() {
  BackBufferView v = g.peer.read_back();
  ++g.read_backs;
  if (!same_as_whole(v.pixels)) fault("a read-back is not the whole frame");
  return v;
}
bool twin_sink(const uint32_t* pixels, int32_t w, int32_t h, const OrvRect* changed,
               int32_t count) {
  ++g.frames;
  if (!same_as_whole(pixels)) fault("the presented frame is not the whole redraw");
  if (g.fail_next_present) {  // the window could not take it: the hand-over keeps the old one
    g.fail_next_present = false;
    ++g.failed;
    return false;
  }
  const bool all =
      changed == nullptr || (count == 1 && changed[0].left == 0 && changed[0].top == 0 &&
                             changed[0].right == w && changed[0].bottom == h);
  if (all) {
    g.handed.assign(pixels, pixels + static_cast<size_t>(w) * h);
    g.handed_valid = true;
    g.last_was_colour = false;
    ++g.entire;
    return true;
  }
  if (!g.handed_valid) fault("a part of a frame handed over before any whole one");
  count == 0 ? ++g.unchanged : ++g.partial;
  if (count > 0 && g.last_was_colour) ++g.partial_after_colour;
  g.last_was_colour = g.last_was_colour && count == 0;
  for (int32_t i = 0; i < count; ++i) {
    const OrvRect& r = changed[i];
    if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right ||
        r.top >= r.bottom) {
      fault("a changed rectangle outside the frame");
      return true;
    }
    for (int32_t j = 0; j < i; ++j) {
      const OrvRect& o = changed[j];
      if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
        fault("changed rectangles overlap");
    }
    for (int32_t y = r.top; y < r.bottom; ++y) {
      std::memcpy(&g.handed[static_cast<size_t>(y) * w + r.left], pixels + int64_t{y} * w + r.left,
                  static_cast<size_t>(r.right - r.left) * 4);
    }
  }
  if (!std::equal(g.handed.begin(), g.handed.end(), pixels)) {
    fault("the frame rebuilt from the changed rectangles differs");
  }
  return true;
}
// A frame handed over as one colour (nothing drawn over its clear) stands for the whole frame.
bool twin_colour(uint32_t argb, int32_t w, int32_t h, bool changed) {
  ++g.frames;
  dib_settle(g.whole);
  if (!std::all_of(g.whole->back.begin(), g.whole->back.end(),
                   [argb](uint32_t p) { return p == argb; })) {
    fault("a frame handed over as one colour is not the whole redraw");
  }
  if (g.fail_next_present) {
    g.fail_next_present = false;
    ++g.failed;
    return false;
  }
  ++g.colour_frames;
  if (!changed && (!g.handed_valid || !std::all_of(g.handed.begin(), g.handed.end(),
                                                   [argb](uint32_t p) { return p == argb; }))) {
    fault("a frame of one colour said to be unchanged from a different frame");
  }
  g.handed.assign(static_cast<size_t>(w) * h, argb);
  g.handed_valid = true;
  g.last_was_colour = true;
  return true;
}
bool twin_present(PresentFn) {
  return g.peer.present(twin_sink);
}
void twin_redraw_whole() {
  g.peer.redraw_whole();
}

class PartialFrames : public RenderTest {
 protected:
  static constexpr int32_t kGW = 160, kGH = 120;

  void SetUp() override {
    RenderTest::SetUp();
    RenderParams params;
    params.game_width = kGW;
    params.game_height = kGH;
    bool ok = false;
    render_system_init(params, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(screen_transition_create());
    g = Twin{};
    RenderState& st = orv_render();
    g.peer = st.renderer;
    g.whole = dib_renderer_create(kGW, kGH, kGW, kGH, 0);
    ASSERT_NE(g.whole, nullptr);
    st.renderer.clear = twin_clear;
    st.renderer.draw_sprite = twin_sprite;
    st.renderer.draw_crossfade = twin_crossfade;
    st.renderer.draw_effect = twin_effect;
    st.renderer.read_back = twin_read_back;
    st.renderer.present = twin_present;
    st.renderer.redraw_whole = twin_redraw_whole;
    st.present_colour = twin_colour;
  }
  void TearDown() override {
    OrvReleaseFxEffect(nullptr, kFxFullScreen);
    screen_transition_destroy();
    orv_render().renderer = g.peer;
    orv_render().present_colour = nullptr;
    dib_renderer_destroy(g.whole);
    g.whole = nullptr;
    RenderTest::TearDown();
  }

  OrvHandle picture(std::mt19937& rng, int32_t w, int32_t h, bool opaque, int32_t priority) {
    return scene_picture(list, rng, w, h, opaque, priority);
  }
};

// A long random run of everything that changes a frame: sprites that move (partly off the
// frame), turn, scale, change colour, blend mode, rectangle, priority and visibility; pixel
// writes (a reveal's alpha, boxes); sprites made and released; cross-fades; screen transitions;
// effect blends on a sprite and on the whole screen; a new clear colour; thumbnails read back;
// a sprite drawn outside the frame draw; presents the window could not take; frames of the
// clear colour alone (every sprite hidden), each followed by frames that bring the sprites back
// one at a time; and idle frames.
TEST_F(PartialFrames, EveryFrameIsTheWholeRedraw) {
  std::mt19937 rng(20260613);
  auto uniform = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  const OrvHandle background = picture(rng, kGW, kGH, true, 1000);
  std::vector<OrvHandle> sprites;
  for (int i = 0; i < 6; ++i) {
    OrvHandle s = picture(rng, uniform(4, 70), uniform(4, 60), i % 3 != 0, uniform(0, 50));
    OrvSpriteSetPos(s, static_cast<float>(uniform(-20, kGW)), static_cast<float>(uniform(-20, kGH)),
                    0);
    sprites.push_back(s);
  }
  OrvHandle fade = OrvSpriteCreateTransitionHandle();
  bool fading = false;
  int32_t reveal = 0;
  OrvHandle revealed = sprites[1];
  OrvHandle fx_sprite = 0;  // the sprite with a raster blend, for fx_frames more frames
  int32_t fx_frames = 0, screen_fx_frames = 0;
  int32_t blank_frames = 0;        // frames left with every sprite hidden
  std::vector<OrvHandle> to_show;  // after them, shown again one a frame, the background last

  set_time(1000);
  for (int frame = 0; frame < 900 && g.first_fault.empty(); ++frame) {
    const int actions = uniform(0, 9) < 4 ? 0 : uniform(1, 3);  // idle frames too
    for (int a = 0; a < actions; ++a) {
      OrvHandle s = sprites.empty() ? 0 : sprites[uniform(0, int32_t(sprites.size()) - 1)];
      // The kinds that make a frame whole (transitions, effect blends, a new clear colour,
      // drawing outside the frame, a failed present) come rarely, as in a game.
      int32_t kind = uniform(0, 52);
      if (kind > 22) kind %= 13;
      if (scene_sprite_change(s, kind, kGW, kGH, rng)) continue;
      switch (kind) {
        case 11:
          if (sprites.size() < 12) {
            OrvHandle made =
                picture(rng, uniform(2, 90), uniform(2, 70), uniform(0, 1), uniform(0, 50));
            OrvSpriteSetPos(made, static_cast<float>(uniform(-30, kGW)),
                            static_cast<float>(uniform(-30, kGH)), 0);
            sprites.push_back(made);
          }
          break;
        case 12:
          if (sprites.size() > 3 && s != revealed && s != fx_sprite && !fading) {
            OrvSpriteRelease(list, s);
            sprites.erase(std::find(sprites.begin(), sprites.end(), s));
            to_show.erase(std::remove(to_show.begin(), to_show.end(), s), to_show.end());
          }
          break;
        case 13:
          if (!fading && sprites.size() > 3) {
            OrvHandle in = sprites[uniform(0, int32_t(sprites.size()) - 1)];
            OrvHandle out = sprites[uniform(0, int32_t(sprites.size()) - 1)];
            if (in != out && in != revealed && out != revealed) {
              ASSERT_TRUE(OrvSpriteSetTransition(list, in, out, 1, g_now, uniform(50, 300), fade));
              fading = true;
            }
          }
          break;
        case 14:
          if (!OrvEffectIs()) {
            const int32_t types[] = {1, 2, 3, 5, 6};
            ASSERT_EQ(OrvEffectEx(types[uniform(0, 4)], uniform(30, 200), 0, 0), 1);
          }
          break;
        case 15: {
          uint32_t block[3] = {static_cast<uint32_t>(uniform(200, 2000)), 0, 0};
          const float amp = static_cast<float>(uniform(1, 6));
          std::memcpy(&block[1], &amp, 4);
          std::memcpy(&block[2], &amp, 4);
          if (!fx_sprite && OrvSpriteSetFxEffect(s, 0, 1, uniform(0, 300), block)) {
            fx_sprite = s;
            fx_frames = uniform(2, 12);
          }
          break;
        }
        case 16:
          if (screen_fx_frames == 0) {
            uint32_t block[3] = {1000, 0, 0};
            const float amp = 2.0f;
            std::memcpy(&block[1], &amp, 4);
            int32_t priority = uniform(-10, 60);
            OrvSetFxEffect(&priority, kFxFullScreen, 1, uniform(0, 200), block);
            screen_fx_frames = uniform(2, 12);
          }
          break;
        case 17:
          orv_render().clear_color = uniform(0, 3) ? 0xFF000000u : 0xFF203040u;
          break;
        case 18: {
          uint32_t thumb[40 * 30];
          OrvThumbnailCreate(thumb, sizeof thumb, 40, 30);
          break;
        }
        case 19: {  // drawn into the back buffer outside the frame draw
          DrawRequest r;
          sprite_draw_request(sprite_from(s), &r);
          render_renderer()->draw_sprite(r);
          break;
        }
        case 20:
          g.fail_next_present = true;
          break;
        case 21:
          OrvSpriteSetOffsetPos(s, uniform(-5, 5), uniform(-5, 5));
          break;
        case 22:  // nothing drawn over the clear for a few frames
          if (!fading && blank_frames == 0 && to_show.empty()) {
            OrvSpriteViewCtrl(background, 0);
            for (OrvHandle h : sprites) OrvSpriteViewCtrl(h, 0);
            blank_frames = uniform(1, 4);
          }
          break;
      }
    }
    // The reveal: now and then one more column of a picture becomes visible.
    if (uniform(0, 3) == 0) {
      int32_t w = 0, h = 0;
      if (uint32_t* px = OrvSpriteLock(revealed, &w, &h)) {
        reveal = (reveal + 1) % (w + 8);
        for (int32_t y = 0; y < h; ++y) {
          for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = px[static_cast<size_t>(y) * w + x];
            p = (p & 0x00FFFFFFu) | (x <= reveal ? 0xFF000000u : 0u);
          }
        }
        OrvSpriteUnlock(revealed);
      }
    }
    if (fx_sprite && --fx_frames <= 0) {
      OrvSpriteSetFxEffect(fx_sprite, 0, 0, 0, nullptr);
      fx_sprite = 0;
    }
    if (screen_fx_frames > 0 && --screen_fx_frames == 0) OrvReleaseFxEffect(nullptr, kFxFullScreen);
    if (blank_frames > 0 && --blank_frames == 0) {
      to_show = sprites;
      std::shuffle(to_show.begin(), to_show.end(), rng);
      to_show.push_back(background);
    } else if (!to_show.empty() && blank_frames == 0) {
      OrvSpriteViewCtrl(to_show.front(), 1);
      to_show.erase(to_show.begin());
    }
    if (fading && OrvSpriteGetTransitionState(fade) == 2 && uniform(0, 2) == 0) {
      TransitionHandle* h = orv_handles().get_as<TransitionHandle>(fade, HandleKind::kTransition);
      const OrvHandle out = h->outgoing;
      OrvSpriteCancelTransition(fade);  // releases the outgoing sprite
      sprites.erase(std::remove(sprites.begin(), sprites.end(), out), sprites.end());
      to_show.erase(std::remove(to_show.begin(), to_show.end(), out), to_show.end());
      fading = false;
    }
    set_time(g_now + static_cast<uint32_t>(uniform(0, 4) == 0 ? 0 : 16));
    ASSERT_TRUE(render_frame_draw());
  }
  EXPECT_EQ(g.first_fault, "");
  // The run went through every kind of frame.
  EXPECT_GT(g.partial, 150);
  EXPECT_GT(g.unchanged, 50);
  EXPECT_GT(g.entire, 30);
  EXPECT_GT(g.read_backs, 10);
  EXPECT_GT(g.failed, 5);
  EXPECT_GT(g.colour_frames, 10);
  EXPECT_GT(g.partial_after_colour, 5);
  OrvSpriteReleaseTransitionHandle(fade);
}

// A sprite drawn into a clip writes, inside it, exactly the pixels of the whole draw and
// nothing outside it: plain, scaled, turned and both, for every blend, with clips that cut the
// sprite's box anywhere.
TEST(ClippedDraw, GivesTheWholeDrawsPixelsInsideTheClipAndNothingOutside) {
  std::mt19937 rng(7);
  const int32_t tw = 97, th = 71, sw = 41, sh = 29;
  std::vector<uint32_t> src(size_t{sw} * sh);
  for (auto& v : src) v = rng();
  for (size_t i = 0; i < src.size(); i += 5) src[i] &= 0x00FFFFFFu;
  for (size_t i = 2; i < src.size(); i += 3) src[i] |= 0xFF000000u;
  std::vector<uint32_t> start(size_t{tw} * th);
  for (auto& v : start) v = rng();
  DibRenderer* dib = dib_renderer_create(tw, th, tw, th, 0);
  ASSERT_NE(dib, nullptr);
  const DibSource source{src.data(), sw, sh, sw};
  int drawn = 0;
  for (int round = 0; round < 400; ++round) {
    const int32_t rotation =
        round % 4 == 0 ? 0 : std::uniform_int_distribution<int32_t>(-700, 700)(rng);
    const float scales[] = {1.0f, 0.5f, 0.77f, 1.3f, 2.0f, 3.1f};
    const float sx = scales[rng() % 6], sy = round % 3 == 0 ? sx : scales[rng() % 6];
    const int32_t x = static_cast<int32_t>(rng() % 130) - 30,
                  y = static_cast<int32_t>(rng() % 100) - 25;
    const int32_t blend = static_cast<int32_t>(rng() % 4);
    const OrvRect rect{static_cast<int32_t>(rng() % 5), static_cast<int32_t>(rng() % 5), sw, sh};
    int32_t l = static_cast<int32_t>(rng() % tw), t = static_cast<int32_t>(rng() % th);
    const OrvRect clip{l, t, l + 1 + static_cast<int32_t>(rng() % (tw - l)),
                       t + 1 + static_cast<int32_t>(rng() % (th - t))};
    std::vector<uint32_t> whole = start, part = start;
    rasterise_sprite(dib, DibSurface{whole.data(), tw, th, tw}, source, x, y, rotation, sx, sy,
                     rect, 0xC0FFE0D0u, blend);
    rasterise_sprite(dib, DibSurface{part.data(), tw, th, tw}, source, x, y, rotation, sx, sy, rect,
                     0xC0FFE0D0u, blend, clip);
    const OrvRect box = rasterise_bounds(tw, th, sw, sh, x, y, rotation, sx, sy, rect);
    for (int32_t py = 0; py < th; ++py) {
      for (int32_t px = 0; px < tw; ++px) {
        const size_t i = static_cast<size_t>(py) * tw + px;
        const bool inside =
            px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom;
        ASSERT_EQ(part[i], inside ? whole[i] : start[i])
            << "round " << round << " pixel " << px << "," << py << " rotation " << rotation
            << " scale " << sx << "x" << sy << " blend " << blend;
        // Nothing is written outside the bounds the damage is worked out from.
        const bool in_box = px >= box.left && px < box.right && py >= box.top && py < box.bottom;
        if (!in_box) {
          ASSERT_EQ(whole[i], start[i]) << "round " << round << " outside its bounds";
        }
        drawn += whole[i] != start[i];
      }
    }
  }
  EXPECT_GT(drawn, 10000);
  dib_renderer_destroy(dib);
}

// Frames drawn in part: requests matched in order against the last frame's; only those that
// differ add their bounds (old and new), and a new clear colour or most of the frame gives it
// all.
TEST(Damage, ComesFromTheRequestsThatDiffer) {
  auto op = [](int32_t l, int32_t t, int32_t r, int32_t b, uint32_t color = 0xFFFFFFFFu) {
    DibOp o;
    o.in.x = l;
    o.in.y = t;
    o.in.color = color;
    o.bounds = OrvRect{l, t, r, b};
    return o;
  };
  const DibOp bg = op(0, 0, 100, 100), a = op(10, 10, 20, 20), b = op(60, 60, 70, 75),
              c = op(40, 80, 45, 90);
  DibOp a_moved = op(12, 10, 22, 20);
  DibOp b_tinted = op(60, 60, 70, 75, 0x80FFFFFFu);
  DibOp a_repainted = a;
  a_repainted.in_key.revision = 7;  // the same request over pixels written since
  struct Case {
    const char* what;
    uint32_t clear_before, clear_now;
    std::vector<DibOp> before, now;
    std::vector<OrvRect> want;
  };
  const std::vector<Case> cases = {
      {"nothing changed", 1, 1, {bg, a, b}, {bg, a, b}, {}},
      {"a moved sprite: its old and new place",
       1,
       1,
       {bg, a, b},
       {bg, a_moved, b},
       {{10, 10, 22, 20}}},
      {"new pixels under the same request",
       1,
       1,
       {bg, a, b},
       {bg, a_repainted, b},
       {{10, 10, 20, 20}}},
      {"a sprite added between others", 1, 1, {bg, a, b}, {bg, a, c, b}, {{40, 80, 45, 90}}},
      {"a sprite gone", 1, 1, {bg, a, c, b}, {bg, a, b}, {{40, 80, 45, 90}}},
      {"two far apart, both kept",
       1,
       1,
       {bg, a, c, b},
       {bg, a_moved, c, b_tinted},
       {{10, 10, 22, 20}, {60, 60, 70, 75}}},
      {"two swapped in order", 1, 1, {bg, a, b}, {bg, b, a}, {{10, 10, 20, 20}, {60, 60, 70, 75}}},
      {"a new clear colour", 1, 2, {bg, a}, {bg, a}, {{0, 0, 100, 100}}},
      {"most of the frame", 1, 1, {bg, a}, {op(0, 0, 100, 90, 5), a}, {{0, 0, 100, 100}}},
  };
  for (const Case& c : cases) {
    DibFrameLog before{c.clear_before, c.before}, now{c.clear_now, c.now};
    std::vector<OrvRect> got;
    dib_damage(before, now, 100, 100, &got);
    auto key = [](const OrvRect& r) {
      return std::vector<int32_t>{r.left, r.top, r.right, r.bottom};
    };
    std::vector<std::vector<int32_t>> g1, w1;
    for (const OrvRect& r : got) g1.push_back(key(r));
    for (const OrvRect& r : c.want) w1.push_back(key(r));
    std::sort(g1.begin(), g1.end());
    std::sort(w1.begin(), w1.end());
    EXPECT_EQ(g1, w1) << c.what;
  }
  // Scattered damage is merged down to a few rectangles that still cover it and do not overlap.
  DibFrameLog before{1, {bg}}, now{1, {bg}};
  for (int i = 0; i < 40; ++i)
    now.ops.push_back(op(i * 37 % 90, i * 53 % 90, i * 37 % 90 + 3, i * 53 % 90 + 2));
  std::vector<OrvRect> got;
  dib_damage(before, now, 100, 100, &got);
  EXPECT_LE(got.size(), 8u);
  for (size_t i = 1; i < now.ops.size(); ++i) {
    const OrvRect& r = now.ops[i].bounds;
    bool covered = false;
    for (const OrvRect& g : got)
      covered |= g.left <= r.left && g.top <= r.top && g.right >= r.right && g.bottom >= r.bottom;
    EXPECT_TRUE(covered) << i;
  }
  for (size_t i = 0; i < got.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(got[i].left < got[j].right && got[j].left < got[i].right &&
                   got[i].top < got[j].bottom && got[j].top < got[i].bottom);
}

// On the real frame draw: an idle frame changes nothing and hands over no rectangle; a small
// sprite that moves changes a small part of the frame; the frame after a screen transition
// comes whole.
class IdleFrames : public RenderTest {};

std::vector<OrvRect> g_changed;
bool g_changed_all = false;
bool record_sink(const uint32_t*, int32_t, int32_t, const OrvRect* changed, int32_t count) {
  g_changed_all = changed == nullptr;
  g_changed.assign(changed, changed + (changed ? count : 0));
  return true;
}

TEST_F(IdleFrames, HandOverOnlyWhatChanged) {
  orv_render().present = record_sink;
  solid(kW, kH, 0xFF336699u, 0, 0, 10);
  OrvHandle icon = solid(4, 4, 0xFFFFFFFFu, 50, 40, 0);
  ASSERT_TRUE(render_frame_draw());  // the first frame after the renderer opened: all of it
  ASSERT_EQ(g_changed.size(), 1u);
  EXPECT_EQ(g_changed[0].right * g_changed[0].bottom, kW * kH);
  ASSERT_TRUE(render_frame_draw());
  EXPECT_TRUE(g_changed.empty());
  OrvSpriteSetPos(icon, 52, 41, 0);
  ASSERT_TRUE(render_frame_draw());
  ASSERT_EQ(g_changed.size(), 1u);
  const OrvRect r = g_changed[0];
  EXPECT_LE(r.left, 50);
  EXPECT_LE(r.top, 40);
  EXPECT_GE(r.right, 56);
  EXPECT_GE(r.bottom, 45);
  EXPECT_LE((r.right - r.left) * (r.bottom - r.top), 100);
  EXPECT_EQ(pixel(50, 40), pixel(0, 0));  // the old place shows the background again
  ASSERT_TRUE(screen_transition_create());
  ASSERT_EQ(OrvEffectEx(1, 32, 0, 0), 1);
  for (int i = 0; i < 4 && OrvEffectIs(); ++i) {
    set_time(g_now + 16);
    ASSERT_TRUE(render_frame_draw());
    EXPECT_EQ(g_changed.size(), 1u);
  }
  ASSERT_EQ(OrvEffectIs(), 0);
  ASSERT_TRUE(render_frame_draw());  // the frame after the transition
  ASSERT_EQ(g_changed.size(), 1u);
  EXPECT_EQ(g_changed[0].right * g_changed[0].bottom, kW * kH);
  ASSERT_TRUE(render_frame_draw());
  EXPECT_TRUE(g_changed.empty());
  screen_transition_destroy();
  orv_render().present = nullptr;
}

}  // namespace
}  // namespace rendertest
