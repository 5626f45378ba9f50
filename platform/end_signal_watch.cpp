// The end watch of end_signals.h, in a file of its own: the game program's questions need it,
// as the library's do.
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/end_signals.h"

namespace platform {
namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM};
constexpr size_t kWatchedCount = sizeof kWatched / sizeof kWatched[0];

std::mutex g_mutex;  // begin and end
int g_open = 0;
struct sigaction g_before[kWatchedCount];
std::atomic<bool> g_seen{false};

size_t slot_of(int signal) {
  for (size_t i = 0; i < kWatchedCount; ++i) {
    if (kWatched[i] == signal) return i;
  }
  return 0;
}

void on_end_signal(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  const struct sigaction& before = g_before[slot_of(signal)];
  if (before.sa_flags & SA_SIGINFO) {
    g_seen = true;
    before.sa_sigaction(signal, info, context);
  } else if (before.sa_handler == SIG_DFL) {
    // The default ends the process: it does so once this handler has returned.
    g_seen = true;
    sigaction(signal, &before, nullptr);
    raise(signal);
  } else if (before.sa_handler != SIG_IGN) {
    g_seen = true;
    before.sa_handler(signal);
  }
  errno = saved;
}

bool ours(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == on_end_signal;
}

}  // namespace

void end_signal_watch_begin() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_open++ > 0) return;
  struct sigaction action {};
  action.sa_sigaction = on_end_signal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kWatchedCount; ++i) {
    struct sigaction now {};
    sigaction(kWatched[i], nullptr, &now);
    if (ours(now)) continue;  // left in place by an earlier watch (see end)
    g_before[i] = now;
    sigaction(kWatched[i], &action, nullptr);
  }
}

void end_signal_watch_end() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_open == 0 || --g_open > 0) return;
  for (size_t i = 0; i < kWatchedCount; ++i) {
    struct sigaction now {};
    sigaction(kWatched[i], nullptr, &now);
    if (ours(now)) sigaction(kWatched[i], &g_before[i], nullptr);
  }
}

bool end_signal_seen() {
  return g_seen.load();
}

}  // namespace platform
