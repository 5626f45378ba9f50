#include "engine/decoded_code.h"

#include <cstring>

#include "platform/frame_memory.h"

namespace engine {
namespace {

uint32_t word_at(const ScriptRunner& r, uint32_t pc) {
  uint32_t w;
  std::memcpy(&w, r.pCode + pc, 4);
  return w;
}

// A register (kind 4, index below 255) or an immediate (kinds 0, 10-15) operand.
bool simple_operand(uint32_t word, bool* imm, uint32_t* reg) {
  const uint32_t kind = word >> 28;
  if (kind == 4 && (word & 0xFFFF) < kRegisterCount) {
    *imm = false;
    *reg = word & 0xFFFF;
    return true;
  }
  if (kind == 0 || kind >= 10) {
    *imm = true;
    *reg = 0;
    return true;
  }
  return false;
}

// The slot of a binary operation of the list (core_op_list.h: a register destination and a
// register or immediate source) with a register source, the immediate one following it;
// kSlotLeave for any other operation.
DecodedSlot binary_slot(uint32_t index) {
  switch (index) {
#define CORE_OP(index, name, shape, function)
#define CORE_OP_BINARY(index, name, function, expression) \
  case index:                                             \
    return kSlot_##function##_reg;
#include "engine/core_op_list.h"
    default:
      return kSlotLeave;
  }
}

// The label's pc as label_target computes it, as bits 8-31 of the entry word; false for a label
// outside Point.dat, a pc that is no word of the code, or one the entry cannot hold.
bool resolve_label(const VmContext& vm, uint32_t label, uint32_t* target_bits) {
  const Machine& m = machine(vm);
  uint32_t offset = 0;
  if (label != 0) {
    const uint32_t size = m.files.dwPointDatSize;
    const uint32_t words = size > kTableHeaderBytes ? (size - kTableHeaderBytes) / 4 : 0;
    if (label > words) return false;
    std::memcpy(&offset, m.files.pPointDat + size - 4u * label, 4);
  }
  const uint32_t pc = m.runner.dwBase + offset;
  // The loops find a target's entry by its word; any other pc is the ordinary path's.
  if ((pc & 3) != 0 || pc > m.runner.dwCodeSize || pc / 4 >= kDecodedTargetWords) return false;
  *target_bits = (pc / 4) << 8;
  return true;
}

// The entry for the instruction at pc (an operation word of group 1) as one word, the slot in
// bits 0-7 and its bytes above (DecodedOp); 0 when it takes the ordinary path.
uint32_t decode_at(const VmContext& vm, uint32_t pc, uint32_t word) {
  const ScriptRunner& r = machine(vm).runner;
  const uint32_t index = word & 0xFFFF;
  // Words the instruction needs after its own, all inside the code.
  auto fits = [&](uint32_t words) {
    return static_cast<uint64_t>(pc) + 4 + 4ull * words <= r.dwCodeSize;
  };
  bool imm = false;
  uint32_t reg = 0;
  if (const DecodedSlot binary = binary_slot(index); binary != kSlotLeave) {
    bool dst_imm = false;
    uint32_t dst = 0;
    if (!fits(2) || !simple_operand(word_at(r, pc + 4), &dst_imm, &dst) || dst_imm) return 0;
    if (!simple_operand(word_at(r, pc + 8), &imm, &reg)) return 0;
    return (binary + (imm ? 1u : 0u)) | dst << 8 | reg << 16;
  }
  switch (index) {
    case core_op::op_jmp: {  // a jump through a register finds its label when it runs
      uint32_t target = 0;
      if (!fits(1) || !simple_operand(word_at(r, pc + 4), &imm, &reg)) return 0;
      if (!imm) return kSlotJmpReg;
      return resolve_label(vm, word_at(r, pc + 4), &target) ? (kSlotJmpImm | target) : 0;
    }
    case core_op::op_jz: {
      uint32_t target = 0;
      if (!fits(2) || !simple_operand(word_at(r, pc + 8), &imm, &reg)) return 0;
      if (!resolve_label(vm, word_at(r, pc + 4), &target)) return 0;
      return (imm ? kSlotJzImm : kSlotJzReg) | target;
    }
    case core_op::op_push:
      if (!fits(1) || !simple_operand(word_at(r, pc + 4), &imm, &reg)) return 0;
      return imm ? kSlotPushImm : kSlotPushReg;
    case core_op::op_call:  // the id and the result register word are read as they are
      return fits(2) ? kSlotCall : 0;
    case core_op::op_nop:
      return kSlotNop;
    default:
      return 0;
  }
}

size_t table_bytes(uint32_t count) {
  return (size_t{count} + 1) * sizeof(DecodedOp);
}

}  // namespace

void decoded_code_build(VmContext& vm) {
  ScriptRunner& r = machine(vm).runner;
  decoded_code_free(r);
  if (!r.pCode || r.dwCodeSize < r.dwBase + 4) return;
  const uint32_t count = r.dwCodeSize / 4;
  // The memory arrives zeroed (slot 0 everywhere), on large pages where the system grants
  // them: only the entries that decode to something are written.
  auto* table = static_cast<DecodedOp*>(platform::frame_memory_alloc(table_bytes(count)));
  if (!table) return;  // the last entry: the end of the code
  // Entries by byte offset / 4; only offsets from dwBase can be fetched. The operand words of
  // an instruction that decodes are passed over: they are reached only by a jump into the
  // middle of it, which the ordinary path runs as it runs any word without an entry.
  for (uint32_t i = r.dwBase / 4; i < count;) {
    const uint32_t word = word_at(r, i * 4);
    const uint32_t bits = (word >> 16) == 1 ? decode_at(vm, i * 4, word) : 0;
    if (!bits) {
      ++i;
      continue;
    }
    table[i] = decoded_entry(bits);
    i += decoded_words(static_cast<DecodedSlot>(bits & 0xFF));
  }
  r.pDecoded = table;
  r.dwDecodedCount = count;
}

void decoded_code_free(ScriptRunner& r) {
  if (r.pDecoded) platform::frame_memory_free(r.pDecoded, table_bytes(r.dwDecodedCount));
  r.pDecoded = nullptr;
  r.dwDecodedCount = 0;
}

}  // namespace engine
