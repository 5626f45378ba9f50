/*
 * Holds two headless-run seams. The fixed-step clock keeps its reading and step in atomics;
 * `fixed_step_clock_install` hands a reader function to the clock source, and each step adds the
 * step to the reading. The frame dump parses its environment variables into one mutex-guarded
 * record. `frame_dump_wanted` and `frame_dump_offer` consult that record under the lock, and
 * `frame_dump_offer` encodes the frame as PNG and writes it. Configure comes before the dump is
 * asked about, and install comes before stepping.
 */
#include "platform/test_seams.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/image_codec.h"
#include "platform/test_seams_seed.h"

namespace platform {
namespace {

// A step of 0 means the clock was never installed, which makes stepping do nothing.
std::atomic<uint32_t> g_fixed_now{0};
std::atomic<uint32_t> g_fixed_step{0};

uint32_t fixed_step_now() {
  // This is the function that set_clock_source receives.
  return g_fixed_now.load(std::memory_order_acquire);
}

struct FrameDump {
  std::mutex mutex;
  std::string folder;  // empty: off
  bool all = true;     // no list of times: every frame
  std::vector<uint32_t> times;
  bool failed = false;  // a write failed and was reported
};

FrameDump& frame_dump() {
  // A function-local static, built on first use with thread-safe initialisation.
  static FrameDump dump;
  return dump;
}

}  // namespace

bool fixed_step_clock_install() {
  const char* text = std::getenv("VELMORA_FIXED_STEP_MS");
  uint32_t step = 0;
  // Accepts 1 to 1000: "0", "1001" and "abc" leave the clock alone, while "16" moves it 16 ms a
  // frame.
  if (!seam_number(text, 1000, &step) || step == 0) return false;
  g_fixed_step.store(step, std::memory_order_release);
  // The reading is reset here, so a second install starts again from 0.
  g_fixed_now.store(0, std::memory_order_release);
  set_clock_source(fixed_step_now);
  return true;
}

void fixed_step_clock_step() {
  const uint32_t step = g_fixed_step.load(std::memory_order_acquire);
  // The reading is unsigned and wraps after 2^32 ms.
  if (step) g_fixed_now.fetch_add(step, std::memory_order_acq_rel);
}

void frame_dump_configure() {
  FrameDump& d = frame_dump();
  std::lock_guard<std::mutex> lock(d.mutex);
  const char* folder = std::getenv("VELMORA_FRAME_DUMP");
  // An unset or empty folder turns the dump off.
  d.folder = folder ? folder : "";
  d.times.clear();
  d.failed = false;
  const char* at = std::getenv("VELMORA_FRAME_DUMP_AT");
  // An empty time list means the same as no list: every frame is written.
  d.all = !at || !*at;
  if (d.all) return;
  std::string list(at);
  size_t start = 0;
  // The `<=` lets the piece after the last comma be read. "100,,250" gives "100", "" and "250";
  // the empty piece fails `seam_number`, leaving times 100 and 250. If every piece fails, nothing
  // is written.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    uint32_t t = 0;
    if (seam_number(list.substr(start, end - start).c_str(), 0xFFFFFFFFu, &t)) d.times.push_back(t);
    start = end + 1;
  }
}

bool frame_dump_wanted(uint32_t frame_time) {
  FrameDump& d = frame_dump();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (d.folder.empty()) return false;
  if (d.all) return true;
  for (uint32_t t : d.times) {
    if (t == frame_time) return true;
  }
  return false;
}

void frame_dump_offer(uint32_t frame_time, const uint32_t* pixels, int32_t width, int32_t height) {
  FrameDump& d = frame_dump();
  std::lock_guard<std::mutex> lock(d.mutex);
  // These checks run under the same lock that configure takes, so the settings cannot change
  // during a write.
  if (d.folder.empty() || !pixels || width <= 0 || height <= 0) return;
  if (!d.all) {
    bool listed = false;
    for (uint32_t t : d.times) listed = listed || t == frame_time;
    if (!listed) return;
  }
  std::vector<uint8_t> png;
  // Example: folder "out" and frame time 1500 give "out/frame-1500.png".
  const std::string path = d.folder + "/frame-" + std::to_string(frame_time) + ".png";
  bool written = false;
  if (png_encode(pixels, width, height, false, &png)) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
      // fclose can fail while flushing buffered data, so its result counts too.
      written = std::fclose(f) == 0 && written;
    }
  }
  // `failed` limits the report to one per configure, which clears it.
  if (!written && !d.failed) {
    d.failed = true;
    std::fprintf(stderr, "frame dump: %s could not be written\n", path.c_str());
  }
}

}  // namespace platform
