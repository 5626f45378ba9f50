// Preloaded into a tool by the tests of its file writing: faults of the file system at chosen
// calls, the same in every run, where a real one comes at a moment no test can choose.
//
//   FILE_FAULTS_HOLD=CALL:N          the N-th call of CALL (fsync, or rename for every kind of
//                                    rename) writes "held at CALL N" on stderr, then waits for a
//                                    signal; when the tool lives on after it, the call goes on.
//   FILE_FAULTS_REFUSE_RENAME_TO=F   a rename onto a file named F (the last part of its path)
//                                    fails with EPERM, as the kernel refuses to replace another
//                                    user's file in a sticky folder.
//   FILE_FAULTS_NO_RENAME_FLAGS=1    renameat2 with flags fails with EINVAL, as on a file system
//                                    that can neither swap two files nor refuse to replace one.
//   FILE_FAULTS_NO_LINKS=1           link fails with EPERM, as on a file system that gives no file
//                                    a second name.
//   FILE_FAULTS_LATE_FILE=F          the first stat of a file named F fails with ENOENT, as when
//                                    another program renames F in just after.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e2e/fakes/next_definition.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds the call when it is the one FILE_FAULTS_HOLD names.
void maybe_hold(const char* call) {
  static int calls[2];  // fsync, rename
  int* count = &calls[std::strcmp(call, "fsync") == 0 ? 0 : 1];
  ++*count;
  const char* hold = std::getenv("FILE_FAULTS_HOLD");
  if (!hold) return;
  const char* colon = std::strchr(hold, ':');
  if (!colon || std::strncmp(hold, call, static_cast<size_t>(colon - hold)) != 0 ||
      std::strlen(call) != static_cast<size_t>(colon - hold) || std::atoi(colon + 1) != *count) {
    return;
  }
  // The ending signals are held from before the line until the wait, so that one sent as soon
  // as the line is read cannot come before the wait and be missed.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int s : kEndingSignals) sigaddset(&ending, s);
  sigprocmask(SIG_BLOCK, &ending, &before);
  char line[64];
  const int n = std::snprintf(line, sizeof line, "held at %s %d\n", call, *count);
  if (write(2, line, static_cast<size_t>(n)) < 0) {
  }
  sigset_t waiting = before;
  for (int s : kEndingSignals) sigdelset(&waiting, s);
  sigsuspend(&waiting);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Whether the last part of `path` is the name the variable `variable` holds.
bool named_by(const char* path, const char* variable) {
  const char* name = std::getenv(variable);
  if (!name) return false;
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash ? slash + 1 : path, name) == 0;
}

bool refused(const char* to) {
  return named_by(to, "FILE_FAULTS_REFUSE_RENAME_TO");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
  using Real = int (*)(int);
  static const Real real = fakes::next_definition<Real>("fsync");
  maybe_hold("fsync");
  return real ? real(fd) : -1;
}

extern "C" __attribute__((visibility("default"))) int rename(const char* from,
                                                             const char* to) noexcept {
  using Real = int (*)(const char*, const char*);
  static const Real real = fakes::next_definition<Real>("rename");
  maybe_hold("rename");
  if (refused(to)) {
    errno = EPERM;
    return -1;
  }
  return real ? real(from, to) : -1;
}

extern "C" __attribute__((visibility("default"))) int renameat(int from_dir, const char* from,
                                                               int to_dir,
                                                               const char* to) noexcept {
  using Real = int (*)(int, const char*, int, const char*);
  static const Real real = fakes::next_definition<Real>("renameat");
  maybe_hold("rename");
  if (refused(to)) {
    errno = EPERM;
    return -1;
  }
  return real ? real(from_dir, from, to_dir, to) : -1;
}

extern "C" __attribute__((visibility("default"))) int renameat2(int from_dir, const char* from,
                                                                int to_dir, const char* to,
                                                                unsigned int flags) noexcept {
  using Real = int (*)(int, const char*, int, const char*, unsigned int);
  static const Real real = fakes::next_definition<Real>("renameat2");
  maybe_hold("rename");
  if (flags != 0 && std::getenv("FILE_FAULTS_NO_RENAME_FLAGS")) {
    errno = EINVAL;
    return -1;
  }
  if (refused(to)) {
    errno = EPERM;
    return -1;
  }
  return real ? real(from_dir, from, to_dir, to, flags) : -1;
}

extern "C" __attribute__((visibility("default"))) int link(const char* from,
                                                           const char* to) noexcept {
  using Real = int (*)(const char*, const char*);
  static const Real real = fakes::next_definition<Real>("link");
  if (std::getenv("FILE_FAULTS_NO_LINKS")) {
    errno = EPERM;
    return -1;
  }
  return real ? real(from, to) : -1;
}

extern "C" __attribute__((visibility("default"))) int stat(const char* path,
                                                           struct stat* st) noexcept {
  using Real = int (*)(const char*, struct stat*);
  static const Real real = fakes::next_definition<Real>("stat");
  static bool missed = false;
  if (!missed && named_by(path, "FILE_FAULTS_LATE_FILE")) {
    missed = true;
    errno = ENOENT;
    return -1;
  }
  return real ? real(path, st) : -1;
}
