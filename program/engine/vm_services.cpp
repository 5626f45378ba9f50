/*
 * Implements the script machine's shared services: the slow paths of argument push, pop and result
 * store, the per-frame skip-state calculation, the resolution of text and file-name operands
 * against string slots, Text.dat and File.dat, the seen and text-read bit blocks, the entry-name
 * list, and the channels of the ReturnStack list. All state lives in the Machine reached through
 * machine(vm). List nodes and grown bit blocks come from OrvMemoryAlloc and go back through
 * OrvMemoryFree. Bad depths, indices and sizes are clamped or refused with a log line, and the
 * machine keeps going.
 */
#include "engine/vm_services.h"

#include <cstring>

#include "engine/neighbour_state.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/script_files.h"
#include "engine/vm_log.h"

namespace engine {

// ---- argument stack and result ----

void vm_push_edge(VmContext& vm, uint32_t value) {
  // This runs when vm_push finds a negative depth or a depth one short of full. With 64 cells, a
  // push at depth 63 stores into cell 63, raises the depth to 64 and logs "stack over". A further
  // push logs again and stores nothing.
  Machine& m = machine(vm);
  if (m.nArgCount < 0) m.nArgCount = 0;  // a restored save may carry anything
  if (m.nArgCount >= static_cast<int32_t>(kArgumentCells)) {
    vm_log(kLogMain, "stack over");
    return;
  }
  m.argStack[m.nArgCount++] = value;
  if (m.nArgCount >= static_cast<int32_t>(kArgumentCells)) vm_log(kLogMain, "stack over");
}

uint32_t vm_pop_edge(VmContext& vm) {
  Machine& m = machine(vm);
  // A depth above capacity, as a restored save can carry, is clamped first. The pop then returns
  // the last cell instead of reading past argStack.
  if (m.nArgCount > static_cast<int32_t>(kArgumentCells)) m.nArgCount = kArgumentCells;
  if (m.nArgCount <= 0) {
    m.nArgCount = 0;
    vm_log(kLogMain, "not stack");
    return 0;
  }
  return m.argStack[--m.nArgCount];
}

void vm_set_result_edge(VmContext& vm, uint32_t value) {
  Machine& m = machine(vm);
  if (m.dwResultReg >= kRegisterCount) {
    vm_log(kLogMain, "[%d]result register %u outside the register file (command 0x%08X)",
           m.runner.dwPc, m.dwResultReg, m.runner.dwCommand);
    return;
  }
  m.reg[m.dwResultReg] = value;
}

// ---- skip state ----

uint32_t get_skip_state(VmContext& vm) {
  Machine& m = machine(vm);
  // Scene skip and history skip return at once with every bit but 0x20 or 0x10 set, so a test
  // against kSkipAny is nonzero. On this path no input is read and the latch is left as it is.
  if (m.run.bSceneSkip) return ~0x20u;
  if (m.run.bHistorySkip) return ~0x10u;
  uint32_t bits = m.run.bSkip ? 1 : 0;
  // The low 16 bits of the wheel are read as signed. 0x0001 sets advance bit 8, while 0xFFFF (-1)
  // sets nothing.
  if (static_cast<int16_t>(orv_input_wheel() & 0xFFFF) > 0) bits |= 8;
  // With bKeyRelease set, the key-release edges count; otherwise the key-press edges count.
  const uint32_t keys =
      button_run_words(vm).bKeyRelease ? orv_input_key_pull() : orv_input_key_push();
  const uint32_t on = orv_input_key_on();
  // Any key in mask 0x800006 counts as advance unless held-key bit 0x20 is down. In begin-skip
  // mode, bit 8 is also kept in dwBeginSkipKeys, so it stays in the result in later frames.
  if ((keys & 0x800006u) && !(on & 0x20u)) {
    bits |= 8;
    if (m.run.dwBeginSkipMode) m.run.dwBeginSkipKeys |= 8;
  }
  uint32_t result = bits;
  if (on & 8u) result |= 4;
  uint32_t extra = 0;
  // Only the main flow (thread id 0) updates the latch. While the latch is enabled, an advance bit
  // is ORed in and kept across frames; while it is disabled, the latched bits are dropped. The
  // latch adds to the result only when bApplies is also set.
  if (m.scriptThreadId.load(std::memory_order_relaxed) == 0) {
    AdvanceLatch& latch = m.advanceLatch;
    latch.dwLatched = latch.bEnabled ? (latch.dwLatched | (bits & 8)) : 0;
    extra = (latch.bApplies && latch.bEnabled) ? latch.dwLatched : 0;
  }
  result |= extra;
  if (m.run.dwBeginSkipMode) result |= m.run.dwBeginSkipKeys;
  return result;
}

// ---- string slots and references ----

char* AdvGetVarString(VmContext& vm, uint32_t n) {
  Machine& m = machine(vm);
  if (n < kStringSlots) return m.strings.slots[n];
  vm_log(kLogMain, "AdvGetVarString(%d): Out of Range", static_cast<int32_t>(n));
  // Every out-of-range call empties the same scratch buffer, so the caller sees an empty text.
  char* scratch = m.szScratchSlot;
  std::memset(scratch, 0, kVarStringBytes);
  return scratch;
}

namespace {

// Copies a zero-terminated text of at most max_src bytes into dst of cap bytes, terminated.
void copy_text(uint8_t* dst, uint32_t cap, const char* src, uint32_t max_src) {
  // Copying stops at cap - 1, at max_src or at the source terminator. For example, cap 4 with
  // "ABCDE" writes "ABC" and a zero.
  if (cap == 0) return;
  uint32_t i = 0;
  for (; i + 1 < cap && i < max_src && src[i]; ++i) dst[i] = static_cast<uint8_t>(src[i]);
  dst[i] = 0;
}

}  // namespace

void get_string_operand(VmContext& vm, uint8_t* dst, uint32_t value, uint32_t size) {
  Machine& m = machine(vm);
  if (size == 0) return;
  if (value == kNoText) {
    std::memset(dst, 0, size);
    return;
  }
  if (value & kStringHandleBit) {
    const char* text = AdvGetVarString(vm, value & ~kStringHandleBit);
    // A string handle leaves a zeroed 4-byte head where a Text.dat entry has its id, so callers
    // find the text at dst + 4 either way. A size of 4 or less leaves only zeros.
    const uint32_t head = size < 4 ? size : 4;
    std::memset(dst, 0, head);
    if (size > 4) copy_text(dst + 4, size - 4, text, kVarStringBytes);
    return;
  }
  const uint32_t total = m.files.dwTextDatSize;
  std::memset(dst, 0, size < 5 ? size : 5);
  if (value >= total || !m.files.pTextDat) return;
  const uint32_t avail = total - value;
  // n is the smaller of the bytes left in Text.dat and size. For example, total 100, value 96 and
  // size 32 copies 4 bytes and sets dst[4] to 0.
  const uint32_t n = avail < size ? avail : size;
  std::memcpy(dst, m.files.pTextDat + value, n);
  // Keep the text terminated within dst even when Text.dat or the buffer ends first.
  if (n < size) {
    dst[n] = 0;
  } else {
    dst[size - 1] = 0;
  }
}

uint32_t file_dat_count(const VmContext& vm) {
  const uint32_t size = machine(vm).files.dwFileDatSize;
  // Names are 32-byte records after the header, so a file of header + 96 bytes counts 3. A file no
  // larger than the header counts 0.
  return size > kTableHeaderBytes ? (size - kTableHeaderBytes) / 32 : 0;
}

int32_t file_dat_bsearch(const VmContext& vm, const uint8_t* name) {
  // The key is zero-padded to 32 bytes so that memcmp compares the same bytes as a table record. A
  // longer name is cut at 32 bytes.
  uint8_t key[32] = {};
  for (int i = 0; i < 32 && name[i]; ++i) key[i] = name[i];
  uint32_t lo = 0, hi = file_dat_count(vm);
  if (hi == 0) return -1;  // no File.dat loaded, or an empty one
  const uint8_t* table = machine(vm).files.pFileDat + kTableHeaderBytes;
  // This is a binary search over the half-open range [lo, hi). It finds an entry only if the
  // records are sorted ascending in memcmp order.
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const int c = std::memcmp(table + 32u * mid, key, 32);
    if (c == 0) return static_cast<int32_t>(mid);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return -1;
}

void get_file_name_operand(VmContext& vm, uint8_t* dst, uint32_t capacity, uint32_t value,
                           uint32_t mark) {
  Machine& m = machine(vm);
  // With a capacity below 32, nothing at all is written into dst.
  if (capacity < 32) return;  // every caller passes at least a 32-byte name buffer
  std::memset(dst, 0, 32);
  if (value == kNoText) return;
  if (value & kStringHandleBit) {
    const uint32_t slot = value & ~kStringHandleBit;
    const char* text = AdvGetVarString(vm, slot);
    // AdvGetVarString is called before this check, so an out-of-range slot still gets its log
    // line. The name then stays zeroed and nothing is marked.
    if (slot >= kStringSlots) return;
    copy_text(dst, capacity, text, kVarStringBytes);
    // A name that starts with lowercase "http" keeps its case and is never marked.
    if (std::strncmp(reinterpret_cast<char*>(dst), "http", 4) == 0) return;
    // A byte of 0x80 or more is a lead byte. The byte after it is stepped over, so a trail byte in
    // the a–z range is not changed. A lead byte followed by the terminator ends the walk.
    for (uint32_t i = 0; i < capacity && dst[i]; ++i) {
      if (dst[i] >= 0x80) {
        if (dst[i + 1] == 0) break;
        ++i;  // the trail byte of a two-byte character stays as it is
      } else if (dst[i] >= 'a' && dst[i] <= 'z') {
        dst[i] = static_cast<uint8_t>(dst[i] - 'a' + 'A');
      }
    }
    // The upper-cased name is looked up in File.dat. A hit sets that entry's seen mark; a miss
    // adds the name to the entry-name list.
    if (mark) {
      const int32_t index = file_dat_bsearch(vm, dst);
      if (index >= 0) {
        file_seen_mark(vm, index);
      } else {
        entry_name_register(vm, dst);
      }
    }
    return;
  }
  if (value >= file_dat_count(vm)) {
    vm_log(kLogMain, "[%d]file reference %u outside File.dat", m.runner.dwPc, value);
    return;
  }
  if (mark) file_seen_mark(vm, static_cast<int32_t>(value));
  std::memcpy(dst, m.files.pFileDat + kTableHeaderBytes + 32u * value, 32);
}

// ---- seen marks ----

void file_seen_mark(VmContext& vm, int32_t i) {
  Machine& m = machine(vm);
  // Each entry has two bits, four entries to a byte. Entry 6 uses byte 1 with shift 4; bit 0 is
  // "entered" and bit 1 is "new".
  const uint32_t byte = static_cast<uint32_t>(i) >> 2;
  if (i < 0 || byte >= m.seen.dwFileSeenBytes || !m.seen.lpFileSeen) {
    vm_log(kLogMain, "file seen mark %d outside its bits", i);
    return;
  }
  const unsigned shift = 2 * (static_cast<uint32_t>(i) & 3);
  uint8_t& b = m.seen.lpFileSeen[byte];
  // "new" is set only when "entered" was still clear, so only the first mark of an entry sets it.
  if (!(b & (1u << shift))) b |= static_cast<uint8_t>(2u << shift);
  b |= static_cast<uint8_t>(1u << shift);
}

bool text_read_get(const VmContext& vm, uint32_t id) {
  const Machine& m = machine(vm);
  // Each text id has one bit. Id 11 reads byte 1, bit 3.
  const uint32_t byte = id >> 3;
  if (byte >= m.seen.dwTextReadBytes || !m.seen.lpTextRead) return false;
  return (m.seen.lpTextRead[byte] >> (id & 7)) & 1;
}

void text_read_set(VmContext& vm, uint32_t id) {
  Machine& m = machine(vm);
  const uint32_t byte = id >> 3;
  if (byte >= m.seen.dwTextReadBytes || !m.seen.lpTextRead) {
    vm_log(kLogMain, "text read mark %u outside its bits", id);
    return;
  }
  m.seen.lpTextRead[byte] |= static_cast<uint8_t>(1u << (id & 7));
}

namespace {

bool grow_block(uint8_t** block, uint32_t* bytes, uint32_t need) {
  // An existing block that is large enough is kept and never shrunk. A larger block takes over the
  // old bytes. On failure the old block and its size both stay.
  if (*bytes >= need && *block) return true;
  auto* grown = static_cast<uint8_t*>(orv.OrvMemoryAlloc(need, 1));
  if (!grown) return false;
  if (*block) {
    std::memcpy(grown, *block, *bytes < need ? *bytes : need);
    orv.OrvMemoryFree(*block);
  }
  *block = grown;
  *bytes = need;
  return true;
}

}  // namespace

bool seen_flags_fit_tables(VmContext& vm) {
  Machine& m = machine(vm);
  // The same sizes a fresh system.dat gets: count / 4 + 1 and count / 8 + 1.
  const uint32_t file_need = file_dat_count(vm) / 4 + 1;
  uint32_t text_count = 0;
  TableHeader text;
  if (table_header_read(m.files.pTextDat, m.files.dwTextDatSize, &text)) {
    text_count = text.count;
    // The stored count is not trusted beyond what the file can hold: an entry takes at least
    // five bytes (its id and a terminator). Ids past the bits are refused where they are used.
    const uint32_t most = (m.files.dwTextDatSize - kTableHeaderBytes) / 5;
    if (text_count > most) text_count = most;
  }
  const uint32_t text_need = text_count / 8 + 1;
  bool ok = grow_block(&m.seen.lpFileSeen, &m.seen.dwFileSeenBytes, file_need);
  // Because the growth call comes before "&& ok", the text block is grown even when the file block
  // failed.
  ok = grow_block(&m.seen.lpTextRead, &m.seen.dwTextReadBytes, text_need) && ok;
  return ok;
}

// ---- entry names ----

namespace {

struct EntryName {
  char name[32];
  uint8_t flag;
};

// Channel 0 of the entry-name list is scanned in order, comparing at most 32 bytes of each name.
EntryName* entry_name_find(VmContext& vm, const uint8_t* name) {
  Machine& m = machine(vm);
  const uint32_t count = orv_list_count(m.seen.hEntryNames, 0);
  for (uint32_t n = 0; n < count; ++n) {
    auto* e = reinterpret_cast<EntryName*>(orv_list_get_data(m.seen.hEntryNames, 0, n));
    if (e && std::strncmp(e->name, reinterpret_cast<const char*>(name), 32) == 0) return e;
  }
  return nullptr;
}

}  // namespace

void entry_name_register(VmContext& vm, const uint8_t* name) {
  if (entry_name_find(vm, name)) return;
  // Measuring up to 33 bytes catches names longer than 32 bytes. Such a name is not stored, only
  // logged.
  const size_t len = strnlen(reinterpret_cast<const char*>(name), 33);
  EntryName* e =
      len <= 32 ? static_cast<EntryName*>(orv.OrvMemoryAlloc(sizeof(EntryName), 1)) : nullptr;
  if (e) {
    std::memcpy(e->name, name, len);
    e->flag = 3;
    // When the push fails, the node is freed and the failure falls through to the log line.
    if (orv_list_push(machine(vm).seen.hEntryNames, reinterpret_cast<uintptr_t>(e), 0)) return;
    orv.OrvMemoryFree(e);
  }
  vm_log(kLogHistory, "entry filename buffer over '%.32s'", reinterpret_cast<const char*>(name));
}

// ---- return stack and display queue ----

uint32_t data_entry_push(VmContext& vm, uint32_t channel, uint32_t value, uint32_t kind) {
  Machine& m = machine(vm);
  auto* e = static_cast<DataEntry*>(orv.OrvMemoryAlloc(sizeof(DataEntry), 1));
  if (e) {
    e->dwValue = value;
    e->dwKind = kind;
    if (orv_list_push(m.hReturnStack, reinterpret_cast<uintptr_t>(e), channel)) return 1;
    orv.OrvMemoryFree(e);
  }
  vm_error_log("[%d]memory allocate error DataEntry", m.runner.dwPc);
  return 0;
}

bool data_entry_pop(VmContext& vm, uint32_t channel, DataEntry* entry) {
  // The node is taken off its channel, copied out and freed, so the caller owns only the copy.
  auto* e = reinterpret_cast<DataEntry*>(orv_list_pop(machine(vm).hReturnStack, channel));
  if (!e) return false;
  *entry = *e;
  orv.OrvMemoryFree(e);
  return true;
}

uint32_t is_thread_call(VmContext& vm) {
  Machine& m = machine(vm);
  // Only the returns channel is scanned, looking for a node of kind 3.
  const uint32_t count = orv_list_count(m.hReturnStack, kChannelReturns);
  for (uint32_t n = 0; n < count; ++n) {
    auto* e =
        reinterpret_cast<const DataEntry*>(orv_list_get_data(m.hReturnStack, kChannelReturns, n));
    if (e && e->dwKind == 3) return 1;
  }
  return 0;
}

uint32_t display_op_push(VmContext& vm, const DisplayOp& op) {
  auto* copy = static_cast<DisplayOp*>(orv.OrvMemoryAlloc(sizeof(DisplayOp), 1));
  if (copy) {
    *copy = op;
    // Display ops are appended at the end and popped from the front, so requests run oldest first.
    if (orv_list_push_last(machine(vm).hReturnStack, reinterpret_cast<uintptr_t>(copy),
                           kChannelDisplayOps)) {
      return 1;
    }
    orv.OrvMemoryFree(copy);
  }
  // "メモリ不足発生 : code[0x%08X]"
  vm_error_log("\x83\x81\x83\x82\x83\x8a\x95s\x91\xab\x94\xad\x90\xb6 : code[0x%08X]", op.dwId);
  return 0;
}

bool display_op_pop(VmContext& vm, DisplayOp* op) {
  auto* e =
      reinterpret_cast<DisplayOp*>(orv_list_pop(machine(vm).hReturnStack, kChannelDisplayOps));
  if (!e) return false;
  *op = *e;
  orv.OrvMemoryFree(e);
  return true;
}

void return_stack_clear(VmContext& vm) {
  // Each popped node was allocated with OrvMemoryAlloc by the push functions above, so each is
  // freed with OrvMemoryFree. The entry-name list lives under another handle and is left alone.
  for (uint32_t channel : {kChannelDisplayOps, kChannelReturns, kChannelThreadMarkers}) {
    while (void* e = reinterpret_cast<void*>(orv_list_pop(machine(vm).hReturnStack, channel))) {
      orv.OrvMemoryFree(e);
    }
  }
}

}  // namespace engine
