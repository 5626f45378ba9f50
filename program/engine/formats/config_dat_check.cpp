#include "engine/formats/config_dat_check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

// The display-flag bits that the library reads: run while inactive (0), smooth scaling (1),
// screen saver (2), GPU renderer (3), shader effects (4), present filters (9-11) and sprite
// filters (13-14).
constexpr uint32_t kKnownDisplayFlags = 0x6E1Fu;
constexpr int32_t kAspectModes = 4;  // stretch, fit, centre, cover
constexpr int32_t kWaitModes = 3;    // neither, in step with the display, sleep out the frame

__attribute__((format(printf, 1, 2))) std::string phrase(const char* format, ...) {
  char text[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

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
  // Twice the screen: as large as the player can size the window.
  const int64_t max_width = std::max<int64_t>(widest, int64_t{limits.screen_width} * 2);
  const int64_t max_height = std::max<int64_t>(tallest, int64_t{limits.screen_height} * 2);
  if (saved.client_width > max_width) {
    return phrase("client width %d is larger than every display (the widest is %d)",
                  saved.client_width, widest);
  }
  if (saved.client_height > max_height) {
    return phrase("client height %d is larger than every display (the tallest is %d)",
                  saved.client_height, tallest);
  }
  if (limits.position_used && !limits.displays.empty()) {
    const int64_t left = saved.window_x, top = saved.window_y;
    const int64_t right = left + saved.client_width, bottom = top + saved.client_height;
    const bool seen =
        std::any_of(limits.displays.begin(), limits.displays.end(),
                    [&](const OrvRect& d) { return overlaps(d, left, top, right, bottom); });
    if (!seen) {
      return phrase("window position %d, %d is off every display", saved.window_x, saved.window_y);
    }
  }
  if ((saved.display_flags & ~kKnownDisplayFlags) != 0) {
    return phrase("display flags 0x%08X have bits that no setting uses", saved.display_flags);
  }
  const int32_t adapters = std::max<int32_t>(1, static_cast<int32_t>(limits.displays.size()));
  if (saved.adapter < 0 || saved.adapter >= adapters) {
    return phrase("adapter %d is no display (there are %d)", saved.adapter, adapters);
  }
  if (saved.aspect_mode < 0 || saved.aspect_mode >= kAspectModes) {
    return phrase("aspect mode %d is not 0-3", saved.aspect_mode);
  }
  if (saved.wait_mode < 0 || saved.wait_mode >= kWaitModes) {
    return phrase("wait mode %d is not 0-2", saved.wait_mode);
  }
  if (saved.movie_format != 0 && saved.movie_format != 1) {
    return phrase("movie format %d is not 0 or 1", saved.movie_format);
  }
  return {};
}

}  // namespace engine
