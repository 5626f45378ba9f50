// Whether the display settings read from config.dat can start the game.
//
// The file holds nine words that the game wrote at its last end. A word that the game never
// writes (random bytes, a size of 100,000) would make the window impossible to create, or put it
// where the player cannot see it, at every start: such a file is damaged. Sizes that the game
// itself may save stay usable: the game's own screen size (which it saves on a desktop too small
// for it, where it plays full screen) and any window size up to twice that, the window's own
// sizing limit. Pure: the caller gathers the displays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orv/base_types.h"
#include "orv/start_params.h"

namespace engine {

struct DisplayLimits {
  // The displays as the system reports them; empty when none could be asked.
  std::vector<OrvRect> displays;
  // The game's screen (the virtual screen the window shows).
  int32_t screen_width = 0, screen_height = 0;
  // False while the desktop is fixed: the window then starts at the desktop's corner, wherever
  // the file says.
  bool position_used = true;
};

// Why the settings cannot be used (one phrase naming the word and its value), or empty when
// they can. The client size is the one the window will have: a size below the system's
// smallest has been replaced before.
std::string config_dat_unusable(const StartParams& saved, const DisplayLimits& limits);

}  // namespace engine
