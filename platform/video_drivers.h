// Which of SDL's video drivers may show the game, and what a player is told when none can.
//
// Left to choose, SDL falls back to a driver that draws nowhere (offscreen) when no display
// answers: a game started over ssh, from a console, or just as its X server ended would run on
// unseen for good, holding its single-instance lock. So unless the environment names a driver
// in SDL_VIDEODRIVER (the headless runs name dummy or offscreen), SDL tries only the drivers
// that show a window to somebody, X11 and then Wayland, and video fails to start without them.
//
// Stateless apart from the choice handed to SDL, which is the process's: both binaries may call
// this.
#pragma once

#include <string>

namespace platform {

// Hands SDL the drivers it may try; call it just before SDL's video starts.
void video_drivers_choose();

// Why SDL's video did not start on the calling thread (or, started, found no display), in words
// for the player: with no driver named, that there is no display and what to do about it.
std::string video_start_failure();

}  // namespace platform
