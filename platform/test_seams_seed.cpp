/*
 * Parses the decimal numbers of the environment seams, and reads the seed seam through that
 * parser.
 */
#include "platform/test_seams_seed.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool seam_number(const char* text, uint32_t max, uint32_t* out) {
  const size_t length = text ? std::strlen(text) : 0;
  // Ten digits is the length of 4294967295. Accumulating in 64 bits means even "9999999999" cannot
  // overflow before the max check.
  if (length == 0 || length > 10) return false;
  uint64_t v = 0;
  for (size_t i = 0; i < length; ++i) {
    // Signs, spaces and other characters are rejected; leading zeros pass, so "007" gives 7.
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  // On any failure `*out` is left untouched.
  if (v > max) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool random_seed_seam(uint32_t* seed) {
  return seam_number(std::getenv("VELMORA_RANDOM_SEED"), 0xFFFFFFFFu, seed);
}

}  // namespace platform
