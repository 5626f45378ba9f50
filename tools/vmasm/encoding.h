// The instruction set as the assembler and disassembler see it: mnemonics by operation
// index and the words each operation reads, from the interpreter's one list of operations
// (program/engine/core_op_list.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "program/engine/core_op_index.h"

namespace vmasm {

enum class OpShape {
  kNone,             // end nop ret reset
  kOperand,          // one operand word (jmp gosub push pop enter leave)
  kTwoOperands,      // destination, source
  kRawRegister,      // not neg
  kLabelAndOperand,  // jz: raw label word, condition operand
  kCall,             // raw command id, raw result register
};

// Mnemonic of an operation index; null for an index without an operation.
const char* core_op_name(uint32_t index);
// Index of a mnemonic, 0 when unknown ("call" included: 0x17).
uint32_t core_op_index(std::string_view name);
OpShape core_op_shape(uint32_t index);

// The machine's registers, r0 to r254 (engine::kRegisterCount, which the tools cannot include;
// a test holds the two equal). A register past them is a cell outside the machine's memory:
// it reads 0 and a write to it is lost.
constexpr uint32_t kRegisterCount = 255;

inline uint32_t encode_operand(uint32_t kind, uint32_t k, uint32_t n) {
  return (kind << 28) | ((k & 0xFFF) << 16) | (n & 0xFFFF);
}

}  // namespace vmasm
