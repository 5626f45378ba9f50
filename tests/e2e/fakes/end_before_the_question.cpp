// Preloaded into the game by the test of an end asked just before a question shows: SIGTERM is
// raised once, on the thread that is about to ask, at the step END_BEFORE_THE_QUESTION names, so
// that its handler has run before the step goes on:
//   lock   the single-instance lock taken, the last step before the first-start question
//   shown  the window shown at the end of the library's start, before the changed-script question
//   close  the F4 of Alt+F4 handed over by SDL, which the game answers with the close question
#include <SDL.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "next_definition.h"

namespace {

std::atomic<bool> g_done{false};

void end_at(const char* step) {
  const char* wanted = std::getenv("END_BEFORE_THE_QUESTION");
  if (wanted && std::strcmp(wanted, step) == 0 && !g_done.exchange(true)) raise(SIGTERM);
}

bool names_a_lock_file(int fd) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n < 5) return false;
  return std::string(path, static_cast<size_t>(n)).rfind(".lock") == static_cast<size_t>(n) - 5;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int flock(int fd, int operation) {
  static const auto real = fakes::next_definition<int (*)(int, int)>("flock");
  const int result = real ? real(fd, operation) : -1;
  if (result == 0 && (operation & LOCK_EX) && names_a_lock_file(fd)) end_at("lock");
  return result;
}

extern "C" __attribute__((visibility("default"))) void SDL_ShowWindow(SDL_Window* window) {
  static const auto real = fakes::next_definition<void (*)(SDL_Window*)>("SDL_ShowWindow");
  if (real) real(window);
  end_at("shown");
}

extern "C" __attribute__((visibility("default"))) int SDL_PollEvent(SDL_Event* event) {
  static const auto real = fakes::next_definition<int (*)(SDL_Event*)>("SDL_PollEvent");
  const int got = real ? real(event) : 0;
  if (got && event && event->type == SDL_KEYDOWN && event->key.keysym.scancode == SDL_SCANCODE_F4 &&
      (event->key.keysym.mod & KMOD_ALT)) {
    end_at("close");
  }
  return got;
}
