// Preloaded into the game by the test of libX11's abort after the display's server ended. In a
// call of an Xlib function on one thread, once the game runs, the server is killed, and then the
// call aborts as libX11 does when it is asked for more of an answer than came: with abort() on
// that thread, holding the connection's lock, which it never gives back. ABORT_AFTER_THE_SERVER
// says where, as FUNCTION:THREAD:N, the first call of FUNCTION on THREAD once the process has
// called XSync N times (SDL's start calls it some twenty times, then each frame shown once):
//   XSync          SDL's showing of the software renderer's frame, the GL library's swap
//   XCheckIfEvent  SDL's reading of the window's events
//   window / game  the process's first thread / any other
// ABORT_SERVER is the server's PID; 0 leaves it running, so that the abort is the program's own.
#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "next_definition.h"
#include "server_end.h"

// Xlib's header of its internals, for the connection's lock (its min and max are macros).
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

struct Plan {
  std::string function;
  bool window_thread = true;
  int after_syncs = 0;
};

Plan read_plan() {
  Plan plan;
  const char* text = std::getenv("ABORT_AFTER_THE_SERVER");
  if (!text) return plan;
  const std::string where = text;
  const size_t first = where.find(':'), second = where.find(':', first + 1);
  if (first == std::string::npos || second == std::string::npos) return plan;
  plan.function = where.substr(0, first);
  plan.window_thread = where.substr(first + 1, second - first - 1) == "window";
  plan.after_syncs = std::atoi(where.c_str() + second + 1);
  return plan;
}

std::atomic<int> g_syncs{0};
std::atomic<bool> g_done{false};

// Whether this call of `function` is the planned one.
bool planned(const char* function) {
  static const Plan plan = read_plan();
  if (plan.function != function || g_syncs.load() < plan.after_syncs) return false;
  if ((syscall(SYS_gettid) == getpid()) != plan.window_thread) return false;
  return !g_done.exchange(true);
}

// The test looks for the line, the sign that the planned call came.
[[noreturn]] void abort_after_the_server(const char* function, Display* display) {
  const char* server = std::getenv("ABORT_SERVER");
  const int pid = server ? std::atoi(server) : 0;
  if (pid > 0) fakes::end_server(pid);
  std::fprintf(stderr, "fake: %s aborts\n", function);
  LockDisplay(display);
  abort();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int XSync(Display* display, Bool discard) {
  static const auto sync = fakes::next_definition<int (*)(Display*, Bool)>("XSync");
  ++g_syncs;
  if (planned("XSync")) abort_after_the_server("XSync", display);
  return sync(display, discard);
}

extern "C" __attribute__((visibility("default"))) Bool XCheckIfEvent(
    Display* display, XEvent* event, Bool (*predicate)(Display*, XEvent*, XPointer),
    XPointer argument) {
  using Check = Bool (*)(Display*, XEvent*, Bool(*)(Display*, XEvent*, XPointer), XPointer);
  static const auto check = fakes::next_definition<Check>("XCheckIfEvent");
  if (planned("XCheckIfEvent")) abort_after_the_server("XCheckIfEvent", display);
  return check(display, event, predicate, argument);
}
