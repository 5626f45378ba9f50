// The fault scopes of display_loss.h: a fault handler, put in place with the first scope and
// kept, and the question it asks, whether the display's server is gone, answered by the
// process's own connections to it (display_server.h) with nothing but calls that a signal
// handler may make.
#include <SDL.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/display_loss.h"
#include "platform/display_server.h"

namespace platform {
namespace {

// The signals the scopes take: faults, and libX11's aborts.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGABRT};
constexpr size_t kFaultCount = sizeof kFaults / sizeof kFaults[0];

// An open scope: its thread (0: the slot is free) and where a fault leaves to (null: the end of
// the process). The window thread's and the game thread's may be open at once.
struct Scope {
  std::atomic<pid_t> thread{0};
  sigjmp_buf* leave = nullptr;
};
constexpr size_t kMaxScopes = 4;
Scope g_scopes[kMaxScopes];

// The process's connections to the display's server found before the window was watched.
constexpr size_t kMaxConnections = 8;
int g_connections[kMaxConnections];
std::atomic<size_t> g_connection_count{0};

std::once_flag g_installed;
struct sigaction g_before[kFaultCount];

pid_t this_thread() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// Whether the signal came from this thread's own doing: a fault of the instruction (the kernel
// says how, in a positive code), or the process's own abort (which raises it on the thread).
// Another process's kill, or the process's own kill or raise of a fault, is no fault there.
bool raised_here(int signal, const siginfo_t* info) {
  if (signal == SIGABRT) return info && info->si_code == SI_TKILL && info->si_pid == getpid();
  return info && info->si_code > 0;
}

void on_fault(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  const pid_t self = this_thread();
  const bool here = raised_here(signal, info);
  for (Scope& scope : g_scopes) {
    if (!here || scope.thread.load() != self) continue;
    if (!display_server_gone()) break;
    // The scope's caller learns from the number which signal left it (display_call).
    if (scope.leave) siglongjmp(*scope.leave, signal);
    // One write, so that the line is not cut by another thread's output.
    char newline[] = "\n";
    iovec line[2] = {{const_cast<char*>(kDisplayLostAtStart), sizeof kDisplayLostAtStart - 1},
                     {newline, 1}};
    (void)!writev(2, line, 2);
    _exit(1);
  }
  // Not the display's: the handler from before takes it, when the instruction faults again or
  // the abort raises it again; a signal that was sent comes once, so it is sent again here (it
  // is held until this handler returns).
  for (size_t i = 0; i < kFaultCount; ++i) {
    if (kFaults[i] == signal) sigaction(signal, &g_before[i], nullptr);
  }
  if (!here) raise(signal);
  errno = saved;
}

// Opens a scope on this thread; false when every slot is taken or the display is no X server's.
bool open_scope(sigjmp_buf* leave) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  std::call_once(g_installed, [] {
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFaultCount; ++i) sigaction(kFaults[i], &action, &g_before[i]);
  });
  const pid_t self = this_thread();
  for (Scope& scope : g_scopes) {
    pid_t none = 0;
    if (!scope.thread.compare_exchange_strong(none, self)) continue;
    scope.leave = leave;
    return true;
  }
  return false;
}

void close_scope() {
  const pid_t self = this_thread();
  for (Scope& scope : g_scopes) {
    if (scope.thread.load() != self) continue;
    scope.leave = nullptr;
    scope.thread = 0;
    return;
  }
}

}  // namespace

void display_start_connections_forget() {
  g_connection_count = 0;
}

bool display_server_gone() {
  if (display_gone()) return true;
  // The window's connection answers for the server once it is watched.
  if (display_connection_fd() >= 0) return false;
  const size_t count = g_connection_count.load();
  for (size_t i = 0; i < count; ++i) {
    if (display_connection_hangs_up(g_connections[i])) return true;
  }
  return false;
}

DisplayStartGuard::DisplayStartGuard() {
  // Before the window is watched, the server's connections are found by its socket's name;
  // after, the window's connection is the one looked at (the watch forgot the others).
  const bool before_watch = display_connection_fd() < 0;
  if (before_watch) {
    std::string name;
    if (!display_server_socket_name(&name)) return;
    g_connection_count = display_server_connections(name, g_connections, kMaxConnections);
    if (g_connection_count.load() == 0) return;
  }
  active_ = open_scope(nullptr);
  // The watch puts the X error handler in place for the window; before it, the scope does. Only
  // then: a later scope may open on one thread while SDL holds a handler of its own for a moment
  // on another, which would be taken for the one to go on to.
  if (active_ && before_watch) display_errors_as_loss();
}

DisplayStartGuard::~DisplayStartGuard() {
  if (active_) close_scope();
}

void display_fault_scope_begin(sigjmp_buf* leave) {
  if (display_connection_fd() >= 0) open_scope(leave);
}

void display_fault_scope_end() {
  close_scope();
}

}  // namespace platform
