// The scene skip's instruction timings: while a scene skip runs, the interpreter times each
// kind of instruction (a core operation, or a command call by its id) from one instruction to
// the next; the first instruction after the skip writes one main-log line per kind and forgets
// them. The record lives in the machine's (Machine::profile, vm_context.h).
//
// Thread: the thread that runs the script.
#pragma once

#include <cstdint>
#include <map>

namespace engine {

struct ScriptProfile {
  struct Entry {
    uint32_t count = 0;
    double total = 0;  // seconds
  };
  std::map<uint32_t, Entry> table;  // by instruction key
  uint32_t last_key = 0;            // the instruction being timed; 0: none, no report pending
  uint64_t start_ns = 0;            // when it began
};

}  // namespace engine
