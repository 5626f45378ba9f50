#include "support/placed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "support/process_group.h"

namespace testsupport {
namespace {

void mark_from(const struct stat& st, PlacedFile::Mark* mark) {
  mark->device = st.st_dev;
  mark->inode = st.st_ino;
  mark->changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  mark->mode = st.st_mode;
}

// Which file is at the path, the path itself (a link is the link, not what it names); false
// when there is none. Safe in a signal handler.
bool mark_of(const char* path, PlacedFile::Mark* mark) {
  struct stat st {};
  if (lstat(path, &st) != 0) return false;
  mark_from(st, mark);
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

// Makes the file only where nothing is, and marks it as it is once made.
bool make(const char* path, PlacedFile::Kind kind, const std::string& text,
          PlacedFile::Mark* mark) {
  switch (kind) {
    case PlacedFile::Kind::kRegular: {
      const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return false;
      const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      struct stat st {};
      const bool marked = fstat(fd, &st) == 0;
      close(fd);
      if (!written || !marked) {
        unlink(path);  // made just now, with O_EXCL: this test's own
        return false;
      }
      mark_from(st, mark);
      return true;
    }
    case PlacedFile::Kind::kFifo:
      if (mkfifo(path, 0666) != 0) return false;
      break;
    case PlacedFile::Kind::kLink:
      if (symlink(text.c_str(), path) != 0) return false;
      break;
    case PlacedFile::Kind::kFolder:
      if (mkdir(path, 0700) != 0) return false;
      break;
  }
  return mark_of(path, mark);
}

}  // namespace

PlacedFile::PlacedFile(const std::string& path, Kind kind, const std::string& text) {
  if (path.size() >= sizeof mark_.path) return;
  std::memcpy(mark_.path, path.c_str(), path.size() + 1);
  if (make(mark_.path, kind, text, &mark_)) guard_ = fork_guard(remove_marked, &mark_);
}

PlacedFile::~PlacedFile() {
  end_guard(guard_);
  remove_marked(&mark_);
}

int free_display(int from) {
  auto taken = [](const std::string& path) {
    std::error_code e;
    return std::filesystem::symlink_status(path, e).type() != std::filesystem::file_type::not_found;
  };
  while (taken(display_lock(from)) || taken("/tmp/.X11-unix/X" + std::to_string(from))) ++from;
  return from;
}

std::string display_lock(int display) {
  return "/tmp/.X" + std::to_string(display) + "-lock";
}

int place_at_a_free_display(int from, const std::function<bool(const std::string& lock)>& place) {
  for (int tries = 0; tries < 100; ++tries, ++from) {
    from = free_display(from);
    if (place(display_lock(from))) return from;
  }
  return -1;
}

std::unique_ptr<PlacedFile> place_display_lock(int from, PlacedFile::Kind kind,
                                               const std::string& text, int* display) {
  std::unique_ptr<PlacedFile> placed;
  const int placed_at = place_at_a_free_display(from, [&](const std::string& lock) {
    placed = std::make_unique<PlacedFile>(lock, kind, text);
    return placed->made();
  });
  if (placed_at < 0) return nullptr;
  if (display) *display = placed_at;
  return placed;
}

}  // namespace testsupport
