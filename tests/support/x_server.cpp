#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/beside.h"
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
// How long the end of an XServer waits for its keeper, which has ended its server within its
// grace unless it is held back, before it ends the keeper's group itself.
constexpr int kKeeperEndMs = 30000;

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
// what it leaves of its display, while it is still the server's. A server that has not said its
// display yet (it was still starting, which on a busy machine takes seconds) is known by the
// sockets it listens on: they are noted before it is asked to end, since one that ends by
// itself meanwhile may leave them, and again before it is killed, since one that takes the
// SIGTERM only once it has started may have made them since.
void end_server(pid_t server, int signals, const Started* started) {
  constexpr int kMostFound = 4;
  XServerFiles found[2 * kMostFound];
  int count = started ? 0 : x_server_listening(server, found, kMostFound);
  int held[2 * kMostFound];
  for (int i = 0; i < count; ++i) held[i] = x_server_socket_hold(found[i]);
  kill(server, SIGTERM);
  const long long deadline = now_ms() + kServerGraceMs;
  bool ended = server_ended(server);
  for (long long left = deadline - now_ms(); !ended && left > 0; left = deadline - now_ms()) {
    pollfd p{signals, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) > 0) end_asked(signals);
    ended = server_ended(server);
  }
  if (!ended) {
    const int more = started ? 0 : x_server_listening(server, found + count, kMostFound);
    for (int i = count; i < count + more; ++i) held[i] = x_server_socket_hold(found[i]);
    count += more;
    kill(server, SIGKILL);
    while (waitpid(server, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (started) x_server_files_remove(started->files);
  for (int i = 0; i < count; ++i) x_server_files_remove(found[i], held[i]);
}

// The keeper of an X server: a process beside the test program (beside.h) that leads the
// server's group. It starts the server, passes the display number on to the test program over
// `link`, and stays until the server ends, by whatever cause, to remove what a killed server
// leaves. The test program's end (even a kill of it and everything below it, as ctest's
// time-out does, which the keeper reads as the end of `link`) or an ending signal (the group's
// end) ends the server first. It runs in a forked copy of a threaded program, so only what is
// safe in a signal handler: `argv` was made before the fork.
[[noreturn]] void keep(const char* program, char* const* argv, const int number[2], int link) {
  // The ending signals and the news of the server's end come through one descriptor.
  sigset_t watched;
  sigemptyset(&watched);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&watched, s);
  sigprocmask(SIG_BLOCK, &watched, nullptr);
  const int signals = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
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
    execv(program, argv);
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
    pollfd p[3] = {{signals, POLLIN, 0}, {link, POLLIN, 0}, {number_fd, POLLIN, 0}};
    if (poll(p, 3, -1) < 0 && errno != EINTR) _exit(1);
    if (p[2].revents != 0) {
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
          told = send_all(link, &started, sizeof started);
        }
        close(number_fd);
        number_fd = -1;
      } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        close(number_fd);  // the server ended before it took clients; its end comes below
        number_fd = -1;
      }
    }
    // The test program says nothing: the end of its side is the word to end.
    bool end = p[0].revents != 0 && end_asked(signals);
    if (p[1].revents != 0) {
      char word = 0;
      const ssize_t n = read(link, &word, 1);
      end |= n == 0 || (n < 0 && errno != EINTR);
    }
    if (end) {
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

XServer::XServer(const std::string& screen, bool tcp, bool shared_memory, const char* program) {
  if (!program) program = kXvfb;
  if (access(program, X_OK) != 0) return;
  int number[2];
  if (pipe2(number, O_CLOEXEC) != 0) return;
  const std::string fd = std::to_string(number[1]);
  // Where the server keeps its shared memory, the list ends before "-extension MIT-SHM".
  const char* argv[] = {program,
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
  // group does not reach the server, which would take it as a reset and run on. The keeper is
  // beside the test program, so that a test program killed with everything below it ends its
  // servers all the same.
  const Beside keeper = fork_beside(number, 2);
  if (keeper.pid == 0) keep(program, const_cast<char* const*>(argv), number, keeper.link);
  close(number[0]);
  close(number[1]);
  if (keeper.pid < 0) return;
  keeper_ = keeper.pid;
  link_ = keeper.link;
  watch_group(keeper_);
  Started started;
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&started);
  for (const long long deadline = now_ms() + kStartMs; got < sizeof started;) {
    const long long left = deadline - now_ms();
    pollfd p{link_, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = read(link_, bytes + got, sizeof started - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != sizeof started) return;
  pid_ = started.server;
  files_ = started.files;
  note_x_server(keeper_, files_);
  display_ = ":" + std::to_string(started.display);
}

XServer::~XServer() {
  if (keeper_ <= 0) return;
  // Forgotten first: a signal that ends the test program meanwhile leaves the server to its
  // keeper, which ends it at the test program's end as well.
  forget_group(keeper_);
  // Asked first, so that the server removes its socket itself; one that does not end within
  // the grace (a busy machine) is killed, and what it left goes with it. The keeper's end closes
  // its side.
  shutdown(link_, SHUT_WR);
  pollfd p{link_, POLLIN, 0};
  bool keeper_ended = false;
  for (const long long deadline = now_ms() + kKeeperEndMs; !keeper_ended;) {
    const long long left = deadline - now_ms();
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char said[sizeof(Started)];
    const ssize_t n = read(link_, said, sizeof said);
    keeper_ended = n == 0 || (n < 0 && errno != EINTR);
  }
  // A keeper held back (stopped) is ended with its group.
  if (!keeper_ended) end_groups(&keeper_, 1);
  close(link_);
  // A server that was killed (by the test, as a crashed display is, or above) could not remove
  // its display's socket; it goes now, while it is still its own.
  if (!display_.empty()) x_server_files_remove(files_);
}

}  // namespace testsupport
