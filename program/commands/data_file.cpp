/*
 * Holds the script's data files. open_file parses a file's text into 32-bit number cells and a
 * pool of string records, copies both into one block, and lists the block in the machine's
 * data-file list under an id that the script keeps. read_file copies cells from the read position
 * into TempMemory and moves the position on by four bytes per cell, and set_file_pointer moves
 * that position. file_string takes a cell the script read earlier as an offset into the pool and
 * copies the length-prefixed string there into a string slot. close_file unlists and frees one
 * file, and data_files_close_all frees all that are left.
 */
#include "commands/data_file.h"

#include <cstring>

#include "commands/data_file_command_list.h"
#include "engine/command_list.h"
#include "engine/command_util.h"
#include "engine/dispatch.h"
#include "engine/formats/data_file_format.h"
#include "engine/game_files.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"

namespace engine {

namespace {

// Every open file is one node of DataFileList with this key.
constexpr uint32_t kDataFileKey = 256;

// One open file. lpData holds dwCellSize bytes of little-endian cells followed by the pool,
// dwTotalSize bytes in all. dwReadPos is a byte offset counted from the first cell.
struct DataFileHandle {
  uint32_t dwId;  // what the script holds
  uint8_t* lpData;
  uint32_t dwReadPos;
  uint32_t dwTotalSize;
  uint32_t dwCellSize;
};

// A linear scan by id. Id 0 is never handed out and is what a failed open returns, so it finds
// nothing without a scan.
DataFileHandle* find_handle(VmContext& vm, uint32_t id) {
  Machine& m = machine(vm);
  if (id == 0) return nullptr;
  const uint32_t count = orv_list_count(m.hDataFiles, kDataFileKey);
  for (uint32_t n = 0; n < count; ++n) {
    auto* h = reinterpret_cast<DataFileHandle*>(orv_list_get_data(m.hDataFiles, kDataFileKey, n));
    if (h && h->dwId == id) return h;
  }
  return nullptr;
}

// The next id of the serial count that no open file uses: a closed file's id is not handed
// out again (until the count wraps, after two thousand million opens), so a script that keeps
// a closed id finds nothing rather than the next file's data.
uint32_t free_id(VmContext& vm) {
  Machine& m = machine(vm);
  for (;;) {
    // With the serial at 0x7FFFFFFF the next id masks to 0, which is skipped to 1. An id still
    // open is passed over, and the loop tries the one after it.
    uint32_t id = (m.dwDataFileSerial + 1) & 0x7FFFFFFFu;
    if (id == 0) id = 1;
    m.dwDataFileSerial = id;
    if (!find_handle(vm, id)) return id;
  }
}

void free_handle(DataFileHandle* h) {
  if (h->lpData) orv.OrvMemoryFree(h->lpData);
  orv.OrvMemoryFree(h);
}

// Takes h off the list (the list has no delete by data: pop all, push back the others).
void unlist(VmContext& vm, DataFileHandle* h) {
  Machine& m = machine(vm);
  std::vector<uintptr_t> keep;
  // Popping until 0 comes back empties the list, and every node other than h is pushed back.
  while (uintptr_t d = orv_list_pop(m.hDataFiles, kDataFileKey)) {
    if (d != reinterpret_cast<uintptr_t>(h)) keep.push_back(d);
  }
  for (uintptr_t d : keep) orv_list_push_last(m.hDataFiles, d, kDataFileKey);
}

uint32_t cmd_open_file(VmContext& vm) {
  const uint32_t ref = vm_pop(vm);
  // Each failure path from here on frees h before it sets the result to 0.
  auto* h = static_cast<DataFileHandle*>(orv.OrvMemoryAlloc(sizeof(DataFileHandle), 1));
  if (!h) {
    vm_set_result(vm, 0);
    vm_log(kLogMain, "open_file handle create error");
    return 1;
  }
  const std::string name = fetch_file_name(vm, ref);
  std::string text;
  if (read_data_file(name.c_str(), &text) == 1) {
    orv.OrvMemoryFree(h);
    vm_set_result(vm, 0);
    vm_log(kLogMain, "open_file error : %s", name.c_str());
    return 1;
  }
  const DataFileContents contents = data_file_parse(text);
  // The sizes are worked in 64 bits. For example, 10 cells and a 30-byte pool give 40 + 30 = 70
  // bytes, which are allocated as 71. Totals of 0xFFFFFFF0 or more are refused, so the +1 and the
  // 32-bit fields below cannot overflow.
  const uint64_t cell_bytes = uint64_t{4} * contents.cells.size();
  const uint64_t total = cell_bytes + contents.pool.size();
  h->lpData = total < 0xFFFFFFF0u
                  ? static_cast<uint8_t*>(orv.OrvMemoryAlloc(static_cast<uint32_t>(total) + 1, 1))
                  : nullptr;
  if (!h->lpData) {
    orv.OrvMemoryFree(h);
    vm_set_result(vm, 0);
    vm_log(kLogMain, "open_file handle create error");
    return 1;
  }
  // Cells are stored byte by byte in little-endian order, the order read_file puts them back
  // together in, whatever the host's byte order is.
  for (size_t n = 0; n < contents.cells.size(); ++n) {
    const uint32_t v = contents.cells[n];
    const uint8_t le[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    std::memcpy(h->lpData + 4 * n, le, 4);
  }
  if (!contents.pool.empty()) {
    std::memcpy(h->lpData + cell_bytes, contents.pool.data(), contents.pool.size());
  }
  h->dwReadPos = 0;
  h->dwCellSize = static_cast<uint32_t>(cell_bytes);
  h->dwTotalSize = static_cast<uint32_t>(total);
  h->dwId = free_id(vm);
  // The handle is listed only once it is fully built. If the push fails, the handle and its data
  // are freed, and the id taken from the serial goes unused.
  if (!orv_list_push(machine(vm).hDataFiles, reinterpret_cast<uintptr_t>(h), kDataFileKey)) {
    free_handle(h);
    vm_set_result(vm, 0);
    vm_log(kLogMain, "open_file handle create error");
    return 1;
  }
  vm_set_result(vm, h->dwId);
  vm_log(kLogHistory, "[%d]open_file %s", h->dwId, name.c_str());
  return 1;
}

uint32_t cmd_read_file(VmContext& vm) {
  DataFileHandle* h = find_handle(vm, vm_pop(vm));
  const int32_t first = vm_pop_int(vm);
  const int32_t count = vm_pop_int(vm);
  if (!h) {
    vm_log(kLogMain, "read_file not handle");
    vm_set_result(vm, 0);
    return 1;
  }
  // The checks use 64 bits so nothing wraps. At position 8 with 16 cell bytes, count 2 passes (8 +
  // 8 = 16) and count 3 is refused. First 250 with count 7 goes past 256 and is refused. A
  // negative count passes, reads nothing and gives 1.
  const int64_t cells = count > 0 ? count : 0;
  if (int64_t{h->dwReadPos} + 4 * int64_t{count} > int64_t{h->dwCellSize} ||
      int64_t{first} + count > 256 || first < 0) {
    vm_log(kLogHistory, "read_file eof");
    vm_set_result(vm, 0);
    return 1;
  }
  for (int64_t n = 0; n < cells; ++n) {
    const uint8_t* at = h->lpData + h->dwReadPos;
    // first + n stays below 256 because of the check above.
    machine(vm).tempMem[first + n] = at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
    h->dwReadPos += 4;
  }
  vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_set_file_pointer(VmContext& vm) {
  DataFileHandle* h = find_handle(vm, vm_pop(vm));
  const uint32_t n = vm_pop(vm);
  const uint32_t origin = vm_pop(vm);
  if (!h) {
    vm_log(kLogMain, "set_file_pointer not handle");
    return 1;
  }
  // Wrapping arithmetic; read_file refuses whatever lies outside the cells.
  if (origin == 0) h->dwReadPos = 4 * n;
  // The position is in bytes, so the count is multiplied by four.
  if (origin == 1) h->dwReadPos += 4 * n;
  // Origin 2 counts from the end of the cells and the pool together, so reaching a cell takes a
  // negative count, wrapped as unsigned. For example, 8 cell bytes, 4 pool bytes and count -3 give
  // 12 - 12 = 0.
  if (origin == 2) h->dwReadPos = h->dwTotalSize + 4 * n;
  return 1;
}

uint32_t cmd_file_string(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  const uint32_t cell = vm_pop(vm);
  const uint32_t dest = vm_pop(vm);
  DataFileHandle* h = find_handle(vm, id);
  bool error = false;
  if (!h) {
    vm_log(kLogMain, "*** ERROR file_string not handle");
    error = true;
  }
  if (cell == 0xFFFFFFFFu) {
    vm_log(kLogMain, "*** ERROR file_string(*, -1, *)");
    error = true;
  }
  // A slot operand that cannot name a slot returns without writing anything. A bad handle or cell
  // still falls through and stores "--ERR--" in the slot.
  if (dest & 0x80000000u) {
    vm_log(kLogMain, "*** ERROR file_string(*, *, ?)");
    return 1;
  }
  const uint32_t n = dest & ~kStringHandleBit;
  if (n >= kStringSlots) {
    vm_log(kLogMain, "*** ERROR file_string(*, *, %d)", static_cast<int32_t>(dest));
    return 1;
  }
  char* slot = machine(vm).strings.slots[n];
  if (!error) {
    // The cell must name a whole record inside the pool.
    const uint32_t offset = cell & 0x7FFFFFFFu;
    const uint32_t pool = h->dwTotalSize - h->dwCellSize;
    const uint8_t* base = h->lpData + h->dwCellSize;
    // Checked by subtraction so nothing wraps. Offset 4 in a 10-byte pool leaves 6 bytes, enough
    // for the two-byte length. A length of up to 4 then fits, and it must also be no more than
    // kSlotTextMax.
    if (offset <= pool && pool - offset >= 2) {
      const uint32_t len = base[offset] | (base[offset + 1] << 8);
      if (len <= pool - offset - 2 && len <= kSlotTextMax) {
        std::memcpy(slot, base + offset + 2, len);
        slot[len] = 0;
        return 1;
      }
    }
    vm_log(kLogMain, "*** ERROR file_string(*, 0x%08X, *) not a string", cell);
  }
  slot_store(slot, "--ERR--");
  return 1;
}

uint32_t cmd_close_file(VmContext& vm) {
  const uint32_t id = vm_pop(vm);
  // 0 is a failed open's result, so closing it only logs.
  if (id == 0) {
    vm_log(kLogMain, "close_file not handle");
    return 1;
  }
  DataFileHandle* h = find_handle(vm, id);
  if (!h) {
    vm_log(kLogMain, "close_file not handle");
    return 1;
  }
  // h is unlisted before it is freed, so the list never holds a freed pointer.
  unlist(vm, h);
  free_handle(h);
  return 1;
}

}  // namespace

void data_files_close_all(VmContext& vm) {
  // Frees every file still open without logging, and leaves the list empty.
  while (uintptr_t d = orv_list_pop(machine(vm).hDataFiles, kDataFileKey)) {
    free_handle(reinterpret_cast<DataFileHandle*>(d));
  }
}

namespace {
// Constant, and installed at start-up before a game record exists: it belongs to the process.
const CommandEntry kDataFileCommands[] = {DATA_FILE_COMMANDS(COMMAND_ENTRY)};
}  // namespace

const CommandList data_file_commands = command_list(kDataFileCommands);

}  // namespace engine
