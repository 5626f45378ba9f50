#include "save/slot_swap.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/game_files.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "save/save_files.h"
#include "shared/byte_codec.h"

namespace save {
namespace {

constexpr char kMagic[4] = {'V', 'S', 'W', 'P'};
constexpr size_t kRecordBytes = 12;

bool present(const std::string& path) {
  return orv.OrvFileExists(path.c_str()) != 0;
}

std::string shown(const std::string& path) {
  return engine::game_file_shown_path(path);
}

std::vector<uint8_t> record_encode(int32_t a, int32_t b) {
  std::vector<uint8_t> bytes;
  codec::ByteWriter out(&bytes);
  out.bytes(kMagic, sizeof kMagic);
  out.i32(a);
  out.i32(b);
  return bytes;
}

bool record_decode(const std::vector<uint8_t>& bytes, int32_t* a, int32_t* b) {
  if (bytes.size() != kRecordBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return false;
  }
  codec::ByteReader in(bytes.data(), bytes.size());
  in.skip(sizeof kMagic);
  *a = in.i32();
  *b = in.i32();
  return in.ok() && *a >= 0 && *a <= 999 && *b >= 0 && *b <= 999 && *a != *b;
}

// The swap by three renames, for file systems that cannot swap two names at once. The record
// goes first, flushed, so that a run stopped between the renames can be finished at the next
// start. A failing step is undone; only when the undoing fails too is the record left for the
// start to finish the swap.
SwapResult swap_by_renames(int32_t a, int32_t b, const std::string& pa, const std::string& pb) {
  const std::string tmp = move_temp_path(), record = move_record_path();
  if (present(tmp)) {
    engine::vm_log(engine::kLogMain, "move_file: [%s] is in the way", shown(tmp).c_str());
    return SwapResult::kFailed;
  }
  const std::vector<uint8_t> bytes = record_encode(a, b);
  if (file_write_atomic(record, bytes.data(), bytes.size()) != WriteResult::kOk) {
    engine::vm_log(engine::kLogMain, "move_file: [%s] could not be written; nothing was moved",
                   shown(record).c_str());
    return SwapResult::kFailed;
  }
  const SaveFileOps& ops = save_file_ops;
  bool done = false, undone = false;
  if (!ops.move(pb.c_str(), tmp.c_str())) {
    undone = true;
  } else if (!ops.move(pa.c_str(), pb.c_str())) {
    undone = ops.move(tmp.c_str(), pb.c_str());
  } else if (!ops.move(tmp.c_str(), pa.c_str())) {
    undone = ops.move(pb.c_str(), pa.c_str()) && ops.move(tmp.c_str(), pb.c_str());
  } else {
    done = true;
  }
  if (done || undone) {
    ops.remove(record.c_str());
  } else {
    engine::vm_log(engine::kLogMain,
                   "move_file: the swap of [%s] and [%s] stopped half done; the next start "
                   "finishes it",
                   shown(pa).c_str(), shown(pb).c_str());
  }
  return done ? SwapResult::kSwapped : SwapResult::kFailed;
}

bool same_bytes(const std::string& x, const std::string& y) {
  std::vector<uint8_t> bx, by;
  return file_read_whole(x, &bx, size_t{1} << 30) == ReadResult::kOk &&
         file_read_whole(y, &by, size_t{1} << 30) == ReadResult::kOk && bx == by;
}

// A parked file that no record explains: kept under a free name, never deleted.
void keep_parked_file(const std::string& tmp, const char* why) {
  const std::string kept = engine::game_file_free_name(tmp + ".kept");
  if (!kept.empty() && save_file_ops.move(tmp.c_str(), kept.c_str())) {
    engine::vm_error_log("%s: %s; kept as %s", shown(tmp).c_str(), why, shown(kept).c_str());
  } else {
    engine::vm_error_log("%s: %s; it could not be kept aside and stays", shown(tmp).c_str(), why);
  }
}

// The rest of a swap of a and b by renames that stopped with B's file parked in tmp. A rename
// that links before it unlinks (file systems without no-replace renames) may have been cut
// between its halves: then one file has two names, and the extra one is the name whose bytes
// another name holds too.
bool finish_swap(int32_t a, int32_t b) {
  const std::string pa = slot_path(a), pb = slot_path(b), tmp = move_temp_path();
  const SaveFileOps& ops = save_file_ops;
  bool has_a = present(pa);
  if (has_a && present(pb)) {
    if (same_bytes(tmp, pa) || same_bytes(tmp, pb)) return ops.remove(tmp.c_str());
    if (!same_bytes(pa, pb)) {
      keep_parked_file(tmp, "both slots of the stopped swap it belongs to hold other files");
      return true;
    }
    if (!ops.remove(pa.c_str())) return false;
    has_a = false;
  }
  if (has_a && !ops.move(pa.c_str(), pb.c_str())) return false;
  if (!ops.move(tmp.c_str(), pa.c_str())) return false;
  engine::vm_error_log(
      "move_file: the swap of %s and %s that a stopped run left half done is "
      "finished",
      shown(pa).c_str(), shown(pb).c_str());
  return true;
}

}  // namespace

SwapResult slot_files_swap(int32_t a, int32_t b) {
  const std::string pa = slot_path(a), pb = slot_path(b);
  const bool has_a = present(pa), has_b = present(pb);
  const SaveFileOps& ops = save_file_ops;
  if (!has_a && !has_b) return SwapResult::kNothing;
  if (has_a != has_b) {
    const std::string& from = has_a ? pa : pb;
    const std::string& to = has_a ? pb : pa;
    return ops.move(from.c_str(), to.c_str()) ? SwapResult::kMovedOne : SwapResult::kFailed;
  }
  switch (ops.exchange(pa.c_str(), pb.c_str())) {
    case 1:
      return SwapResult::kSwapped;
    case -1:
      return swap_by_renames(a, b, pa, pb);
    default:
      engine::vm_log(engine::kLogMain, "move_file: [%s] and [%s] could not be swapped",
                     shown(pa).c_str(), shown(pb).c_str());
      return SwapResult::kFailed;
  }
}

void save_swap_finish() {
  const std::string record = move_record_path(), tmp = move_temp_path();
  std::vector<uint8_t> bytes;
  const ReadResult read = file_read_whole(record, &bytes, 64);
  int32_t a = -1, b = -1;
  const bool has_record = read != ReadResult::kMissing;
  const bool valid = read == ReadResult::kOk && record_decode(bytes, &a, &b);
  if (has_record && !valid) {
    engine::vm_error_log("%s: not a record of two save slots; ignored", shown(record).c_str());
  }
  bool finished = true;
  if (present(tmp)) {
    if (valid) {
      finished = finish_swap(a, b);
      if (!finished) {
        engine::vm_error_log(
            "%s: the swap it records could not be finished; the files stay as "
            "they are",
            shown(record).c_str());
      }
    } else {
      keep_parked_file(tmp, "left by a swap of two saves that no record explains");
    }
  }
  if (has_record && finished) save_file_ops.remove(record.c_str());
}

}  // namespace save
