// A hundred layer loads and commits in the real Velmora (headless, software renderer, 1280 x 720
// at 60 fps): each load of a 1280 x 720 PNG is started, six frames run while it is read and
// decoded, then the layer is drawn and committed (sp_draw, run_no_wait). The script times
// every frame on the program's millisecond clock and keeps the gaps in its system memory,
// which system.dat holds when it ends. Loads in the background (mode 0: decoded on the work
// thread, only the hand-over under the render lock) beside loads on the game thread (mode 1),
// the peer that stalls a frame per load, and the same frames with no loads at all (the floor:
// what the machine itself does to the frame times). The aim: no background-load frame longer
// than 1.5 frame periods (25 ms).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/game_folder_run.h"
#include "platform/image_codec.h"

namespace {

constexpr int kLoads = 100, kFramesPerLoad = 6;

// A 1280 x 720 picture with detail everywhere (gradients and noise), which PNG cannot shrink
// much, so that decoding costs what a real background costs.
std::string big_picture() {
  const int32_t w = 1280, h = 720;
  std::vector<uint32_t> px(size_t(w) * h);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t noise = (seed >> 16) & 0x1F;
      const uint32_t r = (x * 255 / w + noise) & 0xFF, g = (y * 255 / h + noise) & 0xFF,
                     b = ((x + y) / 8 + noise) & 0xFF;
      px[size_t(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  std::vector<uint8_t> png;
  platform::png_encode(px.data(), w, h, false, &png);
  return std::string(png.begin(), png.end());
}

// mode -1: the same frames and commits without loading anything.
std::string script(int mode) {
  return "  mov r1, 0\n"
         "  mov r2, " +
         std::to_string(kLoads) +
         "\n"
         "  call time_get_time -> r3\n"
         "load:\n" +
         (mode < 0 ? std::string("  mov r7, 0\n")
                   : "  call sp_load(file\"BIG\", 1, " + std::to_string(mode) + ")\n") +
         "  mov r4, " + std::to_string(kFramesPerLoad) +
         "\n"
         "frames:\n"
         "  call wait_frame\n"
         "  call time_get_time -> r5\n"
         "  mov r6, r5\n"
         "  sub r6, r3\n"
         "  mov r3, r5\n"
         "  mov s[r1], r6\n"
         "  add r1, 1\n"
         "  sub r4, 1\n"
         "  jz commit, r4\n"
         "  jmp frames\n"
         "commit:\n"
         "  call sp_draw(1)\n"
         "  call run_no_wait\n"
         "  sub r2, 1\n"
         "  jz done, r2\n"
         "  jmp load\n"
         "done:\n"
         "  end\n";
}

// Builds the game folder, runs it and returns the frame gaps in ms (empty on failure).
std::vector<uint32_t> run(const std::string& root, int mode, const std::string& picture) {
  const std::string product =
      "VelmoraBenchLoads" + std::to_string(getpid()) + "_" + std::to_string(mode);
  if (!benchgame::make_game_folder(root, product, script(mode), {{"BIG.png", picture}})) return {};
  const pid_t pid =
      benchgame::spawn_program(root + "/Velmora", root, benchgame::headless_environment(root));
  if (pid < 0 || !benchgame::wait_program(pid)) {
    std::fprintf(stderr, "Velmora did not run to its end (mode %d)\n", mode);
    return {};
  }
  std::vector<uint32_t> gaps;
  for (int i = 0; i < kLoads * kFramesPerLoad; ++i) {
    uint32_t gap = 0;
    if (!benchgame::system_memory_word(root, size_t(i), &gap)) return {};
    gaps.push_back(gap);
  }
  return gaps;
}

void print(const char* name, std::vector<uint32_t> gaps) {
  if (gaps.empty()) {
    std::printf("  %-28s no figures\n", name);
    return;
  }
  // The first frame of the run follows the start-up's own frames: leave it out.
  gaps.erase(gaps.begin());
  uint64_t sum = 0;
  size_t over = 0;
  for (uint32_t g : gaps) {
    sum += g;
    over += g > 25 ? 1 : 0;
  }
  if (std::getenv("LAYER_LOADS_LIST")) {
    for (size_t i = 0; i < gaps.size(); ++i)
      if (gaps[i] > 25) std::printf("    frame %zu: %u ms\n", i + 1, gaps[i]);
  }
  std::vector<uint32_t> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  std::printf(
      "  %-28s mean %5.1f ms  median %3u  p99 %3u  longest %3u ms  frames > 25 ms: %zu of %zu\n",
      name, double(sum) / double(gaps.size()), sorted[sorted.size() / 2],
      sorted[sorted.size() * 99 / 100], sorted.back(), over, gaps.size());
}

}  // namespace

int main() {
  char folder[] = "/tmp/velmora-bench-loads-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string root = folder;
  const std::string picture = big_picture();
  std::printf(
      "%d loads of a 1280 x 720 PNG (%zu bytes), each committed after %d frames, 60 fps "
      "(period 16.7 ms, aim: longest <= 25 ms in the background):\n",
      kLoads, picture.size(), kFramesPerLoad);
  print("no loads (the floor)", run(root + "/none", -1, picture));
  print("background loads (mode 0)", run(root + "/async", 0, picture));
  print("game-thread loads (mode 1)", run(root + "/sync", 1, picture));
  std::filesystem::remove_all(root);
  return 0;
}
