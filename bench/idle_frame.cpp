// Sitting on a text line: the demo game (headless with the software renderer, and under an X
// server with each renderer when Xvfb is there; real clock) clicked
// through its title by scripted input to its first line, where it waits for a click with music
// playing, the background, the character, the text window and the waiting icon's animation on
// screen. Measured: the processor time of all its threads over five seconds, once the line has
// long finished revealing, as a share of one core; beside a bare SDL program that presents the
// same still frame 60 times a second (bench/floor/present_floor.cpp --still) over five seconds of
// its own (under X through the window surface, as the software renderer shows its frames). Five
// rounds per mode, the two taking turns; the medians are printed side by side. Aims: the demo on
// its line at most 2 % of a core headless, 5 % with GL on llvmpipe and 1 % with the software
// renderer under X.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/display_modes.h"
#include "bench/game_folder_run.h"
#include "bench/process_figures.h"

namespace {

using benchfigures::median;

constexpr int kRounds = 5;
constexpr int kSettleSeconds = 15;  // the title, the menu, the scene's fade-in and the reveal
constexpr int kMeasureSeconds = 5;

// Clicks the title's button, then "Play the scene" in the menu; nothing after that.
constexpr const char* kToTheFirstLine =
    "VELMORA_INPUT_SCRIPT=30:800000@640,360;32:0;150:0@640,430;154:800000;156:0;"
    "210:0@640,320;214:800000;216:0";

// Percent of one core that process pid used over kMeasureSeconds, after settle seconds; the
// process is ended after. -1 when it could not be read.
double share_of_a_core(pid_t pid, int settle) {
  if (pid < 0) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(settle));
  const auto start = std::chrono::steady_clock::now();
  const double cpu0 = benchfigures::process_cpu_ms(pid);
  std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
  const double cpu1 = benchfigures::process_cpu_ms(pid);
  const double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  kill(pid, SIGTERM);  // SDL makes it a quit event: both programs end at once
  benchgame::wait_program(pid);
  if (cpu0 < 0 || cpu1 < 0) return -1;
  return 100.0 * (cpu1 - cpu0) / wall;
}

}  // namespace

int main(int argc, char** argv) {
  // --rounds=N (default 5); --only=TEXT runs the modes whose name holds TEXT.
  const benchdisplay::Options opt = benchdisplay::options(argc, argv, "--rounds=", kRounds);
  char folder[] = "/tmp/velmora-bench-idle-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string root = folder;
  const std::string game = root + "/demo";
  // A copy of the demo folder, with the program of VELMORA_BENCH_PROGRAM when given.
  std::filesystem::copy(VELMORA_DEMO_DIR, game, std::filesystem::copy_options::recursive);
  std::filesystem::remove(game + "/Velmora");
  std::filesystem::remove_all(game + "/dll");
  std::filesystem::copy_file(benchgame::program_dir() + "/Velmora", game + "/Velmora");
  std::filesystem::copy(benchgame::program_dir() + "/dll", game + "/dll",
                        std::filesystem::copy_options::recursive);
  const benchdisplay::XServer x;
  std::printf(
      "the demo waiting on its first line, and a bare SDL loop showing a still frame; "
      "%% of one core over %d s (aim: the demo at most 2 %% headless); %s:\n",
      kMeasureSeconds, benchdisplay::x_note(x));
  struct Result {
    std::string mode;
    double ours, floor;
  };
  std::vector<Result> results;
  for (const benchdisplay::Mode& mode : benchdisplay::modes(x)) {
    if (!opt.wants(mode)) continue;
    std::printf("%s:\n", mode.name.c_str());
    std::vector<double> ours, floor;
    for (int round = 0; round < opt.count; ++round) {
      double demo = -1, bare = -1;
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == (round % 2 == 0)) {
          std::filesystem::remove_all(root + "/user");
          std::filesystem::create_directories(root + "/user");
          const pid_t pid = benchgame::spawn_program(
              game + "/Velmora", game,
              benchdisplay::environment(
                  mode, benchgame::headless_environment(root + "/user", {kToTheFirstLine})),
              mode.args);
          demo = share_of_a_core(pid, kSettleSeconds);
        } else {
          // Under X the bare loop takes the window surface as the software renderer does.
          const pid_t pid = benchgame::spawn_program(
              VELMORA_FLOOR_BIN, root,
              benchdisplay::environment(
                  mode, benchgame::headless_environment(root, {"SDL_FRAMEBUFFER_ACCELERATION=0"})),
              {"--still"});
          bare = share_of_a_core(pid, 1);
        }
      }
      std::printf("  round %d: demo %.2f %%, bare SDL loop %.2f %%\n", round + 1, demo, bare);
      std::fflush(stdout);
      if (demo >= 0) ours.push_back(demo);
      if (bare >= 0) floor.push_back(bare);
    }
    results.push_back({mode.name, median(ours), median(floor)});
  }
  std::filesystem::remove_all(root);
  for (const Result& r : results) {
    std::printf("median, %s: demo on its line %.2f %% of a core, bare SDL loop %.2f %%\n",
                r.mode.c_str(), r.ours, r.floor);
  }
  return results.empty() || results.front().ours < 0 ? 1 : 0;
}
