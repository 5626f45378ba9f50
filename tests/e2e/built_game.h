// A game folder that the build made (build/demo/, build/examples/), copied into a temporary
// folder and played there headless, with scripted input on a fixed-step clock.
//
// The copy gets a product name of its own in Velmora.version and System.ini, so that its
// single-instance lock and its save folder never meet those of a parallel test or of a player's
// copy. Each run writes the command log (one line per script command, in order) that the
// checks read; a run can be stopped (SIGTERM, which ends the game as closing its window does)
// once a given line has appeared in that log.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_folder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace e2e {

// Where the build puts a game folder of its own: beside build/bin/.
inline std::string built_game_folder(const std::string& name) {
  return std::string(VELMORA_BIN_DIR) + "/../" + name;
}

class BuiltGame {
 public:
  // Copies `folder` (the whole game: program, dll/, data files, archives) unless it is missing.
  explicit BuiltGame(const std::string& folder) : root_(dir_ / "game") {
    namespace fs = std::filesystem;
    present_ = fs::exists(folder + "/Velmora");
    if (!present_) return;
    fs::copy(folder, root_, fs::copy_options::recursive);
    static int counter = 0;
    const std::string product =
        "VelmoraBuilt" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    testsupport::write_file(root_ + "/Velmora.version",
                            testsupport::version_record_text("Test Works", product, ""));
    testsupport::write_file(root_ + "/System.ini", "[initialize]\r\nPRODUCT_NAME=" + product +
                                                       "\r\nCOMPANY_NAME=Test Works\r\n");
  }

  bool present() const { return present_; }
  std::string operator/(const std::string& relative) const { return root_ + "/" + relative; }
  std::string save() const { return root_ + "/save"; }

  // Plays the game with `input` (VELMORA_INPUT_SCRIPT) on a clock that moves `step_ms` a frame.
  // With `stop_after` set, the game is ended once a line of the command log holds it and
  // `settle_ms` more have passed (or after the time-out); otherwise it runs until it ends.
  testsupport::RunResult play(const std::string& input, int step_ms,
                              const std::vector<std::string>& switches,
                              const std::string& stop_after = {}, int settle_ms = 500) {
    const std::string log_path = root_ + "/commands.txt";
    std::map<std::string, std::string> env = {
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"XDG_DATA_HOME", root_ + "/xdg-data"},
        {"XDG_CONFIG_HOME", root_ + "/xdg-config"},
        {"XDG_RUNTIME_DIR", root_},
        {"VELMORA_STARTUP_TRACE", "1"},
        {"VELMORA_FIXED_STEP_MS", std::to_string(step_ms)},
        {"VELMORA_COMMAND_LOG", log_path},
        {"VELMORA_INPUT_SCRIPT", input},
    };
    std::vector<std::string> args = {"/DIB"};
    args.insert(args.end(), switches.begin(), switches.end());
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
    return testsupport::run_program(root_ + "/Velmora", args, root_, env, kTimeOutS + 30, control);
  }

  // The command log of the last run, a line each.
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::read_file(root_ + "/commands.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The log lines that begin with `prefix`.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log()) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }
  bool has_line(const std::string& prefix) const { return !lines(prefix).empty(); }
  // How many log lines hold `text` anywhere.
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : log()) n += line.find(text) != std::string::npos;
    return n;
  }
  // The whole log, for failure messages.
  std::string joined_log() const { return testsupport::read_file(root_ + "/commands.txt"); }

 private:
  static constexpr int kTimeOutS = 60;
  testsupport::TempDir dir_;
  std::string root_;
  bool present_ = false;
};

}  // namespace e2e
