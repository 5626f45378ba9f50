// The movies' record in the game's record: the movie sprite that msp_wait waits for. Plain and
// valid when zero.
#pragma once

#include <cstdint>

namespace engine {

struct VmContext;

// The layer and the sprite it held when the wait began; all zero when no wait runs.
struct MovieWait {
  uint32_t bWaiting;
  uint32_t dwLayer;
  uint32_t hSprite;
};

MovieWait& movie_wait(VmContext& vm);

}  // namespace engine
