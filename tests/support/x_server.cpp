#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/process_group.h"
#include "support/x_leftovers.h"

namespace testsupport {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
// Xvfb compiles its keyboard map as it starts, which on a loaded machine takes seconds.
constexpr int kStartMs = 30000;
// The keeper's grace for its server, within its group's: ended with the group, it has killed a
// server too slow to end and removed its socket before the group's kill comes.
constexpr int kServerGraceMs = kGroupGraceMs - 500;

// What the keeper tells the test program once its server takes clients.
struct Started {
  int server = 0;
  long display = 0;
  XServerFiles files;
};

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Whether the server has ended; it is reaped then.
bool server_ended(pid_t server) {
  int status = 0;
  pid_t reaped = 0;
  while ((reaped = waitpid(server, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  return reaped == server || (reaped < 0 && errno == ECHILD);
}

// Takes what came on the keeper's signal descriptor; true when a signal asked the keeper to end
// (anything but the news of a child's end).
bool end_asked(int signals) {
  bool asked = false;
  signalfd_siginfo info{};
  while (read(signals, &info, sizeof info) == sizeof info) asked |= info.ssi_signo != SIGCHLD;
  return asked;
}

// Ends the server as the group's end would (SIGTERM, then SIGKILL after the grace) and removes
// what a killed server leaves of its display, while it is still the server's.
void end_server(pid_t server, int signals, const Started* started) {
  kill(server, SIGTERM);
  const long long deadline = now_ms() + kServerGraceMs;
  bool ended = server_ended(server);
  for (long long left = deadline - now_ms(); !ended && left > 0; left = deadline - now_ms()) {
    pollfd p{signals, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) > 0) end_asked(signals);
    ended = server_ended(server);
  }
  // A server that has not said its display yet (it was still starting, which on a busy machine
  // takes seconds, and it takes the SIGTERM only once it has started) is found by its socket
  // while it runs.
  constexpr int kMostFound = 4;
  XServerFiles found[kMostFound];
  int count = 0;
  if (!ended && !started) count = x_server_listening(server, found, kMostFound);
  if (!ended) {
    kill(server, SIGKILL);
    while (waitpid(server, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (started) x_server_files_remove(started->files);
  for (int i = 0; i < count; ++i) x_server_files_remove(found[i]);
}

// Closes every descriptor but the `count` in `kept` (which it sorts).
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

// The leader of an X server's group: it starts Xvfb, passes the display number on to the test
// program through `report`, and stays until the server ends, by whatever cause, to remove what
// a killed server leaves; a SIGTERM (the test program's end, even one by SIGKILL, which the
// keeper takes as its parent's death; or the group's end) ends the server first. It runs in the
// child of a threaded program, so only what is safe in a signal handler: `argv` was made before
// the fork.
[[noreturn]] void keep(char* const* argv, const int number[2], int report) {
  // The ending signals and the news of the server's end come through one descriptor.
  sigset_t watched, held;
  sigemptyset(&watched);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&watched, s);
  held = watched;
  sigaddset(&held, SIGPIPE);  // a test program that stopped waiting has closed its end
  sigprocmask(SIG_BLOCK, &held, nullptr);
  const int signals = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
  // Nothing else of the test program's stays open here (a run's output, the test program's
  // own), which the keeper would hold open for as long as it lives.
  int kept[] = {number[0], number[1], report, signals};
  close_all_but(kept, sizeof kept / sizeof kept[0]);
  const pid_t keeper = getpid();
  const pid_t server = signals >= 0 ? fork() : -1;
  if (server == 0) {
    // Xvfb writes the display number it took to this descriptor once clients can connect (a
    // test program started without a standard input may have it there).
    const int devnull = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3 && devnull >= 0; ++fd) {
      if (fd != number[1]) dup2(devnull, fd);
    }
    fcntl(number[1], F_SETFD, 0);
    // A keeper killed outright ends its server all the same.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != keeper) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(kXvfb, argv);
    _exit(127);
  }
  close(number[1]);
  if (server < 0) _exit(1);
  Started started;
  started.server = server;
  bool told = false;
  int number_fd = number[0];
  long display = 0;
  bool digits = false;
  for (;;) {
    pollfd p[2] = {{signals, POLLIN, 0}, {number_fd, POLLIN, 0}};
    if (poll(p, 2, -1) < 0 && errno != EINTR) _exit(1);
    if (p[1].revents != 0) {
      char c = 0;
      const ssize_t n = read(number_fd, &c, 1);
      if (n == 1 && c >= '0' && c <= '9' && display < 100000) {
        display = display * 10 + (c - '0');
        digits = true;
      } else if (n == 1 && c == '\n' && digits) {
        // Xvfb -displayfd names its display here alone: it makes no lock.
        if (x_server_files(display, server, &started.files)) {
          started.files.lock[0] = '\0';
          started.display = display;
          told = write(report, &started, sizeof started) == sizeof started;
        }
        close(number_fd);
        number_fd = -1;
      } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        close(number_fd);  // the server ended before it took clients; its end comes below
        number_fd = -1;
      }
    }
    if (p[0].revents != 0 && end_asked(signals)) {
      end_server(server, signals, told ? &started : nullptr);
      _exit(0);
    }
    if (server_ended(server)) {
      if (told) x_server_files_remove(started.files);
      _exit(0);
    }
  }
}

}  // namespace

bool xvfb_available() {
  return access(kXvfb, X_OK) == 0;
}

XServer::XServer(const std::string& screen, bool tcp, bool shared_memory) {
  if (!xvfb_available()) return;
  int number[2], report[2];
  if (pipe2(number, O_CLOEXEC) != 0) return;
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(number[0]);
    close(number[1]);
    return;
  }
  const std::string fd = std::to_string(number[1]);
  // Where the server keeps its shared memory, the list ends before "-extension MIT-SHM".
  const char* argv[] = {kXvfb,
                        "-displayfd",
                        fd.c_str(),
                        "-screen",
                        "0",
                        screen.c_str(),
                        tcp ? "-listen" : "-nolisten",
                        "tcp",
                        shared_memory ? nullptr : "-extension",
                        "MIT-SHM",
                        nullptr};
  // The server's keeper leads a group of its own, watched as a run's is: a test program ended
  // by a signal sent to it alone ends its servers too, and a hang-up sent to the test program's
  // group does not reach the server, which would take it as a reset and run on.
  keeper_ = fork_watched_group();
  if (keeper_ == 0) {
    close(report[0]);
    keep(const_cast<char* const*>(argv), number, report[1]);
  }
  close(number[0]);
  close(number[1]);
  close(report[1]);
  Started started;
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&started);
  for (const long long deadline = now_ms() + kStartMs; keeper_ > 0 && got < sizeof started;) {
    const long long left = deadline - now_ms();
    pollfd p{report[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = read(report[0], bytes + got, sizeof started - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(report[0]);
  if (got != sizeof started) return;
  pid_ = started.server;
  files_ = started.files;
  note_x_server(keeper_, files_);
  display_ = ":" + std::to_string(started.display);
}

XServer::~XServer() {
  if (keeper_ <= 0) return;
  // Asked first, so that the server removes its socket itself; one that does not end within
  // the grace (a busy machine) is killed, and what it left goes with it.
  end_groups(&keeper_, 1);
  forget_group(keeper_);  // before the reaping, after which its number may pass to another
  waitpid(keeper_, nullptr, 0);
  // A server that was killed (by the test, as a crashed display is, or above) could not remove
  // its display's socket; it goes now, while it is still its own.
  if (!display_.empty()) x_server_files_remove(files_);
}

}  // namespace testsupport
