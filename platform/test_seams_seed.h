// The seed seam: VELMORA_RANDOM_SEED=N (a decimal number 0-4294967295) seeds every random source
// of a run with N instead of the clock or the system's random source, so that shakes, snow,
// petals, random waits and particle flights repeat from run to run (with the fixed-step clock of
// test_seams.h, whole runs repeat frame for frame). The README's section on testing lists it;
// a player's run sets nothing and sees no difference.
//
// State: none; the variable is read at each call, so both binaries may ask (the library's random
// table and the game program's particle generator each seed once).
#pragma once

#include <cstdint>

namespace platform {

// True with *seed when VELMORA_RANDOM_SEED holds a number; false when it is unset or not one.
bool random_seed_seam(uint32_t* seed);

// A decimal number of the whole text, at most max, into *out; false for anything else. The
// seams that read numbers share it.
bool seam_number(const char* text, uint32_t max, uint32_t* out);

}  // namespace platform
