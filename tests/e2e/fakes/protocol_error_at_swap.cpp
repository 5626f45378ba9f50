// Preloaded into the game by the test of an X protocol error that is read after the display's
// server ended: at the game thread's PROTOCOL_ERROR_AT_SWAP-th SDL_GL_SwapWindow, a connection of
// its own asks the server for something that fails (to map a window that does not exist), and
// the answer, the error, waits unread while the server is killed (PROTOCOL_ERROR_SERVER=PID; 0
// leaves it running); then the connection reads it, which calls the process's X error handler,
// and the swap goes on. The fake's connections survive their server's end (the process's own
// handling of the loss is what the test is about).
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "next_definition.h"
#include "server_end.h"

namespace {

std::atomic<int> g_swaps{0};

void survive(Display*, void*) {}

void error_after_the_server() {
  Display* display = XOpenDisplay(nullptr);
  Display* holder = XOpenDisplay(nullptr);
  if (!display || !holder) return;
  XSetIOErrorExitHandler(display, survive, nullptr);
  XSetIOErrorExitHandler(holder, survive, nullptr);
  // Xlib reads what has come as it sends: the server, held by the other connection's grab,
  // answers only once the request is out, and the answer waits unread.
  XGrabServer(holder);
  XSync(holder, False);
  XMapWindow(display, 0x1FFFFFF0);  // no such window: the server answers with an error
  XFlush(display);
  XUngrabServer(holder);
  XSync(holder, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const char* server = std::getenv("PROTOCOL_ERROR_SERVER");
  const int pid = server ? std::atoi(server) : 0;
  if (pid > 0) {
    fakes::end_server(pid);
  }
  XPending(display);  // reads what came (the error), not yet the end after it
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
  using Real = void (*)(void*);
  static const Real real = fakes::next_definition<Real>("SDL_GL_SwapWindow");
  const char* at = std::getenv("PROTOCOL_ERROR_AT_SWAP");
  if (at && ++g_swaps == std::atoi(at)) error_after_the_server();
  if (real) real(window);
}
