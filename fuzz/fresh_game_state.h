// The game record of a fuzz target: one for the whole run, made fresh for each input in the same
// place. A record is over a megabyte; a new one per input spent most of the run's time clearing
// and faulting in new pages.
#pragma once

#include <memory>

#include "game_state.h"

namespace fuzzsupport {

inline engine::GameState& fresh_game_state() {
  static auto* const gs = new engine::GameState();
  std::destroy_at(gs);
  std::construct_at(gs);
  return *gs;
}

}  // namespace fuzzsupport
