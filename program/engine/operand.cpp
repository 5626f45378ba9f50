/*
 * Maps operand words to pointers into the machine's cells and labels to code addresses; any index
 * outside its memory logs a key-0 line and yields the zeroed scratch cell, so no caller gets a
 * null pointer.
 */
#include "engine/operand.h"

#include "engine/vm_log.h"

namespace engine {
namespace {

// Zeroing on each fault makes a read of the cell give 0 and drops whatever an earlier write left
// there.
uint32_t* out_of_range(VmContext& vm, uint32_t word) {
  Machine& m = machine(vm);
  vm_log(kLogMain, "[%d]operand 0x%08X outside its memory", m.runner.dwPc, word);
  m.dwScratch = 0;
  return &m.dwScratch;
}

uint32_t* mem_dat_cell(VmContext& vm, uint32_t index, uint32_t word) {
  // Cells are counted after the table header; an index equal to the count is already outside.
  if (index >= mem_dat_cells(vm)) return out_of_range(vm, word);
  return reinterpret_cast<uint32_t*>(machine(vm).files.pMemDat + kTableHeaderBytes) + index;
}

}  // namespace

uint32_t* decode_operand_slow(VmContext& vm, uint32_t word) {
  const uint32_t kind = word >> 28;
  const uint32_t k = (word >> 16) & 0xFFF;
  const uint32_t n = word & 0xFFFF;
  // Kinds that index through R[n] need a valid register first.
  switch (kind) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
      // These kinds read R[n], so n is checked here before the second switch touches reg.
      if (n >= kRegisterCount) return out_of_range(vm, word);
      break;
    default:
      break;
  }
  switch (kind) {
    case 1: {
      const uint32_t i = machine(vm).reg[n];
      return i < kUserMemoryCells ? &machine(vm).userMem[i] : out_of_range(vm, word);
    }
    case 2: {
      const uint32_t i = machine(vm).reg[n];
      return i < kSystemMemoryCells ? &machine(vm).sysMem[i] : out_of_range(vm, word);
    }
    case 3:
      return n < kArgumentCells ? &machine(vm).argStack[n] : out_of_range(vm, word);
    case 4:
      return n < kRegisterCount ? &machine(vm).reg[n] : out_of_range(vm, word);
    case 5: {
      // Example: k = 0 gives f = 0 and TempMemory[R[n]]; k = 3 with dwEbp = 10 gives index R[n] +
      // 13. A sum that wraps past 32 bits lands far above the end and fails the check.
      const uint32_t f = k ? k + machine(vm).frame.dwEbp : 0;
      const uint32_t i = machine(vm).reg[n] + f;
      return i < kTempMemoryCells ? &machine(vm).tempMem[i] : out_of_range(vm, word);
    }
    case 6:
      return mem_dat_cell(vm, machine(vm).reg[n] + k, word);
    case 7: {
      // Cell k is itself bounds-checked before its bits 16-27 become the offset added to R[n].
      if (k >= mem_dat_cells(vm)) return out_of_range(vm, word);
      const uint32_t m =
          reinterpret_cast<const uint32_t*>(machine(vm).files.pMemDat + kTableHeaderBytes)[k];
      return mem_dat_cell(vm, machine(vm).reg[n] + ((m >> 16) & 0xFFF), word);
    }
    case 8: {
      // When n exceeds dwEsp the difference wraps to a huge value and fails the check.
      const uint32_t i = machine(vm).frame.dwEsp - n;
      return i < kFrameCells ? &machine(vm).frame.cells[i] : out_of_range(vm, word);
    }
    case 9:
      return &machine(vm).frame.dwEbp;
    default:  // 0 and 10-15: immediates
      machine(vm).dwImmediate = word;
      return &machine(vm).dwImmediate;
  }
}

uint32_t* raw_register(VmContext& vm, uint32_t word) {
  Machine& m = machine(vm);
  const uint32_t n = word & 0xFFFF;
  if (n < kRegisterCount) return &m.reg[n];
  vm_log(kLogMain, "[%d]register %u outside the register file", m.runner.dwPc, n);
  m.dwScratch = 0;
  return &m.dwScratch;
}

// Example: label 1 reads the last 4 bytes of Point.dat and label 2 the 4 before them; on false *pc
// is left as it was.
bool label_target(VmContext& vm, uint32_t label, uint32_t* pc) {
  Machine& m = machine(vm);
  uint32_t offset = 0;
  if (label != 0) {
    const uint32_t size = m.files.dwPointDatSize;
    const uint32_t words = size > kTableHeaderBytes ? (size - kTableHeaderBytes) / 4 : 0;
    if (label > words) {
      vm_log(kLogMain, "[%d]label %u outside Point.dat", m.runner.dwPc, label);
      return false;
    }
    std::memcpy(&offset, m.files.pPointDat + size - 4u * label, 4);
  }
  *pc = m.runner.dwBase + offset;
  return true;
}

}  // namespace engine
