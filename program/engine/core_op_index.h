// The core operations' indices and words, named from the one list (core_op_list.h), for the
// interpreter, the decoder, the choice loop and the tools (which link none of the game: the
// includes are rooted at the source tree).
//
// A core operation's word is group 1 in the high 16 bits and the index in the low 16.
#pragma once

#include <cstdint>

namespace engine {
namespace core_op {

// Each operation's index under its function's name: core_op::op_jmp is 0x09.
enum Index : uint32_t {
#define CORE_OP(index, name, shape, function) function = index,
#include "program/engine/core_op_list.h"
};

// Whether the list has an operation of this index.
constexpr bool known(uint32_t index) {
  switch (index) {
#define CORE_OP(index, name, shape, function) case index:
#include "program/engine/core_op_list.h"
    return true;
    default:
      return false;
  }
}

// The word of operation `index`.
constexpr uint32_t word(uint32_t index) {
  return 0x00010000u | index;
}

}  // namespace core_op
}  // namespace engine
