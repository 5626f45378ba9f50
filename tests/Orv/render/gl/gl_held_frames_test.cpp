// The GL peer draws and shows a frame only when its requests differ from the last frame's, and
// draws it only where they differ. What the window shows after every frame, and every
// read-back, must be the frame a whole redraw gives; a frame that was not shown must be the one
// the window holds; and the window gets the frame again whenever its pixels were lost or the
// widgets over it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Orv/core/handle_table.h"
#include "Orv/render/effects/crossfade.h"
#include "Orv/render/effects/fx_blend.h"
#include "Orv/render/gl/gl_renderer.h"
#include "Orv/render/render_state.h"
#include "Orv/render/transition/screen_transition.h"
#include "platform/gl_context.h"
#include "platform/window.h"
#include "support/gl_available.h"
#include "support/random_scene.h"
#include "support/render_fixture.h"

namespace rendertest {
namespace {

constexpr int32_t kGW = 160, kGH = 120;

platform::GlContext* context() {
  return testsupport::hidden_gl_context(kGW, kGH);
}

uint64_t hash_of_frame() {
  const BackBufferView v = render_back_buffer();
  uint64_t h = 1469598103934665603u;
  for (size_t i = 0; i < static_cast<size_t>(v.width) * v.height; ++i) {
    h = (h ^ v.pixels[i]) * 1099511628211u;
  }
  return h;
}

uint64_t presents() {
  return gl_renderer_stats().presents;
}

// A node between the sprites that reads the frame while it is being drawn, when asked to: what
// it reads is the frame so far, drawn whole.
bool g_read_in_frame = false;
std::vector<uint64_t> g_reads_in_frame;
int32_t read_in_frame(void*, uintptr_t) {
  if (g_read_in_frame) g_reads_in_frame.push_back(hash_of_frame());
  return 1;
}

// One run's frames: the hash of the picture the window shows after each, and what happened.
struct Frames {
  std::vector<uint64_t> shown;
  std::vector<uint64_t> read_in_frame;
  int held = 0, drawn = 0, exposed = 0;
  uint64_t in_part = 0;  // frames drawn only where they differ from the one before
  std::string first_fault;
};

// A long random run of what changes a frame, and of frames that change nothing. With `whole`
// every frame is drawn and shown whole (the reference); otherwise the window's pixels are lost
// now and then, and a frame that is not shown must leave the game target as the window has it.
// With `in_part_only` the sprites keep to what can be drawn in part (no camera, no turns about
// x or y, no centre offset), so that most changed frames are drawn only where they changed.
Frames run(bool whole, bool in_part_only) {
  Frames out;
  auto fault = [&](const std::string& what, int frame) {
    if (out.first_fault.empty()) out.first_fault = what + " (frame " + std::to_string(frame) + ")";
  };
  EXPECT_TRUE(platform::gl_context_make_current(context(), nullptr));
  gl_renderer_use_context(context());
  bool ok = false;
  render_system_start(kGW, kGH, &gl_renderer(), &ok);
  EXPECT_TRUE(ok);
  if (!ok) return out;
  orv_core().render.clear_color = 0xFF000000u;
  platform::set_clock_source(fake_clock);
  const OrvHandle list = OrvRenderInit();
  OrvRenderSetActive(list);
  EXPECT_TRUE(screen_transition_create());
  OrvRenderInsert(list, 0x5EAD, read_in_frame, 25);
  g_read_in_frame = false;
  g_reads_in_frame.clear();

  std::mt19937 rng(20261212);
  auto uniform = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  scene_picture(list, rng, kGW, kGH, true, 1000);  // the background
  std::vector<OrvHandle> sprites;
  for (int i = 0; i < 6; ++i) {
    OrvHandle s =
        scene_picture(list, rng, uniform(4, 70), uniform(4, 60), i % 3 != 0, uniform(0, 50));
    OrvSpriteSetPos(s, static_cast<float>(uniform(-20, kGW)), static_cast<float>(uniform(-20, kGH)),
                    0);
    sprites.push_back(s);
  }
  OrvHandle fade = OrvSpriteCreateTransitionHandle();
  bool fading = false;
  OrvHandle fx_sprite = 0;
  int32_t fx_frames = 0, screen_fx_frames = 0;
  uint64_t window = 0;  // what the window shows

  set_time(1000);
  for (int frame = 0; frame < 700; ++frame) {
    // Most frames change nothing, as while a line of text waits.
    const int actions = uniform(0, 9) < 6 ? 0 : uniform(1, 2);
    for (int a = 0; a < actions; ++a) {
      OrvHandle s = sprites[uniform(0, int32_t(sprites.size()) - 1)];
      // The changes every renderer draws come most often, then the rest of the transform.
      int32_t kind = uniform(0, 59);
      if (kind >= 48) {
        kind = 12;
      } else if (kind > 22) {
        kind %= 11;
      }
      if (in_part_only && (kind == 12 || kind == 22)) continue;
      if (scene_sprite_change(s, kind, kGW, kGH, rng)) continue;
      switch (kind) {
        case 11:  // the modes beyond 3 too, which only this peer draws
          OrvSpriteSetRenderMode(s, uniform(1, 11));
          break;
        case 12:  // the rest of the transform alone, which the software peer does not draw
          if (uniform(0, 1)) {
            OrvSpriteSetRotateEx(s, uniform(-60, 60), uniform(-60, 60), 0);
          } else {
            OrvSpriteSetCenterOffset(s, uniform(-8, 8), uniform(-8, 8));
          }
          break;
        case 13:
          if (sprites.size() < 12) {
            OrvHandle made = scene_picture(list, rng, uniform(2, 90), uniform(2, 70), uniform(0, 1),
                                           uniform(0, 50));
            OrvSpriteSetPos(made, static_cast<float>(uniform(-30, kGW)),
                            static_cast<float>(uniform(-30, kGH)), 0);
            sprites.push_back(made);
          }
          break;
        case 14:
          if (sprites.size() > 3 && s != fx_sprite && !fading) {
            OrvSpriteRelease(list, s);
            sprites.erase(std::find(sprites.begin(), sprites.end(), s));
          }
          break;
        case 15:
          if (!fading) {
            OrvHandle in = sprites[uniform(0, int32_t(sprites.size()) - 1)];
            if (in != s && OrvSpriteSetTransition(list, in, s, 1, g_now, uniform(50, 300), fade))
              fading = true;
          }
          break;
        case 16:
          if (!OrvEffectIs()) {
            const int32_t types[] = {1, 2, 3, 5, 6};
            EXPECT_EQ(OrvEffectEx(types[uniform(0, 4)], uniform(30, 200), 0, 0), 1);
          }
          break;
        case 17: {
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
        case 18:
          if (screen_fx_frames == 0) {
            uint32_t block[3] = {1000, 0, 0};
            const float amp = 2.0f;
            std::memcpy(&block[1], &amp, 4);
            int32_t priority = uniform(-10, 60);
            OrvSetFxEffect(&priority, kFxFullScreen, 1, uniform(0, 200), block);
            screen_fx_frames = uniform(2, 12);
          }
          break;
        case 19:
          orv_render().clear_color = uniform(0, 3) ? 0xFF000000u : 0xFF203040u;
          break;
        case 20: {
          uint32_t thumb[40 * 30];
          OrvThumbnailCreate(thumb, sizeof thumb, 40, 30);
          break;
        }
        case 21: {  // drawn into the game target outside the frame draw
          DrawRequest r;
          sprite_draw_request(sprite_from(s), &r);
          render_renderer()->draw_sprite(r);
          break;
        }
        case 22: {  // the camera that sprites turned about x or y are seen through
          const float eye[3] = {static_cast<float>(uniform(-1, 1)), 0,
                                -5.0f - static_cast<float>(uniform(0, 2))};
          const float at[3] = {0, 0, 0}, up[3] = {0, 1, 0};
          gl_renderer_set_camera(eye, at, up);
          break;
        }
      }
    }
    g_read_in_frame = uniform(0, 29) == 0;  // a read-back while the frame is drawn
    if (fx_sprite && --fx_frames <= 0) {
      OrvSpriteSetFxEffect(fx_sprite, 0, 0, 0, nullptr);
      fx_sprite = 0;
    }
    if (screen_fx_frames > 0 && --screen_fx_frames == 0) OrvReleaseFxEffect(nullptr, kFxFullScreen);
    if (fading && OrvSpriteGetTransitionState(fade) == 2 && uniform(0, 2) == 0) {
      TransitionHandle* h = orv_handles().get_as<TransitionHandle>(fade, HandleKind::kTransition);
      const OrvHandle gone = h->outgoing;
      OrvSpriteCancelTransition(fade);  // releases the outgoing sprite
      sprites.erase(std::remove(sprites.begin(), sprites.end(), gone), sprites.end());
      fading = false;
    }
    // The window's pixels lost (an expose): drawn from the same random stream in both runs.
    const bool lose = uniform(0, 19) == 0;
    if (lose && !whole) render_window_lost();
    set_time(g_now + static_cast<uint32_t>(uniform(0, 3) == 0 ? 0 : 16));
    if (whole) render_redraw_whole();
    const uint64_t before = presents();
    if (!render_frame_draw()) fault("a frame was not drawn", frame);
    g_read_in_frame = false;
    const uint64_t now = hash_of_frame();
    if (presents() == before + 1) {
      window = now;
      ++out.drawn;
      if (lose && !whole) ++out.exposed;
    } else if (presents() == before) {
      if (whole) fault("a frame drawn whole was not shown", frame);
      if (lose) fault("the window's pixels were lost and the frame was not shown", frame);
      if (now != window) fault("a frame not shown is not the frame the window holds", frame);
      ++out.held;
    } else {
      fault("a frame was shown more than once", frame);
    }
    out.shown.push_back(window);
  }
  out.read_in_frame = g_reads_in_frame;
  out.in_part = gl_renderer_stats().partial_frames;
  OrvReleaseFxEffect(nullptr, kFxFullScreen);
  OrvSpriteReleaseTransitionHandle(fade);
  screen_transition_destroy();
  sprite_release_all();
  OrvRenderUninit(list);
  render_system_uninit();
  orv_core().alive = false;
  platform::set_clock_source(nullptr);
  gl_renderer_use_context(nullptr);
  return out;
}

// Every frame the window shows and every read-back equal the whole redraw's.
void expect_same_frames(const Frames& reference, const Frames& held) {
  EXPECT_EQ(reference.first_fault, "");
  EXPECT_EQ(held.first_fault, "");
  ASSERT_EQ(reference.shown.size(), held.shown.size());
  for (size_t i = 0; i < held.shown.size(); ++i) {
    ASSERT_EQ(held.shown[i], reference.shown[i]) << "frame " << i;
  }
  EXPECT_EQ(held.read_in_frame, reference.read_in_frame);
  EXPECT_GT(held.read_in_frame.size(), 5u);
  // The run went through frames held back, frames drawn, and lost windows shown again.
  EXPECT_GT(held.held, 200);
  EXPECT_GT(held.drawn, 150);
  EXPECT_EQ(reference.in_part, 0u);
  EXPECT_GT(held.exposed, 15);
}

TEST(GlHeldFrames, EveryShownFrameIsTheWholeRedraw) {
  if (!context()) GTEST_SKIP() << "no GL 3.3 core context";
  for (const bool in_part_only : {false, true}) {
    SCOPED_TRACE(in_part_only ? "changes drawn in part only" : "every change");
    const Frames reference = run(true, in_part_only);
    const Frames held = run(false, in_part_only);
    expect_same_frames(reference, held);
    // Where nothing keeps forcing whole frames, most changed frames were drawn in part.
    if (in_part_only) {
      EXPECT_GT(held.in_part, 80u);
    }
  }
}

}  // namespace
}  // namespace rendertest
