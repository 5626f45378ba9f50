/*
 * Loads and saves whole files by Shift-JIS name through the library's exports in `orv`, and reads
 * and writes the returned handles with the platform calls. A save writes a temporary file named
 * after this process, flushes and closes it, and then replaces the target with it; a later run
 * deletes such temporaries when their process id is not its own. A damaged or unreadable file is
 * kept aside under the first free ".bad" name, and the returned words name that path as the player
 * sees it. Folder searches collect their entries through a callback that appends to the vector
 * passed as context.
 */
#include "engine/game_files.h"

#include "engine/orv_api.h"
#include "platform/file_handle.h"
#include "platform/sjis.h"
#include "platform/system_query.h"

namespace engine {

bool game_file_load(std::string_view sjis_path, std::vector<uint8_t>* out, size_t max_size,
                    int64_t* found_size) {
  out->clear();
  // Set before any early return, so every failing path reports -1 unless a file was actually
  // opened.
  if (found_size) *found_size = -1;
  if (sjis_path.empty()) return false;
  int64_t size = 0;
  const OrvFileHandle f = orv.OrvFileOpen(std::string(sjis_path).c_str(), platform::kGenericRead,
                                          platform::kFileShareRead, platform::kOpenExisting,
                                          platform::kFileFlagSequentialScan, &size);
  if (f == kOrvInvalidFile) return false;
  if (found_size) *found_size = size;
  // The cap below 2^32 matches file_read's uint32_t count: a 5 GiB file fails even when max_size
  // allows it.
  bool ok = size >= 0 && static_cast<uint64_t>(size) <= max_size && size < (int64_t{1} << 32);
  if (ok && size > 0) {
    out->resize(static_cast<size_t>(size));
    uint32_t done = 0;
    // A short read counts as failure, not as a truncated load.
    ok = platform::file_read(f, out->data(), static_cast<uint32_t>(size), &done) && done == size;
  }
  platform::file_close(f);
  if (!ok) out->clear();
  return ok;
}

bool game_file_save(std::string_view sjis_path, const void* data, size_t size) {
  if (sjis_path.empty() || size >= (size_t{1} << 32)) return false;
  const std::string path(sjis_path);
  // For example, "save.dat" in process 1234 becomes "save.dat.tmp1234", so two processes never
  // share a temporary.
  const std::string tmp = path + ".tmp" + std::to_string(platform::process_id());
  const OrvFileHandle f =
      orv.OrvFileOpen(tmp.c_str(), platform::kGenericWrite, 0, platform::kCreateAlways, 0, nullptr);
  if (f == kOrvInvalidFile) return false;
  uint32_t written = 0;
  bool ok = size == 0 || platform::file_write(f, data, static_cast<uint32_t>(size), &written);
  ok = ok && platform::file_flush(f);
  // The close runs even after a failed write or flush, so the handle is always released, and its
  // own result still joins ok.
  ok = platform::file_close(f) && ok;
  if (ok && orv.OrvFileReplace(tmp.c_str(), path.c_str())) return true;
  // Any failure removes the temporary, so it does not linger beside the target.
  orv.OrvFileDelete(tmp.c_str());
  return false;
}

std::vector<FoundFile> game_files_find(std::string_view sjis_pattern) {
  std::vector<FoundFile> found;
  orv.OrvFileFind(
      std::string(sjis_pattern).c_str(),
      [](const char* name, int32_t is_folder, void* context) {
        static_cast<std::vector<FoundFile>*>(context)->push_back(FoundFile{name, is_folder != 0});
      },
      &found);
  return found;
}

int game_files_remove_stale_temporaries(std::string_view sjis_folder) {
  const std::string folder(sjis_folder);
  const std::string own = std::to_string(platform::process_id());
  int removed = 0;
  for (const FoundFile& e : game_files_find(folder + "\\*")) {
    if (e.is_folder) continue;
    const size_t mark = e.name.rfind(".tmp");
    // A mark at 0 means an empty <name>, and such files are left alone.
    if (mark == std::string::npos || mark == 0) continue;
    const std::string digits = e.name.substr(mark + 4);
    // Skipping this process's own id spares a save in progress. For example, "a.dat.tmp77" is
    // deleted unless this process is 77.
    if (digits.empty() || digits.size() > 10 || digits == own ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    if (orv.OrvFileDelete((folder + "\\" + e.name).c_str())) ++removed;
  }
  return removed;
}

std::string game_file_free_name(std::string_view sjis_base) {
  const std::string base(sjis_base);
  for (int n = 0; n < 10000; ++n) {
    // With base "x.bad" the tries are "x.bad", "x.bad.1", "x.bad.2", and so on.
    const std::string name = n == 0 ? base : base + "." + std::to_string(n);
    if (!orv.OrvFileExists(name.c_str()) && !orv.OrvFileFolderExists(name.c_str())) return name;
  }
  return {};
}

namespace {

// What an error line says about a file kept aside as `kept` (empty: it could not be).
std::string kept_aside_words(const std::string& kept) {
  if (kept.empty()) return "the original could not be kept aside";
  return "the original is kept as " + game_file_shown_path(kept);
}

}  // namespace

std::string game_file_keep_aside(std::string_view sjis_path, const std::vector<uint8_t>& bytes) {
  std::string bad = game_file_free_name(std::string(sjis_path) + ".bad");
  // When the save fails, clearing the name makes the words say the original could not be kept
  // aside.
  if (!bad.empty() && !game_file_save(bad, bytes.data(), bytes.size())) bad.clear();
  return kept_aside_words(bad);
}

std::string game_file_move_aside(std::string_view sjis_path) {
  const std::string path(sjis_path);
  std::string bad = game_file_free_name(path + ".bad");
  if (!bad.empty() && !orv.OrvFileMove(path.c_str(), bad.c_str())) bad.clear();
  return kept_aside_words(bad);
}

int32_t path_kind(const char* path) {
  if (!path || !*path) return 0;
  const std::vector<FoundFile> found = game_files_find(path);
  if (found.empty()) return 0;
  // Only the first entry found decides the kind.
  return found.front().is_folder ? 2 : 1;
}

std::string game_file_native_path(std::string_view sjis_path) {
  // A Shift-JIS character becomes at most three UTF-8 bytes.
  std::vector<char> out(sjis_path.size() * 3 + 2);
  if (!orv.OrvFileNativePath(out.data(), static_cast<uint32_t>(out.size()),
                             std::string(sjis_path).c_str())) {
    return {};
  }
  return out.data();
}

std::string game_file_shown_path(std::string_view sjis_path) {
  const std::string native = game_file_native_path(sjis_path);
  // When there is no native path, the name as given is shown.
  return native.empty() ? std::string(sjis_path) : platform::utf8_to_sjis_path(native);
}

int read_data_file(const char* name, std::string* data) {
  data->clear();
  // An unbound export is treated like a missing file.
  if (!orv.OrvFileCreate) return 1;
  FileRange range{};
  const OrvFileHandle file = orv.OrvFileCreate(name, &range);
  if (file == kOrvInvalidFile) return 1;
  data->resize(range.size);
  uint32_t done = 0;
  const bool ok = range.size == 0 || (platform::file_read(file, data->data(), range.size, &done) &&
                                      done == range.size);
  platform::file_close(file);
  if (!ok) {
    // Only the bytes actually read are kept.
    data->resize(done);
    return 3;
  }
  return 0;
}

}  // namespace engine
