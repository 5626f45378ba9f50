// The end watch of end_signals.h, in a file of its own: the game program's questions need it,
// as the library's do.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "platform/end_signals.h"

namespace platform {
namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kWatchedCount = sizeof kWatched / sizeof kWatched[0];

std::mutex g_mutex;  // take, release, begin and end
bool g_in_place = false;
int g_boxes = 0;
struct sigaction g_before[kWatchedCount];
std::atomic<bool> g_taken{false};
std::atomic<uint32_t> g_count{0};
std::atomic<int> g_wake{-1};

size_t slot_of(int signal) {
  for (size_t i = 0; i < kWatchedCount; ++i) {
    if (kWatched[i] == signal) return i;
  }
  return 0;
}

void note() {
  g_count.fetch_add(1);
  const int wake = g_wake.load();
  if (wake >= 0) {
    const uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
  }
}

void on_end_signal(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  const struct sigaction& before = g_before[slot_of(signal)];
  if (before.sa_flags & SA_SIGINFO) {
    note();
    before.sa_sigaction(signal, info, context);
  } else if (before.sa_handler == SIG_DFL) {
    note();
    if (!g_taken.load()) {
      // The default ends the process: it does so once this handler has returned.
      sigaction(signal, &before, nullptr);
      raise(signal);
    }
  } else if (before.sa_handler != SIG_IGN) {
    note();
    before.sa_handler(signal);
  }
  errno = saved;
}

bool ours(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == on_end_signal;
}

bool ignored(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

// Puts the handler in place, or takes it away, as the takes and the boxes now want it.
void settle() {
  const bool wanted = g_taken.load() || g_boxes > 0;
  if (wanted == g_in_place) return;
  g_in_place = wanted;
  for (size_t i = 0; i < kWatchedCount; ++i) {
    struct sigaction now {};
    sigaction(kWatched[i], nullptr, &now);
    if (!wanted) {
      if (ours(now)) sigaction(kWatched[i], &g_before[i], nullptr);
      continue;
    }
    if (ours(now)) continue;  // put back by a handler that had come over it
    g_before[i] = now;
    if (ignored(now)) continue;
    struct sigaction action {};
    action.sa_sigaction = on_end_signal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kWatched[i], &action, nullptr);
  }
}

}  // namespace

void end_requests_take() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_taken = true;
  settle();
}

void end_requests_release() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_taken = false;
  settle();
}

void end_signal_watch_begin() {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_boxes;
  settle();
}

void end_signal_watch_end() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_boxes > 0) --g_boxes;
  settle();
}

bool end_signal_seen() {
  return g_count.load() > 0;
}

uint32_t end_signal_count() {
  return g_count.load();
}

void end_signal_wake_set(int fd) {
  g_wake = fd;
}

}  // namespace platform
