/*
 * Builds the save folder's file paths, reads files whole, at an offset or for their size and time,
 * and writes files through a temporary file that replaces the target. Every step of a write goes
 * through the process-wide table save_file_ops, which starts as the real wrappers below. Reads and
 * the last-write time call open_read and the platform functions directly. file_write_atomic
 * creates a temporary named with the process id, then writes, flushes, closes and replaces; after
 * any failure past creation it removes the temporary.
 */
#include "save/save_files.h"

#include <cstdio>

#include "engine/command_paths.h"
#include "engine/orv_api.h"
#include "platform/file_handle.h"
#include "platform/system_query.h"

namespace save {

namespace {

// Opens for writing with no sharing and kCreateAlways, so an existing file is emptied; no size is
// asked for.
OrvFileHandle real_create(const char* path) {
  return orv.OrvFileOpen(path, platform::kGenericWrite, 0, platform::kCreateAlways, 0, nullptr);
}
// A short write counts as failure: writing 4096 bytes of which 100 reach the file returns false
// even when the platform call succeeds.
bool real_write(OrvFileHandle f, const void* data, uint32_t size) {
  uint32_t done = 0;
  return platform::file_write(f, data, size, &done) && done == size;
}
bool real_flush(OrvFileHandle f) {
  return platform::file_flush(f);
}
bool real_close(OrvFileHandle f) {
  return platform::file_close(f);
}
// The orv calls report success as nonzero, and these wrappers turn that into bool.
bool real_replace(const char* from, const char* to) {
  return orv.OrvFileReplace(from, to) != 0;
}
bool real_move(const char* from, const char* to) {
  return orv.OrvFileMove(from, to) != 0;
}
bool real_remove(const char* path) {
  return orv.OrvFileDelete(path) != 0;
}
// Passed through unchanged so the three outcomes of exchange (1, 0, -1) stay apart.
int32_t real_exchange(const char* a, const char* b) {
  return orv.OrvFileExchange(a, b);
}

// kOpenExisting makes a missing file fail instead of creating it, and read sharing lets others
// read meanwhile. The callers take what comes back through size as the file's length.
OrvFileHandle open_read(const std::string& path, int64_t* size) {
  return orv.OrvFileOpen(path.c_str(), platform::kGenericRead, platform::kFileShareRead,
                         platform::kOpenExisting, 0, size);
}

// history_path refuses a path of this many bytes or more.
constexpr size_t kPathBytes = 520;

}  // namespace

// Positional initialisers: the order must match the field order of SaveFileOps.
const SaveFileOps kSaveFileOpsReal = {real_create,  real_write, real_flush,  real_close,
                                      real_replace, real_move,  real_remove, real_exchange};
// The process's: a test seam that tests swap; the game never changes it.
SaveFileOps save_file_ops = kSaveFileOpsReal;

std::string slot_path(int32_t slot) {
  char name[32];
  // -1 gives "continue.dat" and 0-999 a zero-padded name (7 gives "save007.dat"); any other slot
  // gives an empty path, which the readers treat as missing.
  if (slot == -1) {
    std::snprintf(name, sizeof name, "continue.dat");
  } else if (slot >= 0 && slot <= 999) {
    std::snprintf(name, sizeof name, "save%03d.dat", slot);
  } else {
    return std::string();
  }
  return engine::command_save_folder() + "\\" + name;
}

std::string history_path(uint32_t number) {
  char name[32];
  // Eight hex digits cover every uint32_t (26 gives "hist0000001a.dat"), so the name always fits
  // the 32-byte buffer.
  std::snprintf(name, sizeof name, "hist%08x.dat", number);
  std::string path = engine::command_save_folder() + "\\" + name;
  // With a 504-byte folder, 504 + 1 + 16 = 521 bytes is at least 520, so the result is empty.
  if (path.size() >= kPathBytes) return std::string();
  return path;
}

std::string move_temp_path() {
  return engine::command_save_folder() + "\\save_tmp.dat";
}

std::string move_record_path() {
  return engine::command_save_folder() + "\\save_swap.dat";
}

WriteResult file_write_atomic(const std::string& path, const uint8_t* data, size_t size,
                              const int64_t* keep_mtime) {
  // Sizes of 4 GiB or more are refused before touching the disk because write takes a uint32_t
  // count.
  if (path.empty() || size >= (size_t{1} << 32)) return WriteResult::kCreateFailed;
  const std::string tmp = path + ".tmp" + std::to_string(platform::process_id());
  const OrvFileHandle f = save_file_ops.create(tmp.c_str());
  if (f == kOrvInvalidFile) return WriteResult::kCreateFailed;
  // A zero-byte write is skipped, so an empty file is still created and replaces the old one.
  bool ok = size == 0 || save_file_ops.write(f, data, static_cast<uint32_t>(size));
  ok = ok && save_file_ops.flush(f);
  // The time is set after the flush and before the close; its result does not change ok.
  if (ok && keep_mtime) platform::file_set_mtime(f, *keep_mtime);
  // close runs even after a failed write so the handle is released; its result is taken first,
  // then combined.
  ok = save_file_ops.close(f) && ok;
  if (ok && save_file_ops.replace(tmp.c_str(), path.c_str())) return WriteResult::kOk;
  // The result of remove is ignored; kCreateFailed is returned only when the temporary was never
  // made.
  save_file_ops.remove(tmp.c_str());
  return WriteResult::kWriteFailed;
}

ReadResult file_read_whole(const std::string& path, std::vector<uint8_t>* out, size_t max) {
  // out is emptied first, and again on every result but kOk, so callers never see partial data.
  out->clear();
  if (path.empty()) return ReadResult::kMissing;
  int64_t size = 0;
  const OrvFileHandle f = open_read(path, &size);
  if (f == kOrvInvalidFile) return ReadResult::kMissing;
  ReadResult result = ReadResult::kOk;
  // A 2 MiB file with max at 1 MiB gives kTooLarge without reading anything.
  if (size < 0 || static_cast<uint64_t>(size) > max) {
    result = ReadResult::kTooLarge;
  } else if (size > 0) {
    out->resize(static_cast<size_t>(size));
    uint32_t done = 0;
    if (!platform::file_read(f, out->data(), static_cast<uint32_t>(size), &done) || done != size) {
      result = ReadResult::kFailed;
    }
  }
  platform::file_close(f);
  if (result != ReadResult::kOk) out->clear();
  return result;
}

bool file_read_at(const std::string& path, uint64_t offset, void* out, uint32_t size) {
  if (path.empty()) return false;
  int64_t file_size = 0;
  const OrvFileHandle f = open_read(path, &file_size);
  if (f == kOrvInvalidFile) return false;
  // The range must lie inside the file: with a 100-byte file, offset 96 and size 4 passes, while
  // size 8 fails.
  const bool ok = file_size >= 0 && offset + size <= static_cast<uint64_t>(file_size) &&
                  platform::file_read_at(f, out, size, static_cast<int64_t>(offset));
  platform::file_close(f);
  return ok;
}

bool file_stat(const std::string& path, int64_t* size, int64_t* mtime) {
  if (path.empty()) return false;
  int64_t file_size = 0;
  const OrvFileHandle f = open_read(path, &file_size);
  if (f == kOrvInvalidFile) return false;
  // size is filled even when the time lookup then fails and false is returned.
  if (size) *size = file_size;
  bool ok = true;
  if (mtime) ok = platform::file_get_mtime(f, mtime);
  platform::file_close(f);
  return ok;
}

}  // namespace save
