#include "platform/video_drivers.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

// The drivers that show a window to somebody, in SDL's own order.
constexpr char kDisplayDrivers[] = "x11,wayland";

// An environment variable's value; null when it is not set or empty, as SDL and Xlib read it.
const char* set_variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

const char* named_driver() {
  return set_variable("SDL_VIDEODRIVER");
}

}  // namespace

void video_drivers_choose() {
  // Over the environment: an empty SDL_VIDEODRIVER names nothing, yet would hide a hint below
  // it. A driver named since an earlier start (tests start video more than once) wins again.
  if (named_driver()) {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  } else {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kDisplayDrivers, SDL_HINT_OVERRIDE);
  }
}

std::string video_start_failure() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("the video driver ") + (driver ? driver : "?") + " reports no display";
  }
  if (const char* named = named_driver()) {
    return std::string("the video driver that SDL_VIDEODRIVER names (") + named +
           ") did not start: " + SDL_GetError();
  }
  const char* x11 = set_variable("DISPLAY");
  const char* wayland = set_variable("WAYLAND_DISPLAY");
  std::string where;
  if (!x11 && !wayland) {
    where = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  } else {
    where = "no display answers at";
    if (x11) where += std::string(" DISPLAY=") + x11;
    if (x11 && wayland) where += " or";
    if (wayland) where += std::string(" WAYLAND_DISPLAY=") + wayland;
  }
  return "no display to show the game on (" + where +
         "); set DISPLAY to the X display to play on, or SDL_VIDEODRIVER=dummy to run the game "
         "without one";
}

}  // namespace platform
