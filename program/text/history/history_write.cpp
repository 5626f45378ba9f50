/*
 * Writes backlog lines and converts entries to and from save bytes. A line is built in entries[0].
 * A new line shifts older entries down one slot, dropping the oldest, then the name, text and
 * voice are filled. Closing the line stamps its script point and history number and raises the
 * count up to 128. history_write_line runs these steps in that order. sync gives store and load a
 * single field order.
 */
#include "text/history/history_write.h"

#include <cstring>

#include "engine/neighbours.h"
#include "shared/sjis_units.h"
#include "text/history/history_entry.h"

namespace engine {
namespace {

constexpr uint32_t kSysMemHistoryNo = 509;

template <class IO>
constexpr void sync(IO& io, HistoryEntry& e) {
  io.bytes(e.name);
  io.bytes(e.text);
  io.bytes(e.voice);
  io.u32(e.scriptPoint);
  io.i32(e.historyNo);
  io.u32(e.faceFlag);
}
// Writer and reader share sync, so they cannot disagree on field order, and this check keeps the
// stored size at 492 bytes.
static_assert(codec::stored_size<HistoryEntry>([](auto& io, auto& r) { sync(io, r); }) ==
              kHistoryEntryBytes);

// Copies at most N - 1 bytes of text, terminates, and drops an incomplete last character.
template <size_t N>
void put_text(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  // Example: a 64-byte name keeps at most 63 bytes, and a character split at that point is dropped
  // whole.
  const size_t kept = strnlen(text, N - 1);
  const size_t n = sjis_cut_incomplete_tail(kSjisBacklogUnits, text, kept);
  std::memcpy(field, text, n);
}

// A line closed at the command takes the history file's number only while history snapshots
// are on (-1 else); one closed at the snapshot always takes it.
void close_line(VmContext& vm, uint32_t point, bool always_numbered) {
  HistoryLog& h = history_log(vm);
  HistoryEntry& e = h.entries[0];
  e.scriptPoint = point;
  e.historyNo = h.bSnapshotsOn || always_numbered
                    ? static_cast<int32_t>(machine(vm).sysMem[kSysMemHistoryNo])
                    : -1;
  // The count stops at 128 because the shift at the start of the line has already discarded the
  // oldest entry.
  if (h.nEntryCount < kHistoryEntries) ++h.nEntryCount;
}

}  // namespace

void history_write_field(VmContext& vm, const char* text, int32_t kind) {
  Machine& m = machine(vm);
  HistoryLog& h = history_log(vm);
  // While disabled, every kind is ignored, new-line and close included.
  if (h.bDisabled) return;
  HistoryEntry& e = h.entries[0];
  switch (kind) {
    case kHistoryName:
      if (!text) {
        std::memset(e.name, 0, sizeof e.name);
        // A null name writes the 0x00 0x81 marker that entry_has_no_speaker tests for.
        e.name[1] = static_cast<char>(0x81);
      } else {
        put_text(e.name, text);
      }
      break;
    case kHistoryText:
      put_text(e.text, text ? text : "");
      break;
    case kHistoryVoice:
      put_text(e.voice, text ? text : "");
      break;
    case kHistoryNewLine:
      // The source and destination overlap, which is why memmove is used.
      std::memmove(&h.entries[1], &h.entries[0], sizeof(HistoryEntry) * (kHistoryEntries - 1));
      e = HistoryEntry{};
      e.faceFlag = h.bFaceForNew;
      break;
    case kHistoryCloseAtCommand:
      close_line(vm, m.dwCurrentPc, false);
      break;
    case kHistoryCloseAtSnapshot:
      close_line(vm, m.save.dwResumePc, true);
      break;
    default:
      break;
  }
}

void history_write_line(VmContext& vm, const char* name, const char* text, const char* voice,
                        bool at_snapshot) {
  history_write_field(vm, nullptr, kHistoryNewLine);
  history_write_field(vm, name, kHistoryName);
  history_write_field(vm, text, kHistoryText);
  history_write_field(vm, voice, kHistoryVoice);
  history_write_field(vm, nullptr, at_snapshot ? kHistoryCloseAtSnapshot : kHistoryCloseAtCommand);
}

void history_reset(VmContext& vm) {
  HistoryLog& h = history_log(vm);
  // Reset also clears bDisabled, so history is enabled again.
  for (HistoryEntry& e : h.entries) e = HistoryEntry{};
  h.nEntryCount = 0;
  h.bDisabled = 0;
}

void history_entry_store(const HistoryEntry& e, codec::ByteWriter& out) {
  HistoryEntry stored = e;
  sync(out, stored);
}

bool history_entry_load(HistoryEntry& e, codec::ByteReader& in) {
  HistoryEntry read{};
  sync(in, read);
  // A failed read leaves an empty entry and returns false. Otherwise the last byte of each string
  // field is forced to 0, so loaded strings are terminated even when the save bytes are not.
  if (in.failed()) {
    e = HistoryEntry{};
    return false;
  }
  read.name[sizeof read.name - 1] = 0;
  read.text[sizeof read.text - 1] = 0;
  read.voice[sizeof read.voice - 1] = 0;
  e = read;
  return true;
}

}  // namespace engine
