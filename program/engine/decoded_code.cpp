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
bool simple_operand(uint32_t word, uint8_t* imm, uint32_t* value) {
  const uint32_t kind = word >> 28;
  if (kind == 4 && (word & 0xFFFF) < kRegisterCount) {
    *imm = 0;
    *value = word & 0xFFFF;
    return true;
  }
  if (kind == 0 || kind >= 10) {
    *imm = 1;
    *value = word;
    return true;
  }
  return false;
}

// The binary operations of the list (core_op_list.h): a register destination and a register or
// immediate source.
bool binary_op(uint32_t index) {
  switch (index) {
#define CORE_OP(index, name, shape, function)
#define CORE_OP_BINARY(index, name, function, expression) case index:
#include "engine/core_op_list.h"
    return true;
    default:
      return false;
  }
}

// The slot of a binary operation with a register source (the immediate one follows it).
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

// The label's pc as label_target computes it; false for a label outside Point.dat.
bool resolve_label(const VmContext& vm, uint32_t label, uint32_t* pc) {
  uint32_t offset = 0;
  if (label != 0) {
    const uint32_t size = machine(vm).files.dwPointDatSize;
    const uint32_t words = size > kTableHeaderBytes ? (size - kTableHeaderBytes) / 4 : 0;
    if (label > words) return false;
    std::memcpy(&offset, machine(vm).files.pPointDat + size - 4u * label, 4);
  }
  *pc = machine(vm).runner.dwBase + offset;
  // The loops find a target's entry by its word; any other pc is the ordinary path's.
  return (*pc & 3) == 0 && *pc <= machine(vm).runner.dwCodeSize;
}

DecodedOp decode_at(const VmContext& vm, uint32_t pc) {
  const ScriptRunner& r = machine(vm).runner;
  DecodedOp d{};
  const uint32_t word = word_at(r, pc);
  if ((word >> 16) != 1) return d;
  const uint32_t index = word & 0xFFFF;
  // Words the instruction needs after its own, all inside the code.
  auto fits = [&](uint32_t words) {
    return static_cast<uint64_t>(pc) + 4 + 4ull * words <= r.dwCodeSize;
  };
  if (binary_op(index)) {
    if (!fits(2)) return d;
    uint8_t dst_imm;
    uint32_t dst;
    if (!simple_operand(word_at(r, pc + 4), &dst_imm, &dst) || dst_imm) return d;
    if (!simple_operand(word_at(r, pc + 8), &d.src_imm, &d.src)) return d;
    d.dst = static_cast<uint8_t>(dst);
    d.slot = static_cast<uint8_t>(binary_slot(index) + d.src_imm);
  } else if (index == core_op::op_jmp) {
    if (!fits(1) || !simple_operand(word_at(r, pc + 4), &d.src_imm, &d.src)) return d;
    // A jump through a register finds its label when it runs.
    if (d.src_imm && !resolve_label(vm, d.src, &d.target)) return d;
    d.slot = d.src_imm ? kSlotJmpImm : kSlotJmpReg;
  } else if (index == core_op::op_jz) {
    if (!fits(2) || !simple_operand(word_at(r, pc + 8), &d.src_imm, &d.src)) return d;
    if (!resolve_label(vm, word_at(r, pc + 4), &d.target)) return d;
    d.slot = d.src_imm ? kSlotJzImm : kSlotJzReg;
  } else if (index == core_op::op_push) {
    if (!fits(1) || !simple_operand(word_at(r, pc + 4), &d.src_imm, &d.src)) return d;
    d.slot = d.src_imm ? kSlotPushImm : kSlotPushReg;
  } else if (index == core_op::op_call) {  // the id and the result register word, as they are
    if (!fits(2)) return d;
    d.src = word_at(r, pc + 4);
    d.target = word_at(r, pc + 8);
    d.slot = kSlotCall;
  } else if (index == core_op::op_nop) {
    d.slot = kSlotNop;
  } else {
    return d;
  }
  d.op = static_cast<uint8_t>(index);
  return d;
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
  // The table is 12 bytes a code word: for a large script tens of megabytes, which fresh small
  // pages would cost a fault each to touch (tens of microseconds in a virtual machine). Large
  // pages where the system grants them; the memory arrives zeroed, so only the entries that
  // decode to something are written, and most words (operands) are passed over by one test.
  auto* table = static_cast<DecodedOp*>(platform::frame_memory_alloc(table_bytes(count)));
  if (!table) return;  // the last entry: the end of the code
  // Entries by byte offset / 4; only offsets from dwBase can be fetched.
  for (uint32_t i = r.dwBase / 4; i < count; ++i) {
    if ((word_at(r, i * 4) >> 16) != 1) continue;  // no operation word: op 0
    const DecodedOp d = decode_at(vm, i * 4);
    if (d.op) table[i] = d;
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
