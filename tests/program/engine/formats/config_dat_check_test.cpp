// Which display settings read from config.dat can start the game: a word the game never writes
// makes the file damaged, while every value that the game itself saves stays usable.
#include <gtest/gtest.h>

#include <string>

#include "engine/formats/config_dat_check.h"

namespace {

// Two displays side by side, the second smaller and lower; a 1280 x 720 game.
engine::DisplayLimits two_displays() {
  engine::DisplayLimits limits;
  limits.displays = {OrvRect{0, 0, 1920, 1080}, OrvRect{1920, 200, 3200, 1224}};
  limits.screen_width = 1280;
  limits.screen_height = 720;
  return limits;
}

// What the game writes on a first start: the table's size, centred, the library's defaults.
StartParams usable() {
  StartParams p{};
  p.window_x = 320;
  p.window_y = 180;
  p.client_width = 1280;
  p.client_height = 720;
  p.display_flags = 0x441B;
  p.adapter = 0;
  p.aspect_mode = 1;
  p.wait_mode = 2;
  p.movie_format = 1;
  return p;
}

TEST(ConfigDatCheck, ValuesTheGameWritesAreUsable) {
  struct Case {
    const char* what;
    void (*change)(StartParams&);
  };
  const Case cases[] = {
      {"the defaults", [](StartParams&) {}},
      {"on the second display", [](StartParams& p) { p.window_x = 2000, p.window_y = 300; }},
      {"partly off the left edge", [](StartParams& p) { p.window_x = -1000; }},
      {"one column on a display", [](StartParams& p) { p.window_x = -1279; }},
      {"as wide as the widest display", [](StartParams& p) { p.client_width = 1920; }},
      {"twice the screen, the window's largest",
       [](StartParams& p) { p.client_width = 2560, p.client_height = 1440; }},
      {"software renderer, not while inactive", [](StartParams& p) { p.display_flags = 0x4412; }},
      {"every flag the library reads", [](StartParams& p) { p.display_flags = 0x6E1F; }},
      {"the second display's adapter", [](StartParams& p) { p.adapter = 1; }},
      {"aspect mode 3", [](StartParams& p) { p.aspect_mode = 3; }},
      {"aspect mode 0", [](StartParams& p) { p.aspect_mode = 0; }},
      {"no frame wait (/VS)", [](StartParams& p) { p.wait_mode = 0; }},
      {"in step with the display", [](StartParams& p) { p.wait_mode = 1; }},
      {".mpg movies only", [](StartParams& p) { p.movie_format = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartParams p = usable();
    c.change(p);
    EXPECT_EQ(engine::config_dat_unusable(p, two_displays()), "");
  }
}

TEST(ConfigDatCheck, ValuesTheGameCannotUseNameTheWord) {
  struct Case {
    const char* what;
    void (*change)(StartParams&);
    const char* reason;
  };
  const Case cases[] = {
      {"a width of 100,000", [](StartParams& p) { p.client_width = 100000; },
       "client width 100000 is larger than the window can be on these displays (at most 2560)"},
      {"a height past twice the screen", [](StartParams& p) { p.client_height = 1441; },
       "client height 1441 is larger than the window can be on these displays (at most 1440)"},
      {"left of every display", [](StartParams& p) { p.window_x = -1280; },
       "window position -1280, 180 is off every display"},
      {"in the gap below the second display",
       [](StartParams& p) { p.window_x = 2000, p.window_y = 1224; },
       "window position 2000, 1224 is off every display"},
      {"far off, where a sum would overflow", [](StartParams& p) { p.window_x = 2147483000; },
       "window position 2147483000, 180 is off every display"},
      {"a flag no setting uses", [](StartParams& p) { p.display_flags = 0x441B | 0x100; },
       "display flags 0x0000451B have bits that no setting uses"},
      {"an adapter past the displays", [](StartParams& p) { p.adapter = 2; },
       "adapter 2 is no display (there are 2)"},
      {"a negative adapter", [](StartParams& p) { p.adapter = -1; },
       "adapter -1 is no display (there are 2)"},
      {"aspect mode 4", [](StartParams& p) { p.aspect_mode = 4; }, "aspect mode 4 is not 0-3"},
      {"aspect mode -1", [](StartParams& p) { p.aspect_mode = -1; }, "aspect mode -1 is not 0-3"},
      {"wait mode 3", [](StartParams& p) { p.wait_mode = 3; }, "wait mode 3 is not 0-2"},
      {"movie format 7", [](StartParams& p) { p.movie_format = 7; },
       "movie format 7 is not 0 or 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartParams p = usable();
    c.change(p);
    EXPECT_EQ(engine::config_dat_unusable(p, two_displays()), c.reason);
  }
}

// A small desktop (SDL's headless 1024 x 768): the game saves its own screen size there, since
// it plays full screen; that is no damage. With the desktop fixed, the position is not used.
// Large displays for a small game bound the size by the widest.
TEST(ConfigDatCheck, SizeBoundsAndAFixedDesktop) {
  engine::DisplayLimits small;
  small.displays = {OrvRect{0, 0, 1024, 768}};
  small.screen_width = 1280;
  small.screen_height = 720;
  StartParams p = usable();
  p.window_x = -128;
  p.window_y = 24;
  EXPECT_EQ(engine::config_dat_unusable(p, small), "");

  p.window_x = 5000;
  EXPECT_EQ(engine::config_dat_unusable(p, small), "window position 5000, 24 is off every display");
  small.position_used = false;
  EXPECT_EQ(engine::config_dat_unusable(p, small), "");

  // A small game on large displays: the widest display is the bound.
  engine::DisplayLimits large = two_displays();
  large.screen_width = 640;
  large.screen_height = 360;
  StartParams q = usable();
  q.client_width = 1920;
  q.client_height = 1080;
  EXPECT_EQ(engine::config_dat_unusable(q, large), "");
  q.client_width = 1921;
  EXPECT_EQ(engine::config_dat_unusable(q, large),
            "client width 1921 is larger than the window can be on these displays (at most 1920)");

  // Without any display to ask, only the window's own limit and the words stand.
  engine::DisplayLimits none;
  none.screen_width = 1280;
  none.screen_height = 720;
  EXPECT_EQ(engine::config_dat_unusable(p, none), "");
  p.client_width = 2561;
  EXPECT_EQ(engine::config_dat_unusable(p, none),
            "client width 2561 is larger than the window can be on these displays (at most 2560)");
}

}  // namespace
