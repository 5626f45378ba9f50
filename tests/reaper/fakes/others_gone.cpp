// Preloaded into the tests' reaper: the stat of every process other than the reaper's own
// children reads as that of a process already reaped (the read fails with ESRCH), as it does on
// a busy machine for one that ends and is reaped between the open of its stat and the read.
#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "e2e/fakes/next_definition.h"

namespace {

bool is_a_process_stat(int fd) {
  char path[64];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  if (std::strncmp(path, "/proc/", 6) != 0) return false;
  char* end = nullptr;
  std::strtol(path + 6, &end, 10);
  return end != path + 6 && std::strcmp(end, "/stat") == 0;
}

// The parent pid in a stat's first bytes: "pid (name) state ppid ...".
long parent_in(const char* bytes, size_t size) {
  const std::string stat(bytes, size);
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 4 >= stat.size()) return -1;
  return std::strtol(stat.c_str() + name_end + 4, nullptr, 10);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ssize_t read(int fd, void* buf, size_t count) {
  static const auto real = fakes::next_definition<ssize_t (*)(int, void*, size_t)>("read");
  const ssize_t n = real(fd, buf, count);
  if (n <= 0 || !is_a_process_stat(fd)) return n;
  if (parent_in(static_cast<const char*>(buf), static_cast<size_t>(n)) == getpid()) return n;
  errno = ESRCH;
  return -1;
}
