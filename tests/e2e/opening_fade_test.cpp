// The real Velmora starting with a screen transition as its script's first instruction, under a
// real X server (Xvfb, 1920 x 1080) on the fixed-step clock with every frame dumped: whether the
// game starts full screen (the player's first-start answer, or a desktop the game fills) or in a
// window, and whatever the saved window mode asks for at start, the transition's frames are drawn
// for its whole length. A window-mode change cuts a running transition short; the switch to full
// screen at start-up comes before the game's first frame, and a request for the mode already in
// force changes nothing. On an X server a switch asked for only once the game thread runs lands
// in the first frames of the transition; SDL's dummy driver, used when there is no Xvfb, is quick
// enough to hide that.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/built_game.h"
#include "engine/formats/system_files.h"
#include "support/game_folder.h"
#include "support/run_program.h"

using testsupport::GameFolder;
using testsupport::GameFolderOptions;
namespace fs = std::filesystem;

namespace {

// A system.dat of a player who has played before, in the given window mode, with transitions on.
std::string system_dat(uint32_t stamp, uint32_t window_mode) {
  engine::SystemDatImage image;
  image.settings.dwScriptStamp = stamp;
  image.settings.dwWindowMode = window_mode;
  image.settings.bEffectEnable = 1;
  image.textRead.assign(1, 0);
  image.fileSeen.assign(1, 0);
  const std::vector<uint8_t> b = engine::system_dat_encode(image);
  return std::string(b.begin(), b.end());
}

// The red, green and blue of the centre pixel of every dumped frame, by frame time.
std::map<uint32_t, uint32_t> centre_pixels(const std::string& folder) {
  std::map<uint32_t, uint32_t> out;
  for (const auto& [time, d] : e2e::dumped_frames(folder)) {
    if (d.width <= 0 || d.height <= 0) continue;
    const size_t centre = static_cast<size_t>(d.height / 2) * d.width + d.width / 2;
    out[time] = d.pixels[centre] & 0xFFFFFFu;
  }
  return out;
}

// Runs the game headless as GameFolder::run does, but on an X server of its own when Xvfb is
// installed.
testsupport::RunResult run_on_display(const GameFolder& game,
                                      const std::map<std::string, std::string>& env) {
  if (!testsupport::x_server_available()) return game.run({}, env);
  return game.run_on_x_server("1920x1080x24", env);
}

TEST(OpeningFade, TheFirstFadeIsDrawnForItsWholeLength) {
  struct Case {
    const char* what;
    const char* desktop;  // the desktop size the display reports
    const char* answers;  // the first-start question's answers
    int played_before;    // -1: no system.dat; else the window mode it keeps
    int full_screen;      // the start-up decision
  };
  const Case cases[] = {
      {"first start, full screen chosen", "1920x1080", "6", -1, 1},
      {"played full screen before, on a desktop the game fills", "640x480", "7", 1, 1},
      {"played in a window before", "1920x1080", "7", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.comments = " VGA";
    // The first instruction, in the first frame: 600 ms of the white transition, which fades
    // the screen (black) to white and then shows the scene (black) again.
    o.script =
        ".stamp 5\n"
        "  call run(5, 600, 0)\n"
        "  call wait(100, 0)\n"
        "  end\n";
    GameFolder game(o);
    if (c.played_before >= 0) {
      testsupport::write_file(game.save() + "/system.dat",
                              system_dat(5, static_cast<uint32_t>(c.played_before)));
    }
    const std::string dump = game / "frames";
    fs::create_directories(dump);
    std::map<std::string, std::string> env{{"VELMORA_FIXED_STEP_MS", "10"},
                                           {"VELMORA_FRAME_DUMP", dump},
                                           {"VELMORA_DESKTOP_SIZE", c.desktop}};
    // No box may wait for a player on a real display: every question has its answer.
    env["VELMORA_MSGBOX_ANSWERS"] = c.answers;
    const auto r = run_on_display(game, env);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("full_screen=" + std::to_string(c.full_screen)), std::string::npos)
        << r.output;

    // Grey, brighter with every frame of the transition: at 10 ms a frame, some 60 frames.
    const std::map<uint32_t, uint32_t> centre = centre_pixels(dump);
    ASSERT_FALSE(centre.empty()) << r.output;
    int grey = 0;
    uint32_t last = 0;
    for (const auto& [time, rgb] : centre) {
      const uint32_t level = rgb & 0xFF;
      if (level == 0) continue;  // before and after
      EXPECT_EQ(rgb, level * 0x010101u) << "at " << time << " ms";
      EXPECT_GE(level, last) << "at " << time << " ms";
      last = level;
      ++grey;
    }
    EXPECT_GE(grey, 55) << r.output;
    EXPECT_LE(grey, 61) << r.output;
    EXPECT_GE(last, 250u);  // it reached white
  }
}

}  // namespace
