// The file exports that name exactly one file; see file_by_name.h.
#include "Orv/core/files/file_by_name.h"

#include <cstring>
#include <string>

#include "orv/orv.h"
#include "platform/file.h"

extern "C" {

OrvFileHandle OrvFileOpen(const char* name, uint32_t access, uint32_t share, uint32_t disposition,
                          uint32_t flags, int64_t* size) {
  // A null name gives kOrvInvalidFile without touching the platform layer; size is then left as
  // the caller had it.
  if (!name) return kOrvInvalidFile;
  int64_t found = 0;
  const platform::FileHandle file =
      platform::file_open(name, access, share, disposition, flags, &found);
  // size is optional; a failed open reports 0 so the caller never keeps a size from an earlier
  // call.
  if (size) *size = file == platform::kInvalidFile ? 0 : found;
  return file;
}

OrvBool OrvFileExists(const char* name) {
  // Each check below answers 0 for a null name before asking the platform layer.
  return name && platform::file_exists(name) ? 1 : 0;
}

OrvBool OrvFileFolderExists(const char* name) {
  return name && platform::folder_exists(name) ? 1 : 0;
}

OrvBool OrvFileMakeFolder(const char* name) {
  return name && platform::make_folder(name) ? 1 : 0;
}

OrvBool OrvFileDelete(const char* name) {
  return name && platform::delete_file(name) ? 1 : 0;
}

OrvBool OrvFileMove(const char* from, const char* to) {
  return from && to && platform::move_file_noreplace(from, to) ? 1 : 0;
}

OrvBool OrvFileReplace(const char* temporary, const char* name) {
  return temporary && name && platform::replace_file(temporary, name) ? 1 : 0;
}

int32_t OrvFileExchange(const char* a, const char* b) {
  if (!a || !b) return 0;
  return static_cast<int32_t>(platform::exchange_files(a, b));
}

OrvBool OrvFileNativePath(char* out, uint32_t size, const char* name) {
  if (!out || size == 0) return 0;
  // Emptied first, so every failing path below leaves out as an empty string.
  out[0] = '\0';
  const std::string path = name ? platform::native_path(name) : std::string();
  // Needs room for the terminating zero: with size 10 a 9-byte path fits, a 10-byte one is
  // refused. An empty result (null name) also gives 0.
  if (path.empty() || path.size() >= size) return 0;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 1;
}

int32_t OrvFileFind(const char* pattern, OrvFileFindProc proc, void* context) {
  if (!pattern) return 0;
  int32_t count = 0;
  for (const platform::DirEntry& e : platform::find_files(pattern)) {
    // proc may be null; entries are still counted, so a call can just count matches.
    if (proc) proc(e.name.c_str(), e.is_folder ? 1 : 0, context);
    ++count;
  }
  return count;
}

}  // extern "C"
