#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "support/process_group.h"

extern char** environ;

namespace testsupport {
namespace {

// How often the wait for output also looks whether the child has ended.
constexpr int kChildLookMs = 100;
// How often the grace for what is left of the group looks whether it has ended.
constexpr int kGraceLookMs = 20;

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::map<std::string, std::string>& env,
                      int timeout_s, const RunControl& control) {
  RunResult result;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return result;

  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) all[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (auto& [k, v] : env) all[k] = v;
  std::vector<std::string> env_strings;
  for (auto& [k, v] : all) env_strings.push_back(k + "=" + v);

  // The child leads a process group of its own, which all it starts joins: ending the group
  // ends a hung game together with its helpers (a box the game started, a server a script
  // started).
  const pid_t pid = fork_watched_group();
  if (pid < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return result;
  }
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  // The leader alone hears of a killed test program: the guard ends the rest then.
  const int guard = guard_group(pid);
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
  // The child's end is watched beside the pipe: a process it left behind may hold the pipe
  // open long after it ended.
  auto child_ended = [pid] {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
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
  end_guard(guard);
  forget_group(pid);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!killed && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (!killed && WIFSIGNALED(status)) result.end_signal = WTERMSIG(status);
  return result;
}

}  // namespace testsupport
