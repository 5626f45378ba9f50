#include "support/placed_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "support/process_group.h"

namespace testsupport {
namespace {

// Which file is at the path, the path itself (a link is the link, not what it names); false
// when there is none. Safe in a signal handler.
bool mark_of(const char* path, PlacedFile::Mark* mark) {
  struct stat st {};
  if (lstat(path, &st) != 0) return false;
  mark->device = st.st_dev;
  mark->inode = st.st_ino;
  mark->changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  mark->mode = st.st_mode;
  return true;
}

// Removes the file while it is the one marked. Safe in a signal handler.
void remove_marked(const void* marked) {
  const auto* mark = static_cast<const PlacedFile::Mark*>(marked);
  PlacedFile::Mark now;
  if (mark->inode == 0 || !mark_of(mark->path, &now) || now.device != mark->device ||
      now.inode != mark->inode || now.changed_ns != mark->changed_ns) {
    return;
  }
  if (S_ISDIR(now.mode)) {
    rmdir(mark->path);
  } else {
    unlink(mark->path);
  }
}

}  // namespace

PlacedFile::PlacedFile(const std::string& path) {
  if (path.size() >= sizeof mark_.path) return;
  std::memcpy(mark_.path, path.c_str(), path.size() + 1);
  if (!mark_of(mark_.path, &mark_)) return;
  guard_ = fork_guard(remove_marked, &mark_);
}

PlacedFile::~PlacedFile() {
  end_guard(guard_);
  remove_marked(&mark_);
}

}  // namespace testsupport
