// The pre-decoded form of the code: one entry per code word, made once at load, so that the
// interpreter runs the plain operations without fetching and classifying their words again.
//
// An entry describes the instruction that starts at that word when it is one the loop can run
// in place (the words are read from the start of the code, an instruction's operand words
// passed over): the binary operations of core_op_list.h (mov, arithmetic, comparisons, logic,
// shifts) with a register destination and a register or immediate source, jmp and jz with a
// register or immediate operand, and nop, all inside the code; and for the back-to-back loop
// alone, push with a register or immediate operand and command calls (the call's words as they
// are; the handler is looked up when it runs). Every other word (returns, gosub, other operand
// kinds, registers past the file, words that run past the end) has slot 0 and takes the
// ordinary path, which reads the original bytes. The code is never written after load, so
// the two stay consistent; the pc stays a byte offset into the original code.
//
// An entry is four bytes, as a code word is: entry i stands beside code word i, so the
// operands an entry does not hold (immediates, the condition of jz, the operand of jmp and
// push, a call's words) are read from the code words that follow it, already checked at load.
// A large script's table is then as big as its code, and filling it costs what its memory
// costs to touch.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/core_op_index.h"
#include "engine/vm_context.h"

namespace engine {

// The back-to-back loop's handler for an entry: one per jump form and per operation of
// core_op_list.h with a register or an immediate source, in the order of that list, so that the
// loop's table of handlers is expanded from the same list in the same order.
enum DecodedSlot : uint8_t {
  kSlotLeave,  // not pre-decoded: the loop stops here
  kSlotJmpReg,
  kSlotJmpImm,
  kSlotJzReg,
  kSlotJzImm,
  kSlotNop,
  // Only the back-to-back loop runs these (the one-at-a-time path takes the ordinary path).
  kSlotPushReg,
  kSlotPushImm,
  kSlotCall,
#define CORE_OP(index, name, shape, function)
#define CORE_OP_BINARY(index, name, function, expression) \
  kSlot_##function##_reg, kSlot_##function##_imm,
#include "engine/core_op_list.h"
  kSlotCount
};

// The slot, and by slot: the binary operations, the destination register (arg[0]) and with a
// register source the source register (arg[1]); jz, and jmp with an immediate, the label's
// pc / 4 in the three bytes, low byte first (a word of the code or its end, resolved at load);
// the others nothing. Bytes, so that the loops read each with one load.
struct DecodedOp {
  uint8_t slot;  // DecodedSlot
  uint8_t arg[3];
};
static_assert(sizeof(DecodedOp) == 4, "an entry stands beside a code word");

// Pcs the table can hold as a jump target: code of at most 64 MiB (larger code runs its jumps
// on the ordinary path).
constexpr uint32_t kDecodedTargetWords = 1u << 24;

// The entry of a word that holds the slot in bits 0-7 and arg[0], arg[1], arg[2] above it, and
// the target read as such a word: on a little-endian machine one move either way.
inline DecodedOp decoded_entry(uint32_t word) {
  DecodedOp d;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&d, &word, 4);
  } else {
    d = DecodedOp{static_cast<uint8_t>(word),
                  {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                   static_cast<uint8_t>(word >> 24)}};
  }
  return d;
}
inline DecodedSlot decoded_slot(DecodedOp d) {
  return static_cast<DecodedSlot>(d.slot);
}
inline uint32_t decoded_dst(DecodedOp d) {
  return d.arg[0];
}
inline uint32_t decoded_src_reg(DecodedOp d) {
  return d.arg[1];
}
inline uint32_t decoded_target(DecodedOp d) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t word;
    std::memcpy(&word, &d, 4);
    return (word >> 8) * 4;
  } else {
    return (uint32_t{d.arg[0]} | uint32_t{d.arg[1]} << 8 | uint32_t{d.arg[2]} << 16) * 4;
  }
}

// The core operation index of each slot (the low 16 bits of its word), 0 for kSlotLeave.
inline constexpr uint8_t kDecodedSlotOp[kSlotCount] = {
    0,
    core_op::op_jmp,
    core_op::op_jmp,
    core_op::op_jz,
    core_op::op_jz,
    core_op::op_nop,
    core_op::op_push,
    core_op::op_push,
    core_op::op_call,
#define CORE_OP(index, name, shape, function)
#define CORE_OP_BINARY(index, name, function, expression) index, index,
#include "engine/core_op_list.h"
};
inline uint32_t decoded_op(DecodedSlot slot) {
  return kDecodedSlotOp[slot];
}

// The words an instruction of the slot takes (its operation word and its operands).
inline uint32_t decoded_words(DecodedSlot slot) {
  switch (slot) {
    case kSlotNop:
      return 1;
    case kSlotJmpReg:
    case kSlotJmpImm:
    case kSlotPushReg:
    case kSlotPushImm:
      return 2;
    default:  // the binary operations, jz and call
      return 3;
  }
}
// Whether the slot's source (or condition) is an immediate, read from the code.
inline bool decoded_src_imm(DecodedSlot slot) {
  switch (slot) {
    case kSlotJmpImm:
    case kSlotJzImm:
    case kSlotPushImm:
      return true;
    case kSlotLeave:
    case kSlotJmpReg:
    case kSlotJzReg:
    case kSlotNop:
    case kSlotPushReg:
    case kSlotCall:
      return false;
    default:  // binary: register and immediate forms alternate, the register one first
      return ((slot - kSlotCall - 1) & 1) != 0;
  }
}

// The distance in bytes from an entry to the code word beside it, the same for every entry of
// the table of `code` (the loops keep it at hand and reach an operand in one step).
inline uintptr_t decoded_offset(const uint8_t* code, const DecodedOp* table) {
  return reinterpret_cast<uintptr_t>(code) - reinterpret_cast<uintptr_t>(table);
}
// The code word `k` words after the one beside `entry` (k = 0: the operation word).
inline uint32_t decoded_operand(const DecodedOp* entry, uintptr_t offset, uint32_t k) {
  uint32_t w;
  std::memcpy(
      &w, reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(entry) + offset) + 4 * k, 4);
  return w;
}

// Builds runner.pDecoded for the loaded code and label table (replacing an old one): one entry
// per whole code word (dwDecodedCount) and one more with slot 0 after them, where a loop that
// reaches the end of the code stops. Jumps to labels outside Point.dat, and to pcs that are
// no word of the code, stay on the ordinary path, which reports them. Without memory the
// machine runs on the ordinary path alone.
void decoded_code_build(VmContext& vm);
// Frees it.
void decoded_code_free(ScriptRunner& r);

// Whether the one-at-a-time path runs the entry itself (else it takes the ordinary path).
inline bool decoded_one_at_a_time(DecodedOp d) {
  const DecodedSlot slot = decoded_slot(d);
  return slot != kSlotLeave && slot < kSlotPushReg;
}

}  // namespace engine
