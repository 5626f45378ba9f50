/*
 * Builds three lookups from core_op_list.h by redefining CORE_OP before each include: an
 * index-to-mnemonic switch, a chain of name comparisons from mnemonic to index, and an
 * index-to-OpShape switch that pastes the shape token, e.g. TwoOperands into
 * OpShape::kTwoOperands.
 */
#include "vmasm/encoding.h"

namespace vmasm {

const char* core_op_name(uint32_t index) {
  switch (index) {
#define CORE_OP(index, name, shape, function) \
  case index:                                 \
    return name;
#include "program/engine/core_op_list.h"
    default:
      return nullptr;
  }
}

uint32_t core_op_index(std::string_view name) {
#define CORE_OP(index, op_name, shape, function) \
  if (name == op_name) return index;
#include "program/engine/core_op_list.h"
  return 0;
}

OpShape core_op_shape(uint32_t index) {
  switch (index) {
#define CORE_OP(index, name, shape, function) \
  case index:                                 \
    return OpShape::k##shape;
#include "program/engine/core_op_list.h"
    default:
      return OpShape::kNone;
  }
}

}  // namespace vmasm
