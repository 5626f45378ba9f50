// Runs a command as the reaper of everything it leaves: reap_orphans [-t SECONDS] COMMAND [ARGS...]
//
// The tests' processes beside a test program (tests/support/beside.h) are forked twice, so that
// their parent is the nearest reaper above them rather than the test program; where that is the
// machine's first process and it reaps nothing (some containers'), each one that ends stays as
// a zombie for good. Started from here, they are this process's children instead, reaped as they
// end. Once COMMAND has ended, whatever it left running has up to SECONDS (default 60) to end by
// itself, as the processes beside the test programs end what they guard; what runs on then is
// named on stderr and killed, and the exit status says so: 1 where COMMAND's would be 0.
// Otherwise the exit status is COMMAND's (128 + the signal that ended it). SIGINT, SIGTERM and
// SIGHUP sent to this process are passed on to COMMAND.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// A file of a process in /proc; empty where the process has gone, which it can do between the
// open and the read (the read then fails with ESRCH).
std::string read_process_file(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (n < 0) bytes.clear();
  return bytes;
}

// This process's children that still run (a zombie has ended), with their command lines.
std::vector<std::pair<pid_t, std::string>> running_children() {
  std::vector<std::pair<pid_t, std::string>> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  const pid_t self = getpid();
  while (const dirent* e = readdir(proc)) {
    const pid_t pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    const std::string stat = read_process_file(pid, "stat");
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 4 >= stat.size()) continue;
    const char state = stat[name_end + 2];
    if (std::atoi(stat.c_str() + name_end + 4) != self || state == 'Z' || state == 'X') continue;
    std::string cmdline = read_process_file(pid, "cmdline");
    for (char& c : cmdline) c = c == '\0' ? ' ' : c;
    children.push_back({pid, cmdline});
  }
  closedir(proc);
  return children;
}

}  // namespace

int main(int argc, char** argv) {
  int bound_s = 60;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-t") == 0) {
    bound_s = std::atoi(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: reap_orphans [-t SECONDS] COMMAND [ARGS...]\n");
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) std::perror("reap_orphans: PR_SET_CHILD_SUBREAPER");
  sigset_t watched, before;
  sigemptyset(&watched);
  for (int s : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&watched, s);
  sigprocmask(SIG_BLOCK, &watched, &before);
  const int signals = signalfd(-1, &watched, SFD_CLOEXEC);
  const pid_t command = fork();
  if (command == 0) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    execvp(argv[first], argv + first);
    std::fprintf(stderr, "reap_orphans: cannot run %s: %s\n", argv[first], std::strerror(errno));
    _exit(127);
  }
  if (command < 0 || signals < 0) {
    std::perror("reap_orphans");
    return 1;
  }
  int exit_code = -1;
  long long deadline = 0;
  for (;;) {
    // Everything that has ended, COMMAND among it.
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(-1, &status, WNOHANG)) > 0) {
      if (reaped != command) continue;
      exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      deadline = now_ms() + bound_s * 1000LL;
    }
    if (reaped < 0 && errno == ECHILD) return exit_code;
    if (exit_code >= 0 && now_ms() >= deadline) break;
    pollfd p{signals, POLLIN, 0};
    const int wait_ms = exit_code >= 0 ? static_cast<int>(std::max(0LL, deadline - now_ms())) : -1;
    if (poll(&p, 1, wait_ms) > 0) {
      signalfd_siginfo info{};
      if (read(signals, &info, sizeof info) == sizeof info && info.ssi_signo != SIGCHLD &&
          exit_code < 0) {
        kill(command, static_cast<int>(info.ssi_signo));
      }
    }
  }
  // What is killed may leave processes of its own, which come here in turn.
  bool left = false;
  for (int round = 0; round < 20; ++round) {
    const auto running = running_children();
    if (running.empty()) break;
    for (const auto& [pid, cmdline] : running) {
      std::fprintf(stderr, "reap_orphans: %d ran on %d s after the end of %s: %s\n", pid, bound_s,
                   argv[first], cmdline.c_str());
      kill(pid, SIGKILL);
    }
    left = true;
    usleep(100 * 1000);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
  return !left || exit_code != 0 ? exit_code : 1;
}
