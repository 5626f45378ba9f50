#include "support/process_group.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "support/x_leftovers.h"

namespace testsupport {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// How often the grace looks whether the groups have ended.
constexpr int kLookMs = 20;
// How long a killed group has to be gone before what it left is removed.
constexpr int kKilledEndMs = 1000;

// The watched groups, free entries 0. An entry holds the pid of the process that watches the
// group beside the group: a process forked from the test program (a death test's) inherits the
// table, and only its own entries are its to end.
constexpr int kEntries = 16;
std::atomic<std::uint64_t> g_watched[kEntries];
// Beside each entry, the files of its group's X server, valid while the flag is set.
XServerFiles g_x_files[kEntries];
std::atomic<bool> g_x_files_noted[kEntries];

std::uint64_t entry(pid_t watcher, int group) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(watcher)) << 32) |
         static_cast<std::uint32_t>(group);
}

// The index of this process's entry of the group; -1 when it has none.
int entry_of(int group) {
  const std::uint64_t mine = entry(getpid(), group);
  for (int i = 0; i < kEntries; ++i) {
    if (g_watched[i].load() == mine) return i;
  }
  return -1;
}

// What /proc/<name>/stat says of a process: its state, parent and group. False when it has
// gone. Reads with calls that are safe in a signal handler.
struct ProcessStat {
  char state = 0;
  long parent = 0;
  long group = 0;
};
bool read_stat(int proc, const char* name, ProcessStat* out) {
  char path[64];
  const size_t length = std::strlen(name);
  if (length + sizeof "/stat" > sizeof path) return false;
  std::memcpy(path, name, length);
  std::memcpy(path + length, "/stat", sizeof "/stat");
  const int fd = openat(proc, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // it has gone meanwhile
  char stat[512];
  const ssize_t n = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (n <= 0) return false;
  stat[n] = '\0';
  // "pid (name) state parent group ...": the name may hold anything, so the fields are counted
  // from its last ')'.
  const char* p = std::strrchr(stat, ')');
  if (!p || p[1] != ' ' || p[2] == '\0') return false;
  out->state = p[2];
  p += 3;
  for (long* field : {&out->parent, &out->group}) {
    *field = 0;
    while (*p == ' ') ++p;
    for (; *p >= '0' && *p <= '9'; ++p) *field = *field * 10 + (*p - '0');
  }
  return true;
}

// Whether /proc/<name>/stat is a live process of the group, or, with `ended_too`, one that has
// ended and waits to be reaped. Safe in a signal handler.
bool in_group(int proc, const char* name, int group, bool ended_too) {
  ProcessStat stat;
  return read_stat(proc, name, &stat) && stat.group == group &&
         (ended_too || (stat.state != 'Z' && stat.state != 'X'));
}

// Whether a process of the group is there (`ended_too`: or waits to be reaped). Safe in a signal
// handler.
bool group_there(int group, bool ended_too) {
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return kill(-group, 0) == 0;  // counts a leader that waits to be reaped too
  alignas(dirent64) char entries[4096];
  bool there = false;
  ssize_t n = 0;
  while (!there && (n = getdents64(proc, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < n && !there;) {
      const auto* e = reinterpret_cast<const dirent64*>(entries + at);
      at += e->d_reclen;
      if (e->d_name[0] >= '1' && e->d_name[0] <= '9') {
        there = in_group(proc, e->d_name, group, ended_too);
      }
    }
  }
  close(proc);
  return there;
}

// The X servers of the group that hold a display's lock (/tmp/.X<n>-lock names its server): up to
// `most` of them, with their files as they are now. A server that has ended and waits to be
// reaped counts: one that ended by itself without removing its files (a crash, or a SIGPIPE from
// the output of a test program gone) is known by its lock as long as it has not been reaped, and
// a runner reaps what its run left only once it has ended the run's group. Safe in a signal
// handler.
int servers_of_group(int group, XServerFiles* servers, int most) {
  const int tmp = open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int count = 0;
  alignas(dirent64) char entries[4096];
  ssize_t n = 0;
  while (tmp >= 0 && proc >= 0 && count < most &&
         (n = getdents64(tmp, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < n && count < most;) {
      const auto* e = reinterpret_cast<const dirent64*>(entries + at);
      at += e->d_reclen;
      // ".X<n>-lock"
      const char* p = e->d_name;
      if (p[0] != '.' || p[1] != 'X' || p[2] < '0' || p[2] > '9') continue;
      long display = 0;
      for (p += 2; *p >= '0' && *p <= '9' && display < 100000; ++p)
        display = display * 10 + (*p - '0');
      if (std::strcmp(p, "-lock") != 0) continue;
      const long pid = x_lock_pid(display);
      char pid_name[24] = "";
      if (pid > 0 && append_decimal(pid_name, sizeof pid_name, pid) &&
          in_group(proc, pid_name, group, true) && x_server_files(display, pid, &servers[count])) {
        ++count;
      }
    }
  }
  if (tmp >= 0) close(tmp);
  if (proc >= 0) close(proc);
  return count;
}

// The X servers of the group found by the display sockets they listen on (one that took a free
// display by itself names it nowhere else, and one still starting has not said it yet): up to
// `most` of them. Safe in a signal handler.
int servers_by_socket(int group, XServerFiles* servers, int most) {
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return 0;
  int count = 0;
  alignas(dirent64) char entries[4096];
  ssize_t n = 0;
  while (count < most && (n = getdents64(proc, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < n && count < most;) {
      const auto* e = reinterpret_cast<const dirent64*>(entries + at);
      at += e->d_reclen;
      if (e->d_name[0] < '1' || e->d_name[0] > '9' || !in_group(proc, e->d_name, group, false)) {
        continue;
      }
      long pid = 0;
      for (const char* p = e->d_name; *p >= '0' && *p <= '9' && pid < (1L << 30); ++p) {
        pid = pid * 10 + (*p - '0');
      }
      count += x_server_listening(pid, servers + count, most - count);
    }
  }
  close(proc);
  return count;
}

// The files of the group's X servers as they are now, up to `most`: those noted for it, and
// while something of the group is there (the usual end leaves nothing), those of its servers
// found by their locks and their sockets. Safe in a signal handler.
int servers_now(int group, XServerFiles* servers, int most) {
  int count = 0;
  const int at = entry_of(group);
  if (at >= 0 && g_x_files_noted[at].load() && count < most) servers[count++] = g_x_files[at];
  if (count < most && group_there(group, true)) {
    count += servers_of_group(group, servers + count, most - count);
    count += servers_by_socket(group, servers + count, most - count);
  }
  return count;
}

// Ends the groups this process watches, then lets the signal end the process as it would have.
void end_watched_groups(int signal) {
  const pid_t self = getpid();
  int groups[kEntries];
  int count = 0;
  for (const auto& watched : g_watched) {
    const std::uint64_t e = watched.load();
    if (e != 0 && static_cast<pid_t>(e >> 32) == self) {
      groups[count++] = static_cast<int>(static_cast<std::uint32_t>(e));
    }
  }
  end_groups(groups, count);
  // Held back while this handler runs, the signal comes once it returns, now to its default.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// Puts the handler in place for each ending signal still at its default, every time a group is
// watched: a test may have put a signal back to its default since.
void handle_ending_signals() {
  struct sigaction handler {};
  handler.sa_handler = end_watched_groups;
  sigemptyset(&handler.sa_mask);
  for (int s : kEndingSignals) sigaddset(&handler.sa_mask, s);  // one ending at a time
  for (int s : kEndingSignals) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
      sigaction(s, &handler, nullptr);
    }
  }
}

}  // namespace

void sleep_ms(int ms) {
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void put_ignored_signals_back() {
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) continue;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(s, &fallback, nullptr);
  }
}

void kill_with_all_below(int pid) {
  kill(pid, SIGSTOP);
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  alignas(dirent64) char entries[4096];
  ssize_t n = 0;
  while (proc >= 0 && (n = getdents64(proc, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(entries + at);
      at += e->d_reclen;
      long child = 0;
      for (const char* p = e->d_name; *p >= '0' && *p <= '9' && child < (1L << 30); ++p) {
        child = child * 10 + (*p - '0');
      }
      ProcessStat stat;
      if (child > 0 && read_stat(proc, e->d_name, &stat) && stat.parent == pid) {
        kill_with_all_below(static_cast<int>(child));
      }
    }
  }
  if (proc >= 0) close(proc);
  kill(pid, SIGKILL);
}

bool group_runs(int group) {
  return group_there(group, false);
}

void kill_group(int group) {
  constexpr int kMostServers = 17;
  XServerFiles servers[kMostServers];
  const int count = servers_now(group, servers, kMostServers);
  int held[kMostServers];
  for (int i = 0; i < count; ++i) held[i] = x_server_socket_hold(servers[i]);
  kill(-group, SIGKILL);
  // A kill takes effect as each process leaves the call it is in: one that was making a file
  // (a lock linked into place) has made it once it no longer runs.
  for (int waited = 0; waited < kKilledEndMs && group_runs(group); waited += kLookMs / 4) {
    sleep_ms(kLookMs / 4);
  }
  for (int i = 0; i < count; ++i) x_server_files_remove(servers[i], held[i]);
}

void end_groups(const int* groups, int count) {
  // The servers' files are noted as the groups are asked to end, too, while the servers run: one
  // still starting, killed after the grace with its keeper, may be found by then no more.
  constexpr int kMostAsked = 64, kMostAskedOfOne = 8;
  XServerFiles asked[kMostAsked];
  int noted = 0;
  for (int i = 0; i < count && noted + kMostAskedOfOne <= kMostAsked; ++i) {
    noted += servers_now(groups[i], asked + noted, kMostAskedOfOne);
  }
  int held[kMostAsked];
  for (int i = 0; i < noted; ++i) held[i] = x_server_socket_hold(asked[i]);
  for (int i = 0; i < count; ++i) kill(-groups[i], SIGTERM);
  for (int waited = 0; waited < kGroupGraceMs; waited += kLookMs) {
    bool any = false;
    for (int i = 0; i < count && !any; ++i) any = group_runs(groups[i]);
    if (!any) break;
    sleep_ms(kLookMs);
  }
  for (int i = 0; i < count; ++i) kill_group(groups[i]);
  for (int i = 0; i < noted; ++i) x_server_files_remove(asked[i], held[i]);
}

void watch_group(int group) {
  handle_ending_signals();
  for (auto& watched : g_watched) {
    std::uint64_t free_entry = 0;
    if (watched.compare_exchange_strong(free_entry, entry(getpid(), group))) return;
  }
  // More runs at once than entries: this one is not ended with the test program.
}

void forget_group(int group) {
  const int at = entry_of(group);
  if (at < 0) return;
  g_x_files_noted[at] = false;
  g_watched[at] = 0;
}

void note_x_server(int group, const XServerFiles& files) {
  const int at = entry_of(group);
  if (at < 0) return;
  // A signal's end that comes meanwhile sees no files rather than half of them.
  g_x_files_noted[at] = false;
  g_x_files[at] = files;
  g_x_files_noted[at] = true;
}

int fork_watched_group() {
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int s : kEndingSignals) sigaddset(&ending, s);
  const bool held = pthread_sigmask(SIG_BLOCK, &ending, &before) == 0;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  // Both sides set the group, whichever comes first.
  if (pid == 0) {
    setpgid(0, 0);
    // The child starts with every signal at its default and none blocked, as a program started
    // afresh has them, whatever the test program was started with: under nohup it ignores
    // SIGHUP, as a shell's background job it ignores SIGINT, and a program that ignores or
    // blocks a signal hands that on to what it runs. (An ignored SIGTERM would void the one
    // below.) A handler of the test program's is left to the exec, which puts it back.
    put_ignored_signals_back();
    // A test program that ends without its handlers (killed) ends the child all the same; one
    // that ended before this line already is noticed by the change of parent. The signal waits
    // until the mask is cleared below.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) raise(SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    return pid;
  }
  if (pid > 0) {
    setpgid(pid, pid);
    watch_group(pid);
  }
  if (held) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return pid;
}

bool reap_watched_group(int leader, int* status) {
  bool ended = false;
  for (int waited = 0; waited < 60000 && !ended; waited += kLookMs) {
    siginfo_t info{};
    ended = waitid(P_PID, static_cast<id_t>(leader), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == leader;
    if (!ended) sleep_ms(kLookMs);
  }
  if (!ended) kill(-leader, SIGKILL);
  forget_group(leader);
  while (waitpid(leader, status, 0) < 0 && errno == EINTR) {
  }
  return ended;
}

}  // namespace testsupport
