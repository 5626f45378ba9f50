// A script word read as a signed number: counts, coordinates, volumes and the -1 that means
// "none" or "all" all travel as unsigned 32-bit words. The conversion is modular, so every word
// has its value.
#pragma once

#include <cstdint>

namespace engine {

inline int32_t as_int(uint32_t word) {
  return static_cast<int32_t>(word);
}

}  // namespace engine
