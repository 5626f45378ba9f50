/*
 * Checks saved start parameters against the displays in a fixed order. It returns a phrase for the
 * first value that fails, or empty when all pass. The order is: client size against the largest
 * window possible, the window rectangle against the displays, then the display-flag bits, the
 * adapter index, the aspect and wait modes, and the movie format. Sizes and edges are compared as
 * 64-bit values so that huge saved words cannot overflow the sums.
 */
#include "engine/formats/config_dat_check.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

// The display-flag bits that the library reads: run while inactive (0), smooth scaling (1),
// screen saver (2), GPU renderer (3), shader effects (4), present filters (9-11) and sprite
// filters (13-14).
constexpr uint32_t kKnownDisplayFlags = 0x6E1Fu;
constexpr int32_t kAspectModes = 4;  // stretch, fit, centre, cover
constexpr int32_t kWaitModes = 3;    // neither, in step with the display, sleep out the frame

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The comparisons are strict, so a window that only touches a display's edge (right == d.left)
// does not count as seen.
bool overlaps(const OrvRect& d, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return left < d.right && right > d.left && top < d.bottom && bottom > d.top;
}

}  // namespace

std::string config_dat_unusable(const StartParams& saved, const DisplayLimits& limits) {
  int32_t widest = 0, tallest = 0;
  for (const OrvRect& d : limits.displays) {
    widest = std::max(widest, d.right - d.left);
    tallest = std::max(tallest, d.bottom - d.top);
  }
  // The largest display, or twice the screen: as large as the player can size the window.
  const int64_t max_width = std::max<int64_t>(widest, int64_t{limits.screen_width} * 2);
  const int64_t max_height = std::max<int64_t>(tallest, int64_t{limits.screen_height} * 2);
  if (saved.client_width > max_width) {
    return "client width " + std::to_string(saved.client_width) +
           " is larger than the window can be on these displays (at most " +
           std::to_string(max_width) + ")";
  }
  if (saved.client_height > max_height) {
    return "client height " + std::to_string(saved.client_height) +
           " is larger than the window can be on these displays (at most " +
           std::to_string(max_height) + ")";
  }
  if (limits.position_used && !limits.displays.empty()) {
    const int64_t left = saved.window_x, top = saved.window_y;
    // The values are widened before adding, so a position near the int32 limit plus the width
    // cannot wrap.
    const int64_t right = left + saved.client_width, bottom = top + saved.client_height;
    const bool seen =
        std::any_of(limits.displays.begin(), limits.displays.end(),
                    [&](const OrvRect& d) { return overlaps(d, left, top, right, bottom); });
    if (!seen) {
      return "window position " + std::to_string(saved.window_x) + ", " +
             std::to_string(saved.window_y) + " is off every display";
    }
  }
  // Flags 0x00000100 fail here because bit 8 is outside 0x6E1F.
  if ((saved.display_flags & ~kKnownDisplayFlags) != 0) {
    return "display flags " + hex(saved.display_flags) + " have bits that no setting uses";
  }
  // With no display known, one adapter, index 0, is still accepted.
  const int32_t adapters = std::max<int32_t>(1, static_cast<int32_t>(limits.displays.size()));
  if (saved.adapter < 0 || saved.adapter >= adapters) {
    return "adapter " + std::to_string(saved.adapter) + " is no display (there are " +
           std::to_string(adapters) + ")";
  }
  if (saved.aspect_mode < 0 || saved.aspect_mode >= kAspectModes) {
    return "aspect mode " + std::to_string(saved.aspect_mode) + " is not 0-3";
  }
  if (saved.wait_mode < 0 || saved.wait_mode >= kWaitModes) {
    return "wait mode " + std::to_string(saved.wait_mode) + " is not 0-2";
  }
  if (saved.movie_format != 0 && saved.movie_format != 1) {
    return "movie format " + std::to_string(saved.movie_format) + " is not 0 or 1";
  }
  return {};
}

}  // namespace engine
