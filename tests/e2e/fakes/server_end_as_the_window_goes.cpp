// Preloaded into the game by the test of a display that goes away as the game's window goes: the
// server (WINDOW_GOES_SERVER, its pid) is killed while SDL, destroying the window, waits for the
// server's word that the window was taken off the screen, after the game last looked whether the
// display was there, as when a logout ends the server and the game together.
#include <SDL.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "next_definition.h"
#include "server_end.h"

namespace {

std::atomic<bool> g_destroying{false};

}  // namespace

extern "C" void SDL_DestroyWindow(SDL_Window* window) {
  static const auto real = fakes::next_definition<void (*)(SDL_Window*)>("SDL_DestroyWindow");
  g_destroying = true;
  real(window);
  g_destroying = false;
}

extern "C" __attribute__((visibility("default"))) int XIfEvent(
    Display* display, XEvent* event, Bool (*predicate)(Display*, XEvent*, XPointer), XPointer arg) {
  using Real = int (*)(Display*, XEvent*, Bool(*)(Display*, XEvent*, XPointer), XPointer);
  static const Real real = fakes::next_definition<Real>("XIfEvent");
  const char* server = std::getenv("WINDOW_GOES_SERVER");
  if (server && g_destroying.exchange(false)) {
    std::fprintf(stderr, "the server ends as the window goes\n");
    fakes::end_server(std::atoi(server));
  }
  return real(display, event, predicate, arg);
}
