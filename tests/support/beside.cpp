#include "support/beside.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "support/process_group.h"

namespace testsupport {

// What a guard is to do, made before its fork.
struct Duty {
  bool (*at_start)(void*) = nullptr;
  void (*at_end)(const void*) = nullptr;
  void* what = nullptr;
  unsigned size = 0;  // of `what`, where the test program tells the guard a new one
  int settle_ms = 0;
};

namespace {

// What the test program says to a guard; its end of the socket going says "finish" too. A "tell"
// is followed by the size and the bytes of the guard's new `what`.
constexpr char kFinish = 'F', kDismiss = 'D', kTell = 'T';

// The guard's life: `at_start`, then a wait for the word, the test program's end or an ending
// signal, then `at_end` unless dismissed.
[[noreturn]] void guard(const Duty& duty, int link) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  const int signals = signalfd(-1, &ending, SFD_CLOEXEC);
  if (duty.at_start) {
    const char made = duty.at_start(duty.what) ? 1 : 0;
    send_all(link, &made, 1);
    if (!made) _exit(0);
  }
  bool finished = false;
  for (;;) {
    pollfd p[2] = {{link, POLLIN, 0}, {signals, POLLIN, 0}};
    if (poll(p, signals >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[1].revents != 0) break;
    char word = 0;
    const ssize_t n = read(link, &word, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 1 && word == kDismiss) _exit(0);
    if (n == 1 && word == kTell) {
      unsigned size = 0;
      if (!read_all(link, &size, sizeof size) || size > duty.size ||
          !read_all(link, duty.what, size)) {
        break;
      }
      continue;
    }
    finished = n == 1 && word == kFinish;
    if (n <= 0 || finished) break;
  }
  if (!finished) sleep_ms(duty.settle_ms);
  duty.at_end(duty.what);
  _exit(0);
}

}  // namespace

void close_all_but(int* kept, int count) {
  for (int i = 1; i < count; ++i) {
    for (int j = i; j > 0 && kept[j - 1] > kept[j]; --j) {
      const int t = kept[j];
      kept[j] = kept[j - 1];
      kept[j - 1] = t;
    }
  }
  unsigned from = 0;
  for (int i = 0; i < count; ++i) {
    if (kept[i] < 0) continue;
    const unsigned fd = static_cast<unsigned>(kept[i]);
    if (fd > from) close_range(from, fd - 1, 0);
    from = fd + 1;
  }
  close_range(from, ~0U, 0);
}

bool send_all(int link, const void* bytes, unsigned long size) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = send(link, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<unsigned long>(n);
  }
  return true;
}

bool read_all(int link, void* bytes, unsigned long size) {
  char* at = static_cast<char*>(bytes);
  while (size > 0) {
    const ssize_t n = read(link, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<unsigned long>(n);
  }
  return true;
}

void wait_for_the_end_of(int link) {
  char said[64];
  for (;;) {
    const ssize_t n = read(link, said, sizeof said);
    if (n == 0 || (n < 0 && errno != EINTR)) return;
  }
}

Beside fork_beside(const int* kept, int count) {
  Beside beside;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return beside;
  // No handler of the test program's runs in the copies before they have put their signals as
  // they need them.
  sigset_t all, before;
  sigfillset(&all);
  const bool held = pthread_sigmask(SIG_BLOCK, &all, &before) == 0;
  const pid_t middle = fork();
  if (middle == 0) {
    // The middle process only forks the one beside, and ends: the test program reaps it, and
    // the system's reaper becomes the parent of the one beside.
    const pid_t middle_pid = getpid();
    const pid_t forked = fork();
    if (forked != 0) _exit(forked > 0 ? 0 : 1);
    // Nothing is done until the middle process has ended and this one is no longer below the
    // test program: a kill of the test program with everything below it meanwhile ends this
    // one too, before it has made anything that would outlive it.
    while (getppid() == middle_pid) {
      timespec pause{0, 100 * 1000};
      nanosleep(&pause, nullptr);
    }
    setpgid(0, 0);
    constexpr int kMostKept = 8;
    int open_ones[kMostKept + 1] = {pair[1]};
    int n = 1;
    for (int i = 0; i < count && n <= kMostKept; ++i) open_ones[n++] = kept[i];
    close_all_but(open_ones, n);
    put_ignored_signals_back();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const pid_t self = getpid();
    send_all(pair[1], &self, sizeof self);
    beside.pid = 0;
    beside.link = pair[1];
    return beside;
  }
  if (held) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(pair[1]);
  if (middle > 0) {
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_t pid = -1;
  if (middle < 0 || !read_all(pair[0], &pid, sizeof pid) || pid <= 0) {
    close(pair[0]);
    return beside;
  }
  beside.pid = pid;
  beside.link = pair[0];
  return beside;
}

Guard::Guard(void (*at_end)(const void* what), const void* what)
    : Guard(nullptr, at_end, const_cast<void*>(what)) {}

Guard::Guard(bool (*at_start)(void* what), void (*at_end)(const void* what), void* what,
             int settle_ms)
    : Guard(Duty{at_start, at_end, what, 0, settle_ms}) {}

Guard::Guard(void (*at_end)(const void* what), void* what, unsigned size)
    : Guard(Duty{nullptr, at_end, what, size, 0}) {}

Guard::Guard(const Duty& duty) : owner_(getpid()) {
  const Beside beside = fork_beside();
  if (beside.pid == 0) guard(duty, beside.link);
  if (beside.pid < 0) return;
  char made = 1;
  if (duty.at_start && (!read_all(beside.link, &made, 1) || !made)) {
    wait_for_the_end_of(beside.link);
    close(beside.link);
    return;
  }
  pid_ = beside.pid;
  link_ = beside.link;
}

Guard::~Guard() {
  finish();
}

void Guard::finish() {
  end(kFinish);
}

void Guard::dismiss() {
  end(kDismiss);
}

void Guard::tell(const void* what, unsigned size) {
  if (link_ >= 0 && getpid() == owner_ && send_all(link_, &kTell, 1) &&
      send_all(link_, &size, sizeof size)) {
    send_all(link_, what, size);
  }
}

void Guard::end(char how) {
  if (link_ < 0) return;
  // A forked copy of the test program (a stand-in's, a death test's) leaves the guard to the
  // test program: closing its copy of the end says nothing.
  if (getpid() == owner_ && send_all(link_, &how, 1)) wait_for_the_end_of(link_);
  close(link_);
  link_ = -1;
  pid_ = -1;
}

}  // namespace testsupport
