/*
 * Looks up a command's signature by exact name across the engine, graphics, text and UI tables,
 * first match winning.
 */
#include "cmdref/signatures.h"

#include <cstring>

namespace cmdref {

const Signature* signature_of(const char* name) {
  for (std::span<const Signature> table :
       {engine_signatures(), graphics_signatures(), text_signatures(), ui_signatures()}) {
    for (const Signature& s : table) {
      if (std::strcmp(s.name, name) == 0) return &s;
    }
  }
  return nullptr;
}

}  // namespace cmdref
