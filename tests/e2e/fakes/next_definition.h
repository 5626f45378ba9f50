// The definition a preloaded fake stands in front of: the next one of `name` after the fake's
// own in the order the program's libraries were loaded.
#pragma once

#include <dlfcn.h>

namespace fakes {

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace fakes
