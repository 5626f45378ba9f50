// Preloaded into a test program by the test of files a test places where X servers look: every
// change time that a stat call returns is cut to a whole tick of COARSE_CHANGE_TIME_NS
// nanoseconds, as on a file system whose clock moves only with the timer tick (Linux before
// 6.13: 4 ms at HZ=250, 10 ms at HZ=100) or in whole seconds. A file made where another was
// removed, within the same tick, then has that one's change time too.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "next_definition.h"

namespace {

long long tick_ns() {
  static const long long tick = [] {
    const char* text = std::getenv("COARSE_CHANGE_TIME_NS");
    return text ? std::atoll(text) : 0;
  }();
  return tick;
}

// Cuts a time of seconds and nanoseconds to the tick.
template <typename Seconds, typename Nanoseconds>
void cut(Seconds* seconds, Nanoseconds* nanoseconds) {
  const long long tick = tick_ns();
  if (tick <= 0) return;
  const long long ns = (*seconds * 1000000000LL + *nanoseconds) / tick * tick;
  *seconds = static_cast<Seconds>(ns / 1000000000LL);
  *nanoseconds = static_cast<Nanoseconds>(ns % 1000000000LL);
}

template <typename Stat>
int coarse(int result, Stat* st) {
  if (result == 0) cut(&st->st_ctim.tv_sec, &st->st_ctim.tv_nsec);
  return result;
}

}  // namespace

// Each stat call of the C library stands in front of its definition there.
#define COARSE_STAT(name, parameters, arguments)                                   \
  extern "C" __attribute__((visibility("default"))) int name parameters noexcept { \
    using Real = int(*) parameters;                                                \
    static const Real real = fakes::next_definition<Real>(#name);                  \
    return real ? coarse(real arguments, st) : -1;                                 \
  }

COARSE_STAT(stat, (const char* path, struct stat* st), (path, st))
COARSE_STAT(lstat, (const char* path, struct stat* st), (path, st))
COARSE_STAT(fstat, (int fd, struct stat* st), (fd, st))
COARSE_STAT(fstatat, (int dir, const char* path, struct stat* st, int flags),
            (dir, path, st, flags))
COARSE_STAT(stat64, (const char* path, struct stat64* st), (path, st))
COARSE_STAT(lstat64, (const char* path, struct stat64* st), (path, st))
COARSE_STAT(fstat64, (int fd, struct stat64* st), (fd, st))
COARSE_STAT(fstatat64, (int dir, const char* path, struct stat64* st, int flags),
            (dir, path, st, flags))

extern "C" __attribute__((visibility("default"))) int statx(int dir, const char* path, int flags,
                                                            unsigned int mask,
                                                            struct statx* st) noexcept {
  using Real = int (*)(int, const char*, int, unsigned int, struct statx*);
  static const Real real = fakes::next_definition<Real>("statx");
  if (!real) return -1;
  const int result = real(dir, path, flags, mask, st);
  if (result == 0) cut(&st->stx_ctime.tv_sec, &st->stx_ctime.tv_nsec);
  return result;
}
