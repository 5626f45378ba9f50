#include "support/x_leftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {
namespace {

// Far above any process id, far below the overflow of a long.
constexpr long kMostPid = 1L << 30;

// The path `prefix` n `suffix` into `path`; false when it does not fit.
bool display_path(char* path, size_t size, const char* prefix, long n, const char* suffix) {
  if (std::strlen(prefix) >= size) return false;
  std::strcpy(path, prefix);
  if (!append_decimal(path, size, n) || std::strlen(path) + std::strlen(suffix) >= size) {
    return false;
  }
  std::strcat(path, suffix);
  return true;
}

void mark_of(const char* path, dev_t* device, ino_t* inode, long long* changed_ns) {
  struct stat st {};
  if (stat(path, &st) != 0) {
    *device = 0, *inode = 0, *changed_ns = 0;
    return;
  }
  *device = st.st_dev, *inode = st.st_ino;
  *changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
}

// The number in the text of the file, blank-padded as a lock holds it; 0 when there is none, or
// when it is too long to be a process id. Anyone may make a lock in /tmp, and of any kind: one
// that is no regular file names no server and is not opened at all (a FIFO's open would wait
// for a writer for good); the path is opened without waiting and checked again, since it may
// have been replaced meanwhile.
long number_in(const char* path) {
  struct stat named {};
  if (lstat(path, &named) != 0 || !S_ISREG(named.st_mode)) return 0;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    close(fd);
    return 0;
  }
  char text[32];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  long number = 0;
  for (ssize_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    if (number > kMostPid / 10) return 0;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

}  // namespace

bool append_decimal(char* text, size_t size, long n) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  size_t at = std::strlen(text);
  if (at + static_cast<size_t>(count) + 1 > size) return false;
  while (count > 0) text[at++] = digits[--count];
  text[at] = '\0';
  return true;
}

bool x_server_files(long display, long pid, XServerFiles* files) {
  *files = XServerFiles{};
  files->pid = pid;
  if (!display_path(files->lock, sizeof files->lock, "/tmp/.X", display, "-lock") ||
      !display_path(files->socket, sizeof files->socket, "/tmp/.X11-unix/X", display, "")) {
    return false;
  }
  mark_of(files->socket, &files->device, &files->inode, &files->changed_ns);
  return true;
}

void x_server_files_remove(const XServerFiles& files) {
  dev_t device = 0;
  ino_t inode = 0;
  long long changed_ns = 0;
  mark_of(files.socket, &device, &inode, &changed_ns);
  if (files.inode != 0 && device == files.device && inode == files.inode &&
      changed_ns == files.changed_ns) {
    unlink(files.socket);
  }
  if (files.lock[0] != '\0' && number_in(files.lock) == files.pid) unlink(files.lock);
}

long x_lock_pid(long display) {
  char lock[48];
  return display_path(lock, sizeof lock, "/tmp/.X", display, "-lock") ? number_in(lock) : 0;
}

}  // namespace testsupport
