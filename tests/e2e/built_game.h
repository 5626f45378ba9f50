// A game that the build made (build/demo/, build/examples/), copied into a temporary folder and
// played there headless, with scripted input on a fixed-step clock.
//
// The copy is a testsupport::GameFolder (the program, its library, a version record with a
// product name of its own) with the built game's other files laid over it, and a System.ini
// that names the same product: its single-instance lock and its save folder never meet those
// of a parallel test or of a player's copy. Each run writes the command log (one line per
// script command, in order) that the checks read; a run can be stopped (SIGTERM, which ends the
// game as closing its window does) once a given text has appeared in that log. A run may also
// dump chosen frames (VELMORA_FRAME_DUMP_AT), to check what the player saw.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/formats/system_files.h"
#include "platform/image_codec.h"
#include "support/game_folder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace e2e {

// Where the build puts a game folder of its own: beside build/bin/.
inline std::string built_game_folder(const std::string& name) {
  return std::string(VELMORA_BIN_DIR) + "/../" + name;
}

// Where the build makes the files it lays into the game folder `folder`, all but the program
// and dll/: built-games/NAME/ beside it (velmora_game_files in examples/game_folder.cmake). The
// game folder itself is a player's copy, which holds whatever a run of the game left there (the
// saves of a player who tried the demo); only the build writes this one.
inline std::filesystem::path built_game_files(const std::string& folder) {
  const std::filesystem::path path(folder);
  return path.parent_path() / "built-games" / path.filename();
}

// The frames a run dumped into `folder` (VELMORA_FRAME_DUMP), by frame time; pixels
// 0xAARRGGBB.
inline std::map<uint32_t, platform::DecodedPixels> dumped_frames(const std::string& folder) {
  std::map<uint32_t, platform::DecodedPixels> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();  // frame-T.png
    if (name.rfind("frame-", 0) != 0) continue;
    const std::string bytes = testsupport::read_file(entry.path().string());
    platform::DecodedPixels d;
    std::string error;
    EXPECT_TRUE(platform::png_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     {}, &d, &error))
        << name << ": " << error;
    out[static_cast<uint32_t>(std::stoul(name.substr(6)))] = std::move(d);
  }
  return out;
}

// How many pixels of the rectangle [x0, x1) x [y0, y1) of a frame are light (red, green and
// blue all 0xC0 or more): white text is, the demos' dark shades and boxes are not.
inline int light_pixels(const platform::DecodedPixels& f, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1 && y < f.height; ++y) {
    for (int x = x0; x < x1 && x < f.width; ++x) {
      const uint32_t p = f.pixels[static_cast<size_t>(y) * f.width + x];
      n += (p & 0xC0u) == 0xC0u && (p & 0xC000u) == 0xC000u && (p & 0xC00000u) == 0xC00000u;
    }
  }
  return n;
}

class BuiltGame {
 public:
  // Copies the game of the game folder `folder` as the build made it (built_game_files), unless
  // it was not built.
  explicit BuiltGame(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path files = built_game_files(folder);
    present_ = fs::exists(folder + "/Velmora") && fs::is_directory(files);
    if (!present_) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(files)) {
      const std::string name = entry.path().filename().string();
      if (name == "Velmora.version") continue;
      fs::copy(entry.path(), game_ / name,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    testsupport::write_file(game_ / "System.ini", "[initialize]\nPRODUCT_NAME=" + game_.product() +
                                                      "\nCOMPANY_NAME=Test Works\n");
  }

  bool present() const { return present_; }
  // The copy's folder.
  const std::string& path() const { return game_.path(); }
  std::string save() const { return game_.save(); }

  // Plays the game with `input` (VELMORA_INPUT_SCRIPT) on a clock that moves `step_ms` a frame.
  // With `stop_after` set, the game is ended once a line of the command log holds it and
  // `settle_ms` more have passed (or after the time-out); otherwise it runs until it ends.
  // `env` adds to (or overrides) the environment of the run.
  testsupport::RunResult play(const std::string& input, int step_ms,
                              const std::vector<std::string>& switches,
                              const std::string& stop_after = {}, int settle_ms = 500,
                              const std::map<std::string, std::string>& env = {}) const {
    testsupport::RunControl control;
    if (!stop_after.empty()) {
      control.signal = SIGTERM;
      control.after_output = "startup:";
      control.probe = [this, stop_after, settle_ms](int) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeOutS);
        while (count(stop_after) == 0 && std::chrono::steady_clock::now() < give_up) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
      };
    }
    std::map<std::string, std::string> all = {{"VELMORA_FIXED_STEP_MS", std::to_string(step_ms)},
                                              {"VELMORA_COMMAND_LOG", game_ / "commands.txt"},
                                              {"VELMORA_INPUT_SCRIPT", input}};
    for (const auto& [k, v] : env) all[k] = v;
    return game_.run(switches, all, kTimeOutS + 30, control);
  }

  // The environment that has a run dump the frames of game frames `first` to `last` (on a clock
  // of `step_ms` a frame) into frames/, where dumped_frames() reads them.
  std::map<std::string, std::string> frame_dump(int first, int last, int step_ms) const {
    std::filesystem::create_directories(game_ / "frames");
    std::string at;
    for (int frame = first; frame <= last; ++frame) {
      at += (at.empty() ? "" : ",") + std::to_string(frame * step_ms);
    }
    return {{"VELMORA_FRAME_DUMP", game_ / "frames"}, {"VELMORA_FRAME_DUMP_AT", at}};
  }
  // The frames the last run dumped (frame_dump), by frame time.
  std::map<uint32_t, platform::DecodedPixels> dumped_frames() const {
    return e2e::dumped_frames(game_ / "frames");
  }

  // The command log of the last run, a line each.
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::istringstream in(joined_log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Whether a line of the log begins with `prefix`.
  bool has_line(const std::string& prefix) const {
    for (const std::string& line : log()) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  // How many lines of the log hold `text` anywhere.
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : log()) n += line.find(text) != std::string::npos;
    return n;
  }
  // The whole log, for failure messages.
  std::string joined_log() const { return testsupport::read_file(game_ / "commands.txt"); }

  // The window mode that system.dat keeps for the next start (1 full screen, 0 a window).
  uint32_t kept_window_mode() const {
    const std::string bytes = testsupport::read_file(save() + "/system.dat");
    engine::SystemDatImage image;
    std::string error;
    EXPECT_TRUE(engine::system_dat_decode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size(), &image, &error))
        << error;
    return image.settings.dwWindowMode;
  }

 private:
  static constexpr int kTimeOutS = 60;
  testsupport::GameFolder game_;
  bool present_ = false;
};

// Plays `input`, in which F5 shows the corner notice and the backlog then opens, well within
// the notice's time, and closes again; game frames `first` to `last` (50 ms a frame) all fall
// while the backlog is open. Each must show it open (`open`) and no text in the notice's
// rectangle {left, top, right, bottom}: the notice is not drawn over the backlog.
inline void expect_backlog_clear_of_notice(
    const BuiltGame& game, const std::string& input, const std::vector<std::string>& switches,
    int first, int last, const int (&notice)[4],
    const std::function<bool(const platform::DecodedPixels&)>& open) {
  const auto r =
      game.play(input, 50, switches, "history_end", 500, game.frame_dump(first, last, 50));
  const std::string help = r.output + "\n--- command log ---\n" + game.joined_log();
  EXPECT_EQ(r.exit_code, 0) << help;
  ASSERT_TRUE(game.has_line("sp_text  120, Saved")) << help;
  const auto frames = game.dumped_frames();
  ASSERT_FALSE(frames.empty()) << help;
  for (const auto& [time, frame] : frames) {
    SCOPED_TRACE(std::to_string(time) + " ms");
    ASSERT_TRUE(open(frame)) << "the backlog is not open";
    EXPECT_EQ(light_pixels(frame, notice[0], notice[1], notice[2], notice[3]), 0);
  }
}

}  // namespace e2e
