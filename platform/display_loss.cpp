#include "platform/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

#include "platform/window_record.h"

namespace platform {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<int> g_fd{-1};

// Xlib calls it after the I/O error handler, with the connection marked dead; returning (Xlib's
// own one exits) keeps the process. The thread that met the error still holds the connection's
// user lock, which Xlib takes for an exit that now does not come: it is given back, so that a
// call on the dead connection from another thread returns at once instead of waiting for good.
void on_loss_survived(Display* display, void*) {
  XUnlockDisplay(display);
}

// Called on the thread that met a broken connection. It only notes the loss: a call into SDL's
// video from here would reach the connection again.
int on_io_error(Display*) {
  g_lost = true;
  return 0;
}

}  // namespace

void display_loss_watch(Window* window) {
  g_fd = -1;
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, on_loss_survived, nullptr);
  g_fd = ConnectionNumber(info.info.x11.display);
}

bool display_lost() {
  return g_lost.load();
}

int display_connection_fd() {
  return g_fd.load();
}

}  // namespace platform
