#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "support/beside.h"
#include "support/process_group.h"

extern char** environ;

namespace testsupport {
namespace {

// How often the wait for output also looks whether the child has ended.
constexpr int kChildLookMs = 100;
// How often the grace for what is left of the group looks whether it has ended.
constexpr int kGraceLookMs = 20;
// What the test program and the run's runner say to each other beyond the pid: the child ended,
// reap it, and its status follows.
constexpr char kEnded = 'E', kReap = 'R', kStatus = 'S';

// What the runner starts, made before its fork: the runner allocates nothing.
struct Launch {
  const char* program;
  char* const* argv;
  char* const* envp;
  const char* cwd;  // null: the test program's
  int output;       // the pipe's end that takes the program's stdout and stderr
};

// Whether the runner's child has ended (it stays to be reaped).
bool ended(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

// The runner: a process beside the test program (beside.h) whose child runs the program, in a
// process group of the child's own. It tells the test program the child's pid, and that the
// child ended, and reaps the child when the test program says so, telling its status: until
// then the group's number cannot pass to another process. When the test program goes without
// a word, or the runner is asked to end by a signal, it ends the group as the end of a run does
// (end_groups) and ends: a test program killed with everything below it (ctest's time-out) ends
// its runs all the same.
[[noreturn]] void run_beside(const Launch& launch, int link) {
  // What the run leaves as its processes end becomes the runner's, and stays until the runner
  // ends, ended but not reaped: a server of the run that ended by itself is still known by the
  // lock that names it when the group's end comes (process_group.h).
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  sigset_t watched;
  sigemptyset(&watched);
  for (int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&watched, s);
  sigprocmask(SIG_BLOCK, &watched, nullptr);
  const int signals = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
  const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t runner = getpid();
  const pid_t child = signals >= 0 ? fork() : -1;
  if (child == 0) {
    setpgid(0, 0);
    dup2(launch.output, 1);
    dup2(launch.output, 2);
    if (devnull >= 0) dup2(devnull, 0);
    // A runner killed outright (which no test does) leaves the program to its end all the same.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != runner) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (launch.cwd && chdir(launch.cwd) != 0) _exit(127);
    execve(launch.program, launch.argv, launch.envp);
    _exit(127);
  }
  // Both sides set the group, whichever comes first.
  if (child > 0) setpgid(child, child);
  close(launch.output);
  send_all(link, &child, sizeof child);
  if (child < 0) _exit(1);
  bool told_end = false;
  for (;;) {
    pollfd p[2] = {{link, POLLIN, 0}, {signals, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[1].revents != 0) {
      bool asked = false;
      signalfd_siginfo info{};
      while (read(signals, &info, sizeof info) == sizeof info) asked |= info.ssi_signo != SIGCHLD;
      if (asked) break;
      if (!told_end && ended(child)) {
        told_end = true;
        send_all(link, &kEnded, 1);
      }
    }
    if (p[0].revents != 0) {
      char word = 0;
      const ssize_t n = read(link, &word, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the test program has gone
      if (word == kReap) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        send_all(link, &kStatus, 1);
        send_all(link, &status, sizeof status);
        _exit(0);
      }
    }
  }
  end_groups(&child, 1);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  _exit(0);
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::map<std::string, std::string>& env,
                      int timeout_s, const RunControl& control) {
  RunResult result;
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) all[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (auto& [k, v] : env) all[k] = v;
  std::vector<std::string> env_strings;
  for (auto& [k, v] : all) env_strings.push_back(k + "=" + v);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
  // The child leads a process group of its own, which all it starts joins: ending the group
  // ends a hung game together with its helpers (a box the game started, a server a script
  // started). Its parent is a runner beside the test program, which ends the group when the
  // test program goes without ending it.
  const Launch launch{program.c_str(), argv.data(), envp.data(),
                      cwd.empty() ? nullptr : cwd.c_str(), pipe_fds[1]};
  // The runner keeps the pipe's reading end open too, and reads nothing from it: once the test
  // program has gone, what the run writes as it ends goes nowhere, and the run ends by the
  // group's SIGTERM as it would have, not by a SIGPIPE at its first line.
  const Beside runner = fork_beside(pipe_fds, 2);
  if (runner.pid == 0) run_beside(launch, runner.link);
  close(pipe_fds[1]);
  pid_t pid = -1;
  if (runner.pid < 0 || !read_all(runner.link, &pid, sizeof pid) || pid <= 0) {
    close(pipe_fds[0]);
    if (runner.link >= 0) {
      wait_for_the_end_of(runner.link);
      close(runner.link);
    }
    return result;
  }
  // A signal that ends the test program ends the group first.
  watch_group(pid);
  using Clock = std::chrono::steady_clock;
  auto ms_between = [](Clock::time_point a, Clock::time_point b) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
  };
  auto deadline = Clock::now() + std::chrono::seconds(timeout_s);
  // The signal's time once its output marker has been seen.
  bool signal_due = false, signalled = false;
  Clock::time_point signal_at{}, signal_sent{};
  auto arm_signal = [&] {
    if ((control.signal == 0 && !control.probe) || signal_due) return;
    if (!control.after_output.empty() &&
        result.output.find(control.after_output) == std::string::npos) {
      return;
    }
    signal_due = true;
    signal_at = Clock::now() + std::chrono::milliseconds(control.after_ms);
  };
  arm_signal();
  char buf[4096];
  bool killed = false;
  // The child's end is watched beside the pipe, as the runner tells it: a process it left
  // behind may hold the pipe open long after it ended. A runner that has gone tells no more.
  bool child_gone = false;
  auto child_ended = [&] {
    pollfd p{runner.link, POLLIN, 0};
    while (!child_gone && poll(&p, 1, 0) > 0) {
      char word = 0;
      const ssize_t n = read(runner.link, &word, 1);
      child_gone = n <= 0 || word == kEnded;
    }
    return child_gone;
  };
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (signal_due && !signalled && now >= signal_at) {
      if (control.probe) control.probe(static_cast<int>(pid));
      if (control.signal != 0)
        kill(control.signal_pid > 0 ? control.signal_pid : pid, control.signal);
      signalled = true;
      signal_sent = Clock::now();
    }
    int left = ms_between(now, deadline);
    if (left <= 0) {
      killed = true;
      break;
    }
    if (signal_due && !signalled) left = std::max(1, std::min(left, ms_between(now, signal_at)));
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (poll(&p, 1, std::min(left, kChildLookMs)) <= 0) {
      if (child_ended()) break;
      continue;
    }
    ssize_t n = read(pipe_fds[0], buf, sizeof buf);
    if (n <= 0) break;
    result.output.append(buf, static_cast<size_t>(n));
    arm_signal();
  }
  if (signalled) result.ms_after_signal = ms_between(signal_sent, Clock::now());
  // Whatever is left of the group ends now: on a time-out the child with all it started, else
  // what the child left behind (a script that does not wait for what it started). It gets the time
  // to end by itself first, as a server that removes its lock and socket needs, and what a
  // server killed after it leaves is removed; meanwhile its output is read, so that none of it
  // waits on a full pipe. The child is reaped only after the kill, so that its group's number
  // cannot have passed to another process meanwhile.
  kill(-pid, SIGTERM);
  for (auto grace_end = Clock::now() + std::chrono::milliseconds(kGroupGraceMs);
       group_runs(pid) && Clock::now() < grace_end;) {
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (poll(&p, 1, kGraceLookMs) <= 0) continue;
    ssize_t n = read(pipe_fds[0], buf, sizeof buf);
    if (n <= 0) {
      usleep(kGraceLookMs * 1000);  // the pipe's writers have all gone
      continue;
    }
    result.output.append(buf, static_cast<size_t>(n));
  }
  kill_group(pid);
  // The rest of the output, up to the end of the processes that held the pipe.
  for (;;) {
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (poll(&p, 1, kChildLookMs * 10) <= 0) break;
    ssize_t n = read(pipe_fds[0], buf, sizeof buf);
    if (n <= 0) break;
    result.output.append(buf, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  forget_group(pid);
  int status = 0;
  char word = 0;
  bool reaped = send_all(runner.link, &kReap, 1);
  while (reaped && (reaped = read_all(runner.link, &word, 1)) && word != kStatus) {
  }
  reaped = reaped && read_all(runner.link, &status, sizeof status);
  wait_for_the_end_of(runner.link);
  close(runner.link);
  if (reaped && !killed && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (reaped && !killed && WIFSIGNALED(status)) result.end_signal = WTERMSIG(status);
  return result;
}

}  // namespace testsupport
