#include "platform/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>

#include <atomic>

#include "platform/window_record.h"

// Xlib's own header of its internals, for the event queue (its min and max are macros).
#include <X11/Xlibint.h>
#undef min
#undef max

namespace platform {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<int> g_fd{-1};
std::atomic<Display*> g_display{nullptr};  // the watched connection
std::atomic<::Window> g_window{0};         // the watched window's own id on the server

// Puts a map or unmap notice of `window` at the end of the connection's queue, as if the server
// had sent it (a wait that goes round reading events looks at the new ones only). It is reported
// to no window (the field SDL's event handling goes by is None), so that SDL's own reading of
// events, which may be the one that met the loss, passes over it and acts on nothing.
void queue_window_event(Display* display, int type, ::Window window) {
  xEvent wire{};
  wire.u.u.type = static_cast<BYTE>(type);
  LockDisplay(display);
  wire.u.u.sequenceNumber = static_cast<CARD16>(display->request);
  if (type == MapNotify) {
    wire.u.mapNotify.event = None;
    wire.u.mapNotify.window = static_cast<CARD32>(window);
  } else {
    wire.u.unmapNotify.event = None;
    wire.u.unmapNotify.window = static_cast<CARD32>(window);
  }
  _XEnq(display, &wire);
  UnlockDisplay(display);
}

// Xlib calls it after the I/O error handler, with the connection marked dead; returning (Xlib's
// own one exits) keeps the process. The thread that met the error still holds the connection's
// user lock, which Xlib takes for an exit that now does not come: it is given back, so that a
// call on the dead connection from another thread returns at once instead of waiting for good.
// SDL shows and hides a window by waiting for the server's word that it was mapped or unmapped,
// in a loop that only the event ends: one in progress as the server went would go round on the
// dead connection for good. The words are queued here, for the wait that may be running.
void on_loss_survived(Display* display, void*) {
  XUnlockDisplay(display);
  if (const ::Window window = g_window.load()) {
    queue_window_event(display, MapNotify, window);
    queue_window_event(display, UnmapNotify, window);
  }
}

// Called on the thread that met a broken connection. It only notes the loss: a call into SDL's
// video from here would reach the connection again.
int on_io_error(Display*) {
  g_lost = true;
  return 0;
}

// The handler of X protocol errors from before ours: Xlib's default one (it prints the error and
// ends the process) or a library's.
std::atomic<XErrorHandler> g_error_before{nullptr};

// An error that a server sent just before it ended (a window of it already gone, as it went
// down) is read after the loss, by whichever call reads next.
int on_x_error(Display* display, XErrorEvent* error) {
  if (display_server_gone()) {
    g_lost = true;
    return 0;
  }
  const XErrorHandler before = g_error_before.load();
  return before ? before(display, error) : 0;
}

}  // namespace

void display_errors_as_loss() {
  // Put in place again when a library has put its own back (SDL does as its video ends).
  const XErrorHandler before = XSetErrorHandler(on_x_error);
  if (before != on_x_error) g_error_before = before;
}

void display_loss_watch(Window* window) {
  g_fd = -1;
  g_display = nullptr;
  g_window = 0;
  display_start_connections_forget();
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(on_io_error);
  display_errors_as_loss();
  XSetIOErrorExitHandler(info.info.x11.display, on_loss_survived, nullptr);
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  g_fd = ConnectionNumber(info.info.x11.display);
}

bool display_lost() {
  return g_lost.load();
}

bool display_gone() {
  if (g_lost.load()) return true;
  const int fd = g_fd.load();
  if (fd < 0) return false;
  pollfd p{fd, POLLRDHUP, 0};
  if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL))) {
    return false;
  }
  g_lost = true;
  return true;
}

int display_connection_fd() {
  return g_fd.load();
}

bool display_call(void (*call)(void*), void* data) {
  if (display_gone()) return false;
  if (display_connection_fd() < 0) {  // no scope to open
    call(data);
    return true;
  }
  sigjmp_buf leave;
  const int left = sigsetjmp(leave, 1);
  if (left != 0) {
    display_fault_scope_end();
    g_lost = true;
    // libX11 aborts inside its own calls, which hold the connection's lock.
    Display* display = g_display.load();
    if (left == SIGABRT && display) {
      UnlockDisplay(display);
    }
    return false;
  }
  display_fault_scope_begin(&leave);
  call(data);
  display_fault_scope_end();
  return true;
}

}  // namespace platform
