// Preloaded by the test of the game's message boxes: the game may not fork itself once it runs
// threads, and such a fork is refused with a line on stderr. The child of a fork of a threaded
// process may make only async-signal-safe calls until it execs; a box drawn in such a child
// (SDL's own box draws in one, through Xlib) waits forever when another thread held the
// allocator's lock at the fork. Other programs (the X server's starter, the zenity the game
// starts), and the game while it has one thread, fork as ever.
#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

#include "next_definition.h"

namespace {

bool in_the_game() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  const char* name = std::strrchr(path, '/');
  return name && std::strcmp(name + 1, "Velmora") == 0;
}

// More than one entry besides "." and ".." in the process's list of threads.
bool threaded() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count > 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) pid_t fork(void) {
  if (in_the_game() && threaded()) {
    static const char kLine[] = "no_fork: the game forked itself; refused\n";
    if (write(2, kLine, sizeof kLine - 1) < 0) {
      // The refusal stands all the same.
    }
    errno = EAGAIN;
    return -1;
  }
  using Real = pid_t (*)();
  static const Real real = fakes::next_definition<Real>("fork");
  if (!real) {
    errno = ENOSYS;
    return -1;
  }
  return real();
}
