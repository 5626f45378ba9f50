#include "engine/neighbours.h"

namespace engine {

// The process's: filled by the subsystems' attach at start-up, before the game's record exists.
Neighbours neighbours{};

}  // namespace engine
